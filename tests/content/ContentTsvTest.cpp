// The tables the programs carry, written back out, must say exactly what content/*.tsv says:
// this catches a build step that drops, reorders, truncates or misquotes anything.

#include "content/ContentTsv.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Table = std::vector<std::vector<std::string>>;

Table Split(std::istream& in) {
    Table rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::stringstream s(line);
        std::string field;
        while (std::getline(s, field, '\t')) fields.push_back(field);
        rows.push_back(fields);
    }
    return rows;
}

Table SourceTable(const std::string& name) {
    std::ifstream in(std::string(TARNEL_SOURCE_DIR) + "/content/" + name + ".tsv");
    EXPECT_TRUE(in) << name;
    return Split(in);
}

Table CompiledTable(const std::string& name) {
    std::stringstream out;
    EXPECT_TRUE(Content::WriteTableTsv(name, out));
    return Split(out);
}

TEST(ContentTsv, CompiledTablesEqualTheirSourceFiles) {
    for (const char* name : {"npcs", "spells"})
        EXPECT_EQ(CompiledTable(name), SourceTable(name)) << name;

    // Items: the source columns, then the equipment class and ordinal.
    Table items = CompiledTable("items");
    Table source = SourceTable("items");
    ASSERT_EQ(items.size(), source.size());
    for (size_t r = 0; r < items.size(); ++r) {
        ASSERT_EQ(items[r].size(), source[r].size() + 2) << r;
        EXPECT_EQ(std::vector<std::string>(items[r].begin(), items[r].end() - 2), source[r]);
    }
    EXPECT_EQ(items[0].back(), "Ordinal");
    // Dark Blade is a weapon (class 0); the Dagger comes after it in the weapon list.
    EXPECT_EQ(items[1 + 31][10], "0");
    EXPECT_LT(std::stoi(items[1 + 31][11]), std::stoi(items[1 + 71][11]));
    EXPECT_EQ(items[1 + 52][10], "255");
    EXPECT_EQ(items[1 + 52][11], "0");
    // The barricades block a step; a sword does not.
    EXPECT_EQ(items[1 + 614][9], "1");
    EXPECT_EQ(items[1 + 1][9], "0");

    // Effects: factors compare as numbers, whatever way the file spells them.
    Table effects = CompiledTable("effects");
    Table effectSource = SourceTable("effects");
    ASSERT_EQ(effects.size(), effectSource.size());
    for (size_t r = 1; r < effects.size(); ++r) {
        ASSERT_EQ(effects[r].size(), 5u);
        EXPECT_EQ(std::vector<std::string>(effects[r].begin(), effects[r].begin() + 4),
                  std::vector<std::string>(effectSource[r].begin(), effectSource[r].begin() + 4));
        EXPECT_EQ(std::stod(effects[r][4]), std::stod(effectSource[r][4])) << r;
    }
}

TEST(ContentTsv, UnknownTableNameIsRefused) {
    std::stringstream out;
    EXPECT_FALSE(Content::WriteTableTsv("maps", out));
    EXPECT_TRUE(out.str().empty());
}

}  // namespace
