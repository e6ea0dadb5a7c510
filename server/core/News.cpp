/*
 * Turns text into the news lines sent on entering the game. ParseNews cleans and trims each line,
 * marks "*" lines as highlighted, and caps text length and line count at what the EnterGame
 * message's bit fields can carry. LoadNews reads the file in the data folder on each call and
 * writes the built-in text there when the file is absent. Without a readable file it parses that
 * built-in text instead.
 */
#include "server/core/News.h"

#include "server/core/Log.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace TarnelServer {

namespace {

// The largest value each field's bit count can hold; for example, 7 bits give 127.
constexpr size_t kMaxNewsText = (size_t{1} << Protocol::Server::EnterGame::kNewsTextBits) - 1;
constexpr size_t kMaxNewsLines = (size_t{1} << Protocol::Server::EnterGame::kNewsCountBits) - 1;

NewsLines ParseNews(std::istream& in) {
    NewsLines lines;
    std::string text;
    // The count is checked after a line is read but before it is kept, so reading stops once the
    // limit is reached and later lines are ignored.
    while (std::getline(in, text) && lines.size() < kMaxNewsLines) {
        for (char& c : text)
            if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
        size_t start = text.find_first_not_of(' ');
        if (start == std::string::npos) continue;
        text.erase(text.find_last_not_of(' ') + 1);
        Protocol::Server::EnterGame::NewsLine line;
        line.Highlighted = text[start] == '*';
        // Spaces after the "*" are skipped. Example: "  * Hello " gives a highlighted "Hello",
        // while a lone "*" finds no text and is skipped.
        if (line.Highlighted) start = text.find_first_not_of(' ', start + 1);
        if (start == std::string::npos) continue;
        line.Text = text.substr(start, kMaxNewsText);
        lines.push_back(std::move(line));
    }
    return lines;
}

NewsLines DefaultNews() {
    std::istringstream in(DefaultNewsText());
    return ParseNews(in);
}

}  // namespace

const char* DefaultNewsText() {
    return "* Welcome to Tarnel! Type #usage in the chat for its commands.\n"
           "The market square opens at dawn; traders gather by the well.\n"
           "Greenwood lies beyond the town's warp; its hollow wants seasoned fighters.\n"
           "Tab starts a shout to everyone online; ~ or % in front does the same.\n"
           "Whisper with !Name and your message; each conversation gets its own tab.\n"
           "The online list shows who is in the game: menu button on the right.\n"
           "Print Screen or F12 saves a screenshot in the screen folder.\n"
           "The forum button opens the forum in your browser.\n"
           "Have a good evening in Tarnel!\n";
}

NewsLines LoadNews(const std::string& dataFolder) {
    if (dataFolder.empty()) return DefaultNews();
    const std::filesystem::path path = std::filesystem::path(dataFolder) / kNewsFile;
    std::ifstream in(path);
    if (in) return ParseNews(in);
    std::error_code ec;
    // The default text is written only when the file is absent; a file that exists but cannot be
    // opened is left as it is.
    if (!std::filesystem::exists(path, ec)) {
        std::ofstream out(path);
        out << DefaultNewsText();
        if (!out)
            LogLine("news: " + path.string() + " cannot be written; the default news is shown");
    }
    return DefaultNews();
}

}  // namespace TarnelServer
