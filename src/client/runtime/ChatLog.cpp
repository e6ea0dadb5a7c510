#include "client/runtime/ChatLog.h"

#include "client/runtime/ProgramFolder.h"

std::unique_ptr<TBitStream> ChatLog;

void OpenChatLog() {
    try {
        // File-backed, read and write, sharing allowed, created when missing.
        ChatLog =
            std::make_unique<TBitStream>(ProgramPath("chatlog.txt"), kOpenFileBacked | kOpenReadWrite | kOpenWritable);
        // A file that cannot be opened leaves the stream in memory, where the log would only grow.
        if (!ChatLog->IsFileBacked()) {
            ChatLog.reset();
            return;
        }
        ChatLog->Seek(ChatLog->GetSize());
    } catch (...) {
        ChatLog.reset();
    }
}

void CloseChatLog() { ChatLog.reset(); }
