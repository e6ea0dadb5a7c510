#pragma once
// The reading the server's data tables share (content/*.tsv): tab-separated lines after a header,
// '#' comments and blank lines skipped, each row with its line number for file:line errors.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "server/core/MapStore.h"

namespace TarnelServer {

/// The data lines of a file, tab-split, with their line numbers; the header line is skipped.
std::vector<std::pair<int, std::vector<std::string>>> TableRows(const std::string& text);
/// A decimal field of digits only within low..high.
bool TableNumber(const std::string& text, uint64_t low, uint64_t high, uint64_t& value);
/// The whole file; ok tells whether it could be opened.
std::string ReadTableFile(const std::filesystem::path& path, bool& ok);

/// One file of a table: the name errors are reported with, and its text.
struct TTableSource {
    std::string Name;
    std::string Text;
};
/// The named files of folder, in order; a file that cannot be read adds "path: cannot be read" to
/// errors.
std::vector<TTableSource> ReadTableSources(const std::string& folder,
                                           std::initializer_list<const char*> names,
                                           std::vector<std::string>& errors);
/// "map N: spawn of kind K: no <role> R" for every spawn with the role word whose number is not
/// known: a placement naming a row its table lacks.
std::vector<std::string> CheckRoleNumbers(const TMapStore& maps, const std::string& role,
                                          const std::function<bool(uint32_t)>& known);

}  // namespace TarnelServer
