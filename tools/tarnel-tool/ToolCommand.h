#pragma once
// The subcommands of tarnel-tool. Each family (zizod-*, later gfx-*, mapcache-*) lives in its own
// source file and lists its commands in a function that main.cpp's table names.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct ToolCommand {
    const char* Name;
    const char* Arguments;  ///< e.g. "IN OUT", shown in the usage text
    const char* Summary;
    int ArgumentCount;  ///< exact number of arguments after the name, or -1 for any
    /// Returns the exit status; reports failures itself through ToolError.
    int (*Run)(const std::vector<std::string>& args);
};

/// Prints "tarnel-tool: <command>: <message>" as one line to stderr and returns exit status 1.
int ToolError(const std::string& command, const std::string& message);

/// Whole-file helpers; on failure they return false and fill error with a one-line reason.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& data, std::string& error);
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& data, std::string& error);

// The families.
std::span<const ToolCommand> ZizodCommands();
std::span<const ToolCommand> ContentCommands();
std::span<const ToolCommand> GfxCommands();
std::span<const ToolCommand> MapCommands();
std::span<const ToolCommand> ReplayCommands();
