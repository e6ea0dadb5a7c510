#pragma once
#include <memory>

#include "library/TBitStream.h"

/// "chatlog.txt" opened for appending at start-up, or none when it could not be opened. Destroying
/// it writes the buffered bytes.
extern std::unique_ptr<TBitStream> ChatLog;

/// Opens (creating it if needed) "chatlog.txt" in the program's folder, positioned at its end;
/// leaves ChatLog none on failure.
void OpenChatLog();
void CloseChatLog();
