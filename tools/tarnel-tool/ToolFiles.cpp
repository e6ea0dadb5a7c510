/*
 * Holds the error reporter and the whole-file read and write helpers shared by the tool's
 * commands. Each failure becomes a one-line reason that starts with the path.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#include "ToolCommand.h"

int ToolError(const std::string& command, const std::string& message) {
    std::cerr << "tarnel-tool: " << command << ": " << message << '\n';
    return 1;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& data, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // errno here comes from the failed open.
        error = path + ": " + std::strerror(errno);
        return false;
    }
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reading to the end sets eof, which is normal, so only bad() counts as a failure.
    if (in.bad()) {
        error = path + ": read error";
        return false;
    }
    return true;
}

bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& data, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
    // Close flushes the buffer, so testing the stream after it also catches errors in buffered
    // writes.
    out.close();
    if (!out) {
        error = path + ": write error";
        return false;
    }
    return true;
}
