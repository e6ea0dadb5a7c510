/*
 * Keeps the chat log stream open for appending; a failed open leaves ChatLog null instead of
 * letting the exception escape.
 */
#include "client/app/ChatLog.h"

#include "client/app/ProgramFolder.h"

std::unique_ptr<TBitStream> ChatLog;

void OpenChatLog() {
    try {
        // File-backed, read and write, sharing allowed, created when missing.
        ChatLog = std::make_unique<TBitStream>(ProgramPath("chatlog.txt"),
                                               kOpenFileBacked | kOpenReadWrite | kOpenWritable);
        // Starting at the end makes new text append.
        ChatLog->Seek(ChatLog->GetSize());
    } catch (...) {
        ChatLog.reset();
    }
}

void CloseChatLog() { ChatLog.reset(); }
