#pragma once
// A fresh folder under /tmp for one test, removed with everything in it when the object goes.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

class TTempFolder {
public:
    /// /tmp/tarnel-<tag>-XXXXXX; throws when it cannot be made (the test then fails).
    explicit TTempFolder(const std::string& tag = "test") {
        std::string pattern = "/tmp/tarnel-" + tag + "-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create " + pattern);
        PathValue = pattern;
    }
    ~TTempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(PathValue, ignored);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::string& Path() const { return PathValue; }
    /// The path of a file or folder inside.
    std::string operator/(const std::string& name) const { return PathValue + "/" + name; }

    void Write(const std::string& name, const std::string& content) const {
        std::ofstream(*this / name, std::ios::binary) << content;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(*this / name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(*this / name); }

private:
    std::string PathValue;
};
