/*
 * Tests the chat log: how ChatLogLine formats a line for each channel, and how OpenChatLog,
 * LogChat and CloseChatLog write to chatlog.txt in the program folder. The fixture points the
 * program folder at a temporary folder and switches the setting on; teardown closes the log and
 * resets the settings, so a log opened by one test is never left open for the next.
 */
#include <gtest/gtest.h>

#include <regex>

#include "client/runtime/ChatLog.h"
#include "client/runtime/ProgramFolder.h"
#include "client/runtime/Settings.h"
#include "support/TempFolder.h"

namespace {

class ChatLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProgramFolder = Folder.Path();
        ChatLogEnabled = 1;
    }
    void TearDown() override {
        CloseChatLog();
        ResetSettings();
    }
    TTempFolder Folder{"chatlog"};
};

// Channel 5 leaves out the speaker even when one is given, other channels put two spaces between
// speaker and text, and channels 8 and -1 give an empty string; a line break or DEL byte in
// speaker or text becomes a space, so "Bo\r\nbby" turns into "Bo  bby".
TEST(ChatLogLineTest, SystemLinesHaveNoSpeakerOtherChannelsTwoSpacesAfterIt) {
    const std::string stamp = "07.03.2026 09:05:01";
    // channel  speaker  text          bytes
    const struct {
        int Channel;
        const char* Speaker;
        const char* Text;
        const char* Line;
    } kCases[] = {
        {5, "", "Login with Annabel", "07.03.2026 09:05:01 [SYS] Login with Annabel\r\n"},
        {5, "Server", "hi", "07.03.2026 09:05:01 [SYS] hi\r\n"},
        {2, "Annabel", "hello", "07.03.2026 09:05:01 [LOC] Annabel  hello\r\n"},
        {0, "Bo", "x", "07.03.2026 09:05:01 [GLD] Bo  x\r\n"},
        {7, "Annabel", "->Bobby hi", "07.03.2026 09:05:01 [WHO] Annabel  ->Bobby hi\r\n"},
        {6, "Bobby", "hey", "07.03.2026 09:05:01 [WHI] Bobby  hey\r\n"},
        // A name or text from the server cannot start a line of its own.
        {6, "Bo\r\nbby", "a\nb\x7f", "07.03.2026 09:05:01 [WHI] Bo  bby  a b \r\n"},
        {8, "x", "y", ""},
        {-1, "x", "y", ""},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(ChatLogLine(stamp, c.Channel, c.Speaker, c.Text), c.Line) << c.Channel << " " << c.Text;
}

TEST_F(ChatLogTest, LinesAreOnDiskAsSoonAsTheyAreLogged) {
    OpenChatLog();
    ASSERT_NE(ChatLog, nullptr);
    LogChat(kLogLocal, "Annabel", "hello");
    // Still open: nothing waits in a buffer.
    const std::string text = Folder.Read("chatlog.txt");
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d \[LOC\] Annabel  hello\r\n)")))
        << text;
}

TEST_F(ChatLogTest, NothingIsWrittenWhileTheSettingIsOffOrWithoutAFile) {
    ChatLogEnabled = 0;
    OpenChatLog();
    LogChat(kLogSystem, "", "quiet");
    // With the setting off, OpenChatLog leaves nothing to write to, so LogChat writes nothing.
    EXPECT_EQ(Folder.Read("chatlog.txt"), "");
    CloseChatLog();
    ChatLogEnabled = 1;
    LogChat(kLogSystem, "", "no file");  // no log open: nothing happens
    EXPECT_EQ(Folder.Read("chatlog.txt"), "");
}

TEST_F(ChatLogTest, TwoClientsInOneFolderKeepEachOthersLines) {
    Folder.Write("chatlog.txt", "earlier\r\n");
    // Two open handles on one file each append after whatever is there: the earlier text stays,
    // and lines land in call order.
    TChatLogFile first(Folder / "chatlog.txt"), second(Folder / "chatlog.txt");
    ASSERT_TRUE(first.Append("a1\r\n"));
    ASSERT_TRUE(second.Append("b1\r\n"));
    ASSERT_TRUE(first.Append("a2\r\n"));
    EXPECT_EQ(Folder.Read("chatlog.txt"), "earlier\r\na1\r\nb1\r\na2\r\n");
}

TEST_F(ChatLogTest, AFolderThatCannotHoldTheFileLeavesNoLog) {
    ProgramFolder = Folder / "missing";
    // The folder doesn't exist, so opening fails and ChatLog stays null; the LogChat after it must
    // then do nothing.
    OpenChatLog();
    EXPECT_EQ(ChatLog, nullptr);
    LogChat(kLogSystem, "", "nowhere");
}

}  // namespace
