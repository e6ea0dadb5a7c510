// A session's recording: the file's records read back as written, a file cut anywhere gives the
// whole records before the cut, and a password typed while recording never reaches the file.

#include "support/ScreensFixture.h"

#include <fstream>
#include <iterator>

#include "client/shell/Recording.h"
#include "client/shell/TForm1.h"
#include "support/TempFolder.h"

using namespace screenstest;
using Recording::TKind;
using Recording::TRecord;

namespace {

// One record of each kind with wide values: times from 5 past 65535 up to 4000000000, which does
// not fit a signed 32-bit value, and a body byte above 127. A round trip therefore also shows that
// the encoding keeps them whole.
std::vector<TRecord> ThreeRecords() {
    TRecord message;
    message.Time = 5;
    message.Kind = TKind::ServerMessage;
    message.Type = 12;
    message.Body = {1, 2, 3, 250};
    TRecord key;
    key.Time = 70000;
    key.Kind = TKind::Key;
    key.Key = 'A';
    key.Down = true;
    TRecord mouse;
    mouse.Time = 4000000000u;
    mouse.Kind = TKind::Mouse;
    mouse.MouseKind = Input::kMouseUp;
    mouse.X = 639;
    mouse.Y = 479;
    mouse.Button = Input::kLeftButton;
    return {message, key, mouse};
}

// Compares every field, including those that a record's kind leaves at their defaults, so a
// decoder that filled in an unused field would also fail.
bool Same(const TRecord& a, const TRecord& b) {
    return a.Time == b.Time && a.Kind == b.Kind && a.Type == b.Type && a.Body == b.Body && a.Key == b.Key &&
           a.Down == b.Down && a.MouseKind == b.MouseKind && a.X == b.X && a.Y == b.Y && a.Button == b.Button;
}

// Decodes every prefix of the file, from the bare 16-byte header to the whole file, and checks
// which records come back and how many bytes are left over.
TEST(RecordingFile, EveryCutGivesTheWholeRecordsBeforeItAndTheSizeOfTheRest) {
    const std::vector<TRecord> records = ThreeRecords();
    // A negative wall start that needs more than 32 bits, read back unchanged from every prefix.
    const std::vector<uint8_t> bytes = Recording::Encode(-1234567890123, records);
    // Where each record ends in the file: header 16, message 5 + 5 + 4, key 5 + 3, mouse 5 + 7.
    const size_t ends[] = {30, 38, 50};
    ASSERT_EQ(bytes.size(), ends[2]);
    // Starts at 16 because anything shorter than the header is refused as "not a recording" (next
    // test).
    for (size_t length = 16; length <= bytes.size(); ++length) {
        SCOPED_TRACE(length);
        const Recording::TDecoded d =
            Recording::Decode({bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(length)});
        EXPECT_TRUE(d.Error.empty()) << d.Error;
        EXPECT_EQ(d.WallStart, -1234567890123);
        // The number of record ends that fit within the prefix; e.g. length 37: only 30 <= 37, so
        // one whole record and 37 - 30 = 7 cut bytes.
        const size_t whole = static_cast<size_t>(
            std::count_if(std::begin(ends), std::end(ends), [length](size_t end) { return end <= length; }));
        ASSERT_EQ(d.Records.size(), whole);
        for (size_t i = 0; i < whole; ++i) EXPECT_TRUE(Same(d.Records[i], records[i])) << i;
        // With no whole record, the cut bytes are those after the 16-byte header; at length 16
        // that is 0.
        EXPECT_EQ(d.CutBytes, length - (whole ? ends[whole - 1] : 16));
    }
}

struct TBadFile {
    std::vector<uint8_t> Bytes;
    const char* Error;
};

// Each damaged file is refused with a reason, and the reason is the exact text checked.
TEST(RecordingFile, AFileThatIsNoRecordingOfThisVersionIsRefusedWithItsReason) {
    std::vector<uint8_t> good = Recording::Encode(0, ThreeRecords());
    std::vector<uint8_t> otherVersion = good;
    // Setting byte 4 to 2 makes the reason report version 2, so byte 4 carries the version.
    otherVersion[4] = 2;
    std::vector<uint8_t> unknownKind = good;
    // Byte 20 lies inside the first record, which starts at 16; the reason names the record's
    // start, not the byte changed.
    unknownKind[16 + 4] = 9;
    //                                   bytes                                        the reason
    const TBadFile kFiles[] = {
        {{}, "not a recording"},
        {{'T', 'R', 'E', 'C', 1, 0}, "not a recording"},
        {{'G', 'I', 'F', '8', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "not a recording"},
        {otherVersion, "recording version 2 (this program reads 1)"},
        {unknownKind, "unknown record kind 9 at byte 16"},
    };
    // Only Error is compared; records and cut bytes of a refused file are not checked.
    for (const TBadFile& f : kFiles) {
        SCOPED_TRACE(f.Error);
        EXPECT_EQ(Recording::Decode(f.Bytes).Error, f.Error);
    }
}

// Each test gets its own temporary folder and a fresh form.
class RecordingSession : public ScreensTest {
protected:
    TTempFolder Folder{"recording"};
    TForm1 Form;

    // Types each character as a key-down followed by a key-up, with one Pass after each character.
    void TypeKeys(const std::string& keys) {
        for (char c : keys) {
            uint16_t key = static_cast<uint16_t>(c);
            Form.FormKeyDown(key);
            // Sets key again so FormKeyUp gets the character, whatever FormKeyDown left in key.
            key = static_cast<uint16_t>(c);
            Form.FormKeyUp(key);
            Pass();
        }
    }
};

TEST_F(RecordingSession, APasswordTypedWhileRecordingIsWrittenAsStandInsAndStillTyped) {
    OpenLoginWindow();
    const std::string path = Folder.Path() + "/session.trec";
    // Recording starts after the login window is open, so only the clicks and typing below go into
    // the file.
    ASSERT_TRUE(Recording::StartRecording(path));
    ClickOn(LoginWindows.StdLoginAccountEdit);
    Pass();
    TypeKeys("ANNA");
    ClickOn(LoginWindows.StdLoginPasswordEdit);
    Pass();
    TypeKeys("SECRET42");
    Recording::StopRecording();
    // The edits hold lower case although upper-case key codes were typed.
    EXPECT_EQ(LoginWindows.StdLoginAccountEdit->Text, "anna");
    EXPECT_EQ(LoginWindows.StdLoginPasswordEdit->Text, "secret42") << "the player's typing is unchanged";

    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const Recording::TDecoded d = Recording::Decode(bytes);
    ASSERT_TRUE(d.Error.empty()) << d.Error;
    // After StopRecording the file ends exactly on a record boundary.
    EXPECT_EQ(d.CutBytes, 0u);
    std::string pressed;
    // Only key-down records count; key-ups and other kinds are skipped.
    for (const TRecord& r : d.Records)
        if (r.Kind == TKind::Key && r.Down) pressed += static_cast<char>(r.Key);
    // The four account letters are kept; each of the eight password keys was written as 'X', so
    // the count still matches what was typed.
    EXPECT_EQ(pressed, "ANNAXXXXXXXX");
}

}  // namespace
