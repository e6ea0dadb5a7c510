#pragma once
// "chatlog.txt": chat and system lines with a time stamp, appended while the Chatlog setting is on.
// Every line goes to the file as it is logged, opened for appending, so a client that ends without
// shutting down loses nothing and two clients sharing the folder never overwrite each other's
// lines. The file keeps the single-byte code page and CR LF line ends.

#include <cstdio>
#include <memory>
#include <string>

class TChatLogFile {
public:
    /// Opens (creating it if needed) the file for appending; IsOpen tells whether that worked.
    explicit TChatLogFile(const std::string& path);
    ~TChatLogFile();
    TChatLogFile(const TChatLogFile&) = delete;
    TChatLogFile& operator=(const TChatLogFile&) = delete;

    bool IsOpen() const { return File != nullptr; }
    /// Writes the bytes at the end of the file at once; false when the write failed.
    bool Append(const std::string& bytes);

private:
    std::FILE* File = nullptr;
};

/// "chatlog.txt" opened at start-up, or none when it could not be opened.
extern std::unique_ptr<TChatLogFile> ChatLog;

/// Log channels and their tags.
enum TChatLogChannel : int {
    kLogGuild = 0,         ///< "GLD"
    kLogGlobal = 1,        ///< "GLB"
    kLogLocal = 2,         ///< "LOC"
    kLogGroup = 3,         ///< "GRP"
    kLogAnnouncement = 4,  ///< "ANC"
    kLogSystem = 5,        ///< "SYS"
    kLogWhisper = 6,       ///< "WHI", whispers received
    kLogWhisperSent = 7,   ///< "WHO"
};

/// Opens (creating it if needed) "chatlog.txt" in the program's folder; leaves ChatLog none on
/// failure.
void OpenChatLog();
void CloseChatLog();

/// The line LogChat writes for a time stamp "dd.mm.yyyy hh:mm:ss": the stamp, " [", the channel's
/// tag, "] ", then speaker + two spaces (not on the system channel) and text, ending in CR LF.
/// Control characters in speaker and text become spaces, so a line stays one line. Empty for a
/// channel outside 0..7.
std::string ChatLogLine(const std::string& stamp, int channel, const std::string& speaker, const std::string& text);
/// Appends a line stamped with the local time now; nothing while the Chatlog setting is off or
/// without a log file.
void LogChat(int channel, const std::string& speaker, const std::string& text);

/// text with every control character (below 32, and 127) replaced by a space: server texts and
/// names may carry line breaks that would split or forge a line.
std::string OneLine(std::string text);
