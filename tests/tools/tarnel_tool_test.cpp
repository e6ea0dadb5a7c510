/*
 * Checks the tool's zizod-encode and zizod-decode commands and its handling of bad command lines,
 * running the built program through the ToolTest helpers. A round trip must restore the input
 * exactly and the packed file must be smaller. Truncated packed data must fail with a single error
 * line and no output file.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include "ToolTest.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

class TarnelTool : public ToolTest {};

// Builds 4096 bytes, 64 by 64, from 8×8 blocks. A block whose (x/8 + y/8) % 3 is non-zero is
// filled with 7. The rest alternate 40 and 41 by column: (0,0) gives 40, (1,0) gives 41 and (8,0)
// gives 7. The repetition leaves the encoder something to shrink.
Bytes MapLike() {
    Bytes data;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) data.push_back(static_cast<uint8_t>((x / 8 + y / 8) % 3 ? 7 : 40 + x % 2));
    return data;
}

TEST_F(TarnelTool, EncodesAndDecodesAFile) {
    const Bytes data = MapLike();
    Write("map.raw", data);
    ASSERT_EQ(Run("zizod-encode " + Path("map.raw") + " " + Path("map.zz")), 0) << Errors;
    Bytes packed = Read("map.zz");
    ASSERT_GE(packed.size(), 2u);
    // The packed file must begin with the bytes 'K' and 'C'.
    EXPECT_EQ(packed[0], 'K');
    EXPECT_EQ(packed[1], 'C');
    // The packed file must be smaller than the 4096 input bytes.
    EXPECT_LT(packed.size(), data.size());
    ASSERT_EQ(Run("zizod-decode " + Path("map.zz") + " " + Path("map.out")), 0) << Errors;
    EXPECT_EQ(Read("map.out"), data);
    EXPECT_EQ(Errors, "");
}

TEST_F(TarnelTool, RejectsACorruptedFileWithOneLine) {
    Write("map.raw", MapLike());
    ASSERT_EQ(Run("zizod-encode " + Path("map.raw") + " " + Path("map.zz")), 0) << Errors;
    Bytes packed = Read("map.zz");
    // Halving the packed file cuts its data, so decoding must stop early.
    packed.resize(packed.size() / 2);
    Write("cut.zz", packed);
    EXPECT_NE(Run("zizod-decode " + Path("cut.zz") + " " + Path("cut.out")), 0);
    EXPECT_NE(Errors.find("zizod-decode"), std::string::npos) << Errors;
    EXPECT_NE(Errors.find("ends early"), std::string::npos) << Errors;
    EXPECT_EQ(std::count(Errors.begin(), Errors.end(), '\n'), 1) << Errors;
    // A failed decode must leave no partial output file behind.
    EXPECT_FALSE(fs::exists(Path("cut.out")));
}

TEST_F(TarnelTool, ReportsBadUse) {
    // Running with no arguments must fail. Unknown commands, a missing second path and an
    // unreadable input must also fail. help must succeed.
    EXPECT_NE(Run(""), 0);
    EXPECT_NE(Run("no-such-command"), 0);
    EXPECT_NE(Errors.find("unknown command"), std::string::npos) << Errors;
    EXPECT_NE(Run("zizod-decode only-one-argument"), 0);
    EXPECT_NE(Run("zizod-decode " + Path("missing.zz") + " " + Path("x")), 0);
    EXPECT_NE(Errors.find("missing.zz"), std::string::npos) << Errors;
    EXPECT_EQ(Run("help"), 0);
}

}  // namespace
