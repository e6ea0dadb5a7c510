#pragma once
// The reading the server's data tables share (content/*.tsv): tab-separated lines after a header,
// '#' comments and blank lines skipped, each row with its line number for file:line errors.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace TarnelServer {

/// The data lines of a file, tab-split, with their line numbers; the header line is skipped.
std::vector<std::pair<int, std::vector<std::string>>> TableRows(const std::string& text);
/// A decimal field of digits only within low..high.
bool TableNumber(const std::string& text, uint64_t low, uint64_t high, uint64_t& value);
/// The whole file; ok tells whether it could be opened.
std::string ReadTableFile(const std::filesystem::path& path, bool& ok);

}  // namespace TarnelServer
