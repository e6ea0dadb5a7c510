/*
 * Keeps one append-mode log file open for the whole run and formats every chat line before it is
 * written. OpenChatLog drops the file object when fopen failed, so LogChat only has to check the
 * setting and ChatLog. Each line is built by ChatLogLine from the local time and flushed at once
 * by Append.
 */
#include "client/runtime/ChatLog.h"

#include <array>

#include "client/runtime/ProgramFolder.h"
#include "client/runtime/Settings.h"
#include "library/DateTime.h"

std::unique_ptr<TChatLogFile> ChatLog;

namespace {
// Indexed by channel number, in the order of TChatLogChannel; ChatLogLine rejects any index
// outside these eight.
constexpr std::array<const char*, 8> kTags = {"GLD", "GLB", "LOC", "GRP", "ANC", "SYS", "WHI", "WHO"};
}

TChatLogFile::TChatLogFile(const std::string& path) : File(std::fopen(path.c_str(), "ab")) {}

TChatLogFile::~TChatLogFile() {
    if (File) std::fclose(File);
}

bool TChatLogFile::Append(const std::string& bytes) {
    if (!File) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), File) == bytes.size();
    // Flushes even after a short write, so whatever part was written reaches the file; either
    // failure returns false.
    return std::fflush(File) == 0 && written;
}

void OpenChatLog() {
    ChatLog = std::make_unique<TChatLogFile>(ProgramPath("chatlog.txt"));
    if (!ChatLog->IsOpen()) ChatLog.reset();
}

void CloseChatLog() { ChatLog.reset(); }

std::string OneLine(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
    return text;
}

std::string ChatLogLine(const std::string& stamp, int channel, const std::string& speaker, const std::string& text) {
    if (channel < 0 || channel >= static_cast<int>(kTags.size())) return {};
    std::string line = stamp + " [" + kTags[static_cast<size_t>(channel)] + "] ";
    if (channel != kLogSystem) line += OneLine(speaker) + "  ";
    return line + OneLine(text) + "\r\n";
}

void LogChat(int channel, const std::string& speaker, const std::string& text) {
    if (!ChatLogEnabled || !ChatLog) return;
    ChatLog->Append(ChatLogLine(DateTime::Now().DateTimeText(), channel, speaker, text));
}
