// tarnel-tool replay on a kept recording (a player of the end-to-end town test): the frames are
// the stored ones, the same on every run, and a recording cut short replays what it holds.

#include <algorithm>

#include "ToolTest.h"
#include "png/RgbPng.h"

namespace {

namespace fs = std::filesystem;

// Fixture recordings and their stored frames are read from the source tree, found through
// TARNEL_SOURCE_DIR, not from the build directory.
const std::string kRecordings = std::string(TARNEL_SOURCE_DIR) + "/tests/fixtures/recordings/";
const std::string kTown = kRecordings + "town-bravo.trec";
/// Every 130th frame of the town recording: the account form, the town, the walk.
constexpr int kEvery = 130;

// Returns the file names in a directory, sorted so that comparisons do not depend on the order the
// directory lists them. A missing directory gives an empty list.
std::vector<std::string> FrameNames(const fs::path& dir) {
    std::vector<std::string> names;
    if (fs::exists(dir))
        for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Only the exact value "1" enables rewriting the stored frames. Any other value, or no value,
// leaves them alone.
bool UpdatingGolden() {
    const char* env = std::getenv("TARNEL_UPDATE_GOLDEN");
    return env && std::string(env) == "1";
}

class Replay : public ToolTest {};

// Replays the town recording twice into separate directories. Both runs must give at least three
// frames with the same names and identical bytes. The first run's frames are then compared pixel
// by pixel with the stored frames.
TEST_F(Replay, TheTownRecordingGivesTheStoredFramesAndTheSameBytesTwice) {
    ASSERT_EQ(Run("replay " + kTown + " --out " + Path("first") + " --every " + std::to_string(kEvery)), 0) << Errors;
    ASSERT_EQ(Run("replay " + kTown + " --out " + Path("second") + " --every " + std::to_string(kEvery)), 0) << Errors;
    const std::vector<std::string> names = FrameNames(Dir / "first");
    ASSERT_GE(names.size(), 3u) << Errors;
    EXPECT_EQ(FrameNames(Dir / "second"), names);
    for (const std::string& name : names)
        EXPECT_TRUE(Slurp(Path("first/" + name)) == Slurp(Path("second/" + name))) << name << " differs between runs";

    const fs::path stored = kRecordings + "town-bravo";
    // When updating, the stored directory is replaced by the first run's frames before the
    // comparison below. The comparison then always passes, so a person must look at the new
    // frames.
    if (UpdatingGolden()) {
        fs::remove_all(stored);
        fs::create_directories(stored);
        for (const std::string& name : names) fs::copy_file(Dir / "first" / name, stored / name);
    }
    // A frame added or missing on either side fails here. The pixel loop below only walks the
    // stored names.
    EXPECT_EQ(FrameNames(stored), names);
    for (const std::string& name : FrameNames(stored)) {
        TRgbImage expected, actual;
        ASSERT_TRUE(ReadRgbPng((stored / name).string(), expected)) << name;
        ASSERT_TRUE(ReadRgbPng(Path("first/" + name), actual)) << name;
        EXPECT_EQ(actual.Width, expected.Width);
        // Decoded pixels and width are compared, not file bytes, so two differently encoded PNGs
        // with the same image still match.
        EXPECT_TRUE(actual.Rgb == expected.Rgb) << name
                                                << " differs from the stored frame (TARNEL_UPDATE_GOLDEN=1 "
                                                   "rewrites them after a deliberate change someone looked at)";
    }
}

// Removes 3 and then 7 bytes from the end of the recording. Each cut file must still replay with
// exit code 0, warn "is cut short" on stderr and leave at least one frame.
TEST_F(Replay, ARecordingCutShortReplaysWhatItHoldsAndSaysWhere) {
    const std::string text = Slurp(kTown);
    const Bytes whole(text.begin(), text.end());
    ASSERT_GT(whole.size(), 100u);
    // Cuts a few bytes into the last record, as a crash while writing it leaves.
    for (size_t cut : {size_t{3}, size_t{7}}) {
        SCOPED_TRACE(cut);
        Write("cut.trec", Bytes(whole.begin(), whole.end() - static_cast<std::ptrdiff_t>(cut)));
        // The output directory is cleared before each cut, so the non-empty check only counts
        // frames from this run.
        fs::remove_all(Dir / "frames");
        EXPECT_EQ(Run("replay " + Path("cut.trec") + " --out " + Path("frames") + " --every 200"), 0) << Errors;
        EXPECT_NE(Errors.find("is cut short"), std::string::npos) << Errors;
        EXPECT_FALSE(FrameNames(Dir / "frames").empty()) << "what the file holds is replayed";
    }
}

// One bad invocation: the words after "replay", with placeholder words, and a piece of text that
// stderr must contain.
struct TBadCall {
    const char* Args;
    const char* Says;
};

//                         arguments after "replay"                        what stderr says
const TBadCall kBadCalls[] = {
    {"FIXTURE", "--out DIR is needed"},
    {"FIXTURE --every 2 --out", "usage"},
    {"FIXTURE --every 2", "--out DIR is needed"},
    {"FIXTURE --out OUT --every 0", "--every takes"},
    {"FIXTURE --out OUT --fast 1", "unknown option --fast"},
    {"NOTHING --out OUT", "cannot read"},
    {"GARBAGE --out OUT", "not a recording"},
};

TEST_F(Replay, BadCallsAndFilesFailWithAReason) {
    // These bytes start with a GIF signature followed by zeros, so the file can be read but is not
    // a recording.
    Write("garbage.trec", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    for (const TBadCall& c : kBadCalls) {
        std::string args = c.Args;
        // Replaces the first occurrence of each placeholder with a real path. Each placeholder
        // appears at most once in any table entry. FIXTURE is substituted first.
        for (auto [word, value] : {std::pair<std::string, std::string>{"FIXTURE", kTown},
                                   {"NOTHING", Path("missing.trec")},
                                   {"GARBAGE", Path("garbage.trec")},
                                   {"OUT", Path("frames")}})
            if (const size_t at = args.find(word); at != std::string::npos) args.replace(at, word.size(), value);
        SCOPED_TRACE(args);
        // Any non-zero exit code counts here. Only the stderr text tells the cases apart.
        EXPECT_NE(Run("replay " + args), 0);
        EXPECT_NE(Errors.find(c.Says), std::string::npos) << Errors;
    }
}

}  // namespace
