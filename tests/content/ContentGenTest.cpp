// The build step that compiles content/*.tsv must refuse data the tables may not hold, naming the
// file and line, and must write names of any bytes as valid literals.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Reads in binary mode so CR bytes and non-ASCII bytes come back unchanged; a file that cannot be
// opened yields an empty string.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Truncates and writes in binary mode, so the text replaces the whole file and a "\r\n" written by
// a test reaches the generator exactly as given.
void WriteAll(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

/// A copy of the real data in a fresh folder, changed by the test, then compiled.
class ContentGen : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name make the folder differ between test processes and
        // between tests.
        folder = fs::temp_directory_path() /
                 ("tarnel-contentgen-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clearing first matters because the refusal test calls SetUp once per case, and copy_file
        // fails when the destination already exists.
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const char* name : {"items.tsv", "effects.tsv", "npcs.tsv", "spells.tsv"})
            fs::copy_file(fs::path(TARNEL_SOURCE_DIR) / "content" / name, folder / name);
    }
    void TearDown() override { fs::remove_all(folder); }

    /// Replaces the first occurrence of `from` in a file of the copy.
    void Change(const char* file, const std::string& from, const std::string& to) {
        // Works on the whole file as one string. The patterns usually start with "\n" and end with
        // a tab, so "\n5\t" matches only the row with Id 5 and not one with Id 15.
        std::string text = ReadAll(folder / file);
        size_t at = text.find(from);
        // A fatal assertion here ends only Change, not the calling test, and prints the pattern
        // that was not found.
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        WriteAll(folder / file, text);
    }

    /// Runs the generator; returns its exit status and leaves its messages in `errors`.
    int Run() {
        // Each path is wrapped in single quotes so spaces survive the shell. Only stderr goes to
        // errors.txt; stdout is not kept.
        const std::string command = std::string("'") + TARNEL_CONTENTGEN + "' '" + folder.string() +
                                    "' '" + (folder / "out.cpp").string() + "' 2> '" +
                                    (folder / "errors.txt").string() + "'";
        int status = std::system(command.c_str());
        errors = ReadAll(folder / "errors.txt");
        // A generator killed by a signal maps to -1, which matches neither the 0 nor the 1 the
        // tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path folder;
    std::string errors;
};

TEST_F(ContentGen, RealDataCompiles) {
    ASSERT_EQ(Run(), 0) << errors;
    const std::string source = ReadAll(folder / "out.cpp");
    EXPECT_NE(source.find("{\"Dark Blade\", "), std::string::npos);
    // The generator must leave no out.cpp.tmp beside its output.
    EXPECT_FALSE(fs::exists(folder / "out.cpp.tmp"));
}

TEST_F(ContentGen, BadDataIsRefusedWithFileAndLine) {
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        const char* message;  // part of what the generator must say
    };
    const Case kCases[] = {
        {"items.tsv", "Id\tName\tIconGraphic", "Id\tTitle\tIconGraphic", "items.tsv:1: header"},
        {"items.tsv", "\n714\t", "\n#714\t", "714 items, the table holds 715"},
        {"items.tsv", "\n5\t", "\n6\t", "items.tsv:7: Id 6 where 5 comes next"},
        {"items.tsv", "\n71\tDagger\t143\t144\t1\t2\t8\t11\t5",
         "\n71\tDagger\t143\t144\t1\t2\t8\t11\t19", "Category 19 is outside 0..18"},
        {"items.tsv", "\n71\tDagger\t143\t144\t1\t2\t", "\n71\tDagger\t143\t144\t15\t2\t",
         "Width 15 is outside 0..14"},
        {"items.tsv", "\n71\tDagger\t143\t144\t1\t2\t", "\n71\tDagger\t143\t144\t1\t0\t",
         "Width and Height must both be 0"},
        {"items.tsv", "\n71\tDagger\t143\t", "\n71\tDagger\t1431\t", "IconGraphic 1431 is outside"},
        {"items.tsv", "\n71\tDagger\t143\t144\t1\t2\t8\t", "\n71\tDagger\t143\t144\t1\t2\tx8\t",
         "Weight is not a whole number"},
        {"items.tsv", "\n71\tDagger\t", "\n71\t\t", "Name is empty"},
        {"items.tsv", "\n71\tDagger\t143\t144\t1\t2\t8\t11\t5",
         "\n71\tDagger\t143\t144\t1\t2\t8\t-1\t4", "class 0 lists 79 entries, it must list 80"},
        {"items.tsv", "\n52\tNONE\t0\t0\t0\t0\t0\t-1\t0", "\n52\tNONE\t0\t0\t0\t0\t0\t-1\t4",
         "item 52 marks an empty slot"},
        {"effects.tsv", "\n71\t10\t0\t0\t0.9", "\n71\t10\t0\t0", "expected 5 fields, found 4"},
        {"effects.tsv", "\n71\t10\t0\t0\t0.9", "\n71\t9\t0\t0\t0.9", "effect kind 9 unknown"},
        {"effects.tsv", "\n31\t1\t0\t1\t", "\n31\t1\t6\t1\t", "stat index 6 unknown"},
        {"effects.tsv", "\n476\t15\t6\t", "\n476\t15\t7\t", "element index 7 unknown"},
        {"effects.tsv", "\n71\t10\t0\t0\t0.9", "\n71\t10\t0\t0\tnan", "Factor is not a finite"},
        {"effects.tsv", "\n71\t10\t0\t0\t0.9", "\n715\t10\t0\t0\t0.9", "ItemId 715 is outside"},
        {"effects.tsv", "\n71\t10\t0\t0\t0.9", "\n71\t10\t0\t0\t0.9\n1\t2\t5\t0\t0.0",
         "effects of item 1 come after those of a higher item"},
        {"effects.tsv", "\n71\t10\t0\t0\t0.9",
         "\n71\t10\t0\t0\t0.9\n71\t2\t1\t0\t0\n71\t2\t1\t0\t0\n71\t2\t1\t0\t0\n71\t2\t1\t0\t0\n"
         "71\t2\t1\t0\t0\n71\t2\t1\t0\t0\n71\t2\t1\t0\t0",
         "item 71 has more than 7 effects"},
        {"npcs.tsv", "\n0\tRat\t0", "\n0\tRat\t179", "Graphic 179 is outside 0..178"},
        {"npcs.tsv", "\n216\t", "\n#216\t", "216 NPC kinds, the table holds 217"},
        {"spells.tsv", "\t750\t1\t1", "\t649\t1\t1", "CastDelay 649 is outside 650..10000"},
        {"spells.tsv", "\t750\t1\t1", "\t750\t1\t2", "NeedsTarget 2 is outside 0..1"},
        {"spells.tsv", "\n0\tNone\tnone\t0\t0\t0", "\n0\tNone\tnone\t0\t0\t100",
         "CastDelay 100 is outside 0..0"},
    };
    // SetUp is called again for every case so each one starts from an unchanged copy. TearDown
    // runs only once, after the loop.
    for (const Case& c : kCases) {
        SetUp();
        Change(c.file, c.from, c.to);
        EXPECT_EQ(Run(), 1) << c.message;
        EXPECT_NE(errors.find(c.message), std::string::npos)
            << "wanted: " << c.message << "\ngot: " << errors;
        // A refused run must not leave a partly written out.cpp.
        EXPECT_FALSE(fs::exists(folder / "out.cpp")) << c.message;
    }
}

TEST_F(ContentGen, NamesOfAnyBytesBecomeValidLiterals) {
    // The literal is split after \xe9 because a hex escape would otherwise swallow the following
    // '1' as another hex digit. The name holds a quote, a backslash, 't', byte 0xE9 and '1'.
    Change("npcs.tsv", "\n0\tRat\t",
           "\n0\tR\"a\\t\xe9"
           "1\t");
    ASSERT_EQ(Run(), 0) << errors;
    const std::string source = ReadAll(folder / "out.cpp");
    // The octal escape is always three digits, so the '1' after it stays a character.
    EXPECT_NE(source.find("{\"R\\\"a\\\\t\\3511\", 0, 0},"), std::string::npos);
}

// Adds a leading '#' comment line and turns every "\n" into "\r\n", so both must be accepted in
// one file.
TEST_F(ContentGen, CommentsAndWindowsLineEndsAreAccepted) {
    std::string text = ReadAll(folder / "spells.tsv");
    std::string crlf = "# spell table\n";
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    WriteAll(folder / "spells.tsv", crlf);
    EXPECT_EQ(Run(), 0) << errors;
}

}  // namespace
