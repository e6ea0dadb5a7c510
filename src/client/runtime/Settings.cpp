/*
 * Keeps the ten settings as globals, parses config.ini text into them through a table of keys and
 * allowed values, and builds the whole file again from the current values. ApplyLines trims and
 * lower-cases each line, skips comment lines, and hands each key=value pair to ApplyLine.
 * ApplyLine sets a global only when both the key and the value match a table entry; anything else
 * leaves the global unchanged. ReadSettings and ApplySettingsText share that path, and the lines
 * SettingsText writes read back to the same values for every valid setting.
 */
#include "client/runtime/Settings.h"

#include "client/runtime/ProgramFolder.h"
#include "library/TBitStream.h"

// These start values match ResetSettings; a change to one must be made in the other too.
int32_t ScreenMode = kScreenFullScreen;
uint8_t ChatLogEnabled = 1;
uint8_t SfxEnabled = 1;
uint8_t MusicEnabled = 1;
uint8_t RunClient = 1;
uint8_t SoftPad = 0;
uint8_t Sizeable = 0;
uint8_t ResizingMethod = kResizeHighQuality;
uint8_t StayOnTop = 0;
uint8_t RedrawWhenInactive = 1;

namespace {

struct TNamedValue {
    const char* Text;
    int32_t Value;
};

struct TSetting {
    const char* Key;  ///< as matched, lower case
    // Entries at or past ValueCount have a null Text and must never be compared.
    TNamedValue Values[3];
    int ValueCount;
    void (*Set)(int32_t);
};

// The third, empty entry only fills the array; the table rows copy just the first two.
constexpr TNamedValue kOnOff[3] = {{"on", 1}, {"off", 0}, {}};

const TSetting kSettings[] = {
    {"screenmode", {{"fullscreen", 0}, {"nofullscreen", 1}, {"window", 2}}, 3, [](int32_t v) { ScreenMode = v; }},
    {"chatlog", {kOnOff[0], kOnOff[1]}, 2, [](int32_t v) { ChatLogEnabled = static_cast<uint8_t>(v); }},
    {"sfx", {kOnOff[0], kOnOff[1]}, 2, [](int32_t v) { SfxEnabled = static_cast<uint8_t>(v); }},
    {"music", {kOnOff[0], kOnOff[1]}, 2, [](int32_t v) { MusicEnabled = static_cast<uint8_t>(v); }},
    {"runclient", {kOnOff[0], kOnOff[1]}, 2, [](int32_t v) { RunClient = static_cast<uint8_t>(v); }},
    {"softpad", {kOnOff[0], kOnOff[1]}, 2, [](int32_t v) { SoftPad = static_cast<uint8_t>(v); }},
    {"sizeable", {{"true", 1}, {"false", 0}}, 2, [](int32_t v) { Sizeable = static_cast<uint8_t>(v); }},
    {"resizingmethod",
     {{"normal", 0}, {"highquality", 1}},
     2,
     [](int32_t v) { ResizingMethod = static_cast<uint8_t>(v); }},
    {"stayontop", {kOnOff[0], kOnOff[1]}, 2, [](int32_t v) { StayOnTop = static_cast<uint8_t>(v); }},
    {"redrawwheninactive", {kOnOff[0], kOnOff[1]}, 2, [](int32_t v) { RedrawWhenInactive = static_cast<uint8_t>(v); }},
};

// Lower-cases ASCII only: the file's other bytes are the code page's and stay as they are.
std::string TrimmedLower(const std::string& line) {
    // Only spaces are trimmed, not tabs.
    size_t first = 0, last = line.size();
    while (first < last && line[first] == ' ') ++first;
    while (last > first && line[last - 1] == ' ') --last;
    std::string result = line.substr(first, last - first);
    for (char& c : result) {
        // Adding 32 maps 'A'..'Z' onto 'a'..'z'; bytes of 128 and above are left as they are.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return result;
}

void ApplyLine(const std::string& key, const std::string& value) {
    for (const TSetting& setting : kSettings) {
        // A key or value that matches no entry is ignored silently; the keys are distinct, so at
        // most one row applies.
        if (key != setting.Key) continue;
        for (int i = 0; i < setting.ValueCount; ++i) {
            if (value == setting.Values[i].Text) setting.Set(setting.Values[i].Value);
        }
    }
}

int ApplyLines(TBitStream& stream) {
    int count = 0;
    while (stream.ReadBitCount() >= 8 || stream.GetPosition() < stream.GetSize()) {
        // Example: "  Sfx=OFF " becomes "sfx=off", giving key "sfx" and value "off", so SfxEnabled
        // becomes 0. Spaces around "=" are kept, so "sfx = off" matches nothing.
        const std::string line = TrimmedLower(stream.ReadLine());
        // Empty lines and lines starting with ';', '/' or '#' are comments and are not counted.
        if (line.empty() || line[0] == ';' || line[0] == '/' || line[0] == '#') continue;
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        // Counted before the line is applied, so "foo=bar" still counts one while changing
        // nothing.
        ++count;
        // Splits at the first '=', so a value may itself hold '='. An empty value, as in
        // "chatlog=", matches no entry.
        ApplyLine(line.substr(0, equals), line.substr(equals + 1));
    }
    return count;
}

// Any nonzero value is written as on.
const char* OnOff(uint8_t v) { return v != 0 ? "on" : "off"; }

}  // namespace

void ResetSettings() {
    ScreenMode = kScreenFullScreen;
    ChatLogEnabled = 1;
    SfxEnabled = 1;
    MusicEnabled = 1;
    RunClient = 1;
    SoftPad = 0;
    Sizeable = 0;
    ResizingMethod = kResizeHighQuality;
    StayOnTop = 0;
    RedrawWhenInactive = 1;
}

int ApplySettingsText(const std::string& text) {
    TBitStream stream;
    // The text is written into an in-memory stream and rewound, so it goes through the same line
    // reader as the file.
    stream.WriteBytes(text.data(), static_cast<int64_t>(text.size()));
    stream.Seek(0);
    return ApplyLines(stream);
}

int ReadSettings() {
    TBitStream stream;
    stream.LoadFromFile(ProgramPath("config.ini"), 0);
    return ApplyLines(stream);
}

std::string SettingsText() {
    const char* screenModes[] = {"fullscreen", "nofullscreen", "window"};
    // An out-of-range ScreenMode is written as fullscreen rather than indexing past the array.
    const char* screenMode = ScreenMode >= 0 && ScreenMode <= 2 ? screenModes[ScreenMode] : screenModes[0];
    const std::string lines[] = {
        "; Tarnel Configuration File",
        "",
        "; Changes will take effect the next time you start the game",
        "",
        "; Screen Mode",
        "; fullscreen= enable fullscreen mode",
        "; nofullscreen= play without fullscreen",
        "; window= play in windowed mode",
        std::string("Screenmode=") + screenMode,
        "",
        "; Chatlog",
        "; on= record all chat to \"chatlog.txt\"",
        "; off= don't log any chat",
        std::string("Chatlog=") + OnOff(ChatLogEnabled),
        "",
        "; Sounds",
        "; on= enable sound effects",
        "; off= disable sound effects",
        std::string("Sfx=") + OnOff(SfxEnabled),
        "",
        "; Music",
        "; on= enable background music",
        "; off= disable background music",
        std::string("Music=") + OnOff(MusicEnabled),
        "",
        "; Run client after update",
        "; on= after having updated all game files, the auto-updater will run the game",
        "; off= the auto-updater will only update the game files, then exit",
        std::string("Runclient=") + OnOff(RunClient),
        "",
        "; SoftPad",
        "; on= Enables SoftPad for entering your password; this method should keep your "
        "password from getting keylogged",
        "; off= Enter password the standard way; unsafe but more convenient",
        std::string("Softpad=") + OnOff(SoftPad),
        "",
        "; Window resizing",
        "; on= it is possible to resize the client when it is in windowed mode. Please note "
        "that a resized window needs considerably more CPU time.",
        "; off= the window size can't be changed",
        std::string("Sizeable=") + (Sizeable != 0 ? "true" : "false"),
        "",
        "; Resizing method",
        "; normal= use standard resizing method",
        "; highquality= will result in a much smoother image, but takes much more CPU time. Do "
        "not use this on a slow machine.",
        std::string("ResizingMethod=") + (ResizingMethod != 0 ? "highquality" : "normal"),
        "",
        "; Stay on top",
        "; on= no other windows can overlap the Tarn window",
        "; off= behaves like a regular window",
        std::string("StayOnTop=") + OnOff(StayOnTop),
        "",
        "; Rendering when inactive",
        "; on= will always keep on redrawing the game screen, even if the window is not "
        "active/visible",
        "; off= will only redraw the game screen if the window is active. Even if part of the "
        "window is visible but not active, it will still not be redrawn. Use this setting if you "
        "often run the game in the background, since it will use very little CPU time when "
        "minimized.",
        std::string("RedrawWhenInactive=") + OnOff(RedrawWhenInactive),
    };
    std::string text;
    // Every line, the last one included, ends in CR LF.
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

void WriteSettings() {
    const std::string text = SettingsText();
    TBitStream stream;
    stream.WriteBytes(text.data(), static_cast<int64_t>(text.size()));
    stream.SaveToFile(ProgramPath("config.ini"));
}
