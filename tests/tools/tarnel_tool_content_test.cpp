// tarnel-tool content: the compiled tables as TSV, one row per id.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Outcome of one tool run. status is the exit code, or -1 when the process did not exit normally.
// rows holds stdout split into lines and then into tab-separated fields. errors holds all of
// stderr.
struct Result {
    int status;
    std::vector<std::vector<std::string>> rows;
    std::string errors;
};

// Runs TARNEL_TOOL through the shell, sending stdout and stderr to files in a temporary directory
// named after this process id. It then reads both files back and deletes the directory, so no call
// sees files left over from another. The table name goes into the command line without quoting.
Result RunContent(const std::string& table) {
    const fs::path dir = fs::temp_directory_path() / ("tarnel-tool-content-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string out = (dir / "out.tsv").string(), err = (dir / "err.txt").string();
    int status = std::system((std::string(TARNEL_TOOL) + " content " + table + " >" + out + " 2>" + err).c_str());
    // std::system returns a wait status rather than the exit code. WEXITSTATUS is only meaningful
    // after WIFEXITED, so a run killed by a signal is recorded as -1.
    Result result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, {}, {}};
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::stringstream s(line);
        // Splitting stops when getline reaches the end of the line. A trailing tab therefore adds
        // no empty last field, and an empty line gives a row with no fields.
        for (std::string field; std::getline(s, field, '\t');) fields.push_back(field);
        result.rows.push_back(fields);
    }
    std::ifstream errors(err);
    result.errors.assign(std::istreambuf_iterator<char>(errors), std::istreambuf_iterator<char>());
    fs::remove_all(dir);
    return result;
}

TEST(TarnelToolContent, PrintsEveryTableWithOneRowPerId) {
    struct Case {
        const char* table;
        // Row 0 is the header, so a table with N ids has N + 1 rows. For example, items has ids 0
        // to 714.
        size_t rows;  // header included
        size_t columns;
    };
    const Case kCases[] = {{"items", 716, 12}, {"npcs", 218, 4}, {"spells", 26, 8}};
    for (const Case& c : kCases) {
        Result r = RunContent(c.table);
        ASSERT_EQ(r.status, 0) << c.table << ": " << r.errors;
        ASSERT_EQ(r.rows.size(), c.rows) << c.table;
        // Starting at 1 skips the header. Row i must hold id i - 1 in column 0, so the ids must
        // run from 0 upward with no gaps and no repeats.
        for (size_t i = 1; i < r.rows.size(); ++i) {
            ASSERT_EQ(r.rows[i].size(), c.columns) << c.table << " row " << i;
            EXPECT_EQ(r.rows[i][0], std::to_string(i - 1)) << c.table;
        }
    }
    Result items = RunContent("items");
    // Id Name Icon Inventory Width Height Weight Worn Category Blocks EquipClass Ordinal
    EXPECT_EQ(items.rows[1 + 31][1], "Dark Blade");
    EXPECT_EQ(items.rows[1 + 31][10], "0");
    EXPECT_EQ(items.rows[1 + 52][10], "255");

    // effects is not in kCases. It is checked only by its exact header and by searching every row
    // for one exact five-field row belonging to item 71.
    Result effects = RunContent("effects");
    ASSERT_EQ(effects.status, 0);
    EXPECT_EQ(effects.rows[0], (std::vector<std::string>{"ItemId", "Kind", "Param", "Value", "Factor"}));
    bool dagger = false;
    for (const auto& row : effects.rows)
        dagger = dagger || row == std::vector<std::string>{"71", "10", "0", "0", "0.9"};
    EXPECT_TRUE(dagger);
}

// An unknown table must exit with 1, quote the name in the message and print nothing on stdout.
TEST(TarnelToolContent, UnknownTableFails) {
    Result r = RunContent("maps");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.errors.find("unknown table \"maps\""), std::string::npos) << r.errors;
    EXPECT_TRUE(r.rows.empty());
}

}  // namespace
