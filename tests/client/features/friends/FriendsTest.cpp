// The friend and ignore lists: the cache file and its checksums, the rows' order, and the lists in
// the game against the scripted server: the buttons' requests, 38 and 39, adding and removing names
// through the window and their answers.

#include <filesystem>
#include <fstream>

#include "client/features/friends/Friends.h"
#include "client/hud/GameScreenParts.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_InputBox.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_ModalHandler.h"
#include "client/ui/Tarn_NoticeWindow.h"
#include "client/ui/Tarn_ScrollBar.h"
#include "client/world/WorldRenderer.h"
#include "library/Crc32.h"
#include "mapdata/MapCacheFile.h"
#include "support/GoldenImage.h"
#include "support/InGameFixture.h"
#include "support/TempFolder.h"

using namespace friends;
using namespace ingametest;

namespace {

namespace C = Protocol::Client;

// CRC-32 of a string's bytes, used to build the expected checksums. For example, Crc("bobalicecy")
// is the checksum of the list Bob, Alice, Cy.
uint32_t Crc(const std::string& text) { return Crc32(text.data(), text.size()); }

// Fills the names, owner and kind, then calls Recompute so that derived fields match the names
// before the list is saved or compared.
Tarn_CacheFIL List(const std::string& owner, TListKind kind, std::vector<std::string> names) {
    Tarn_CacheFIL list{std::move(names), 0, owner, kind};
    list.Recompute();
    return list;
}

// The row names in display order, for checking order without the online flag and cache index.
std::vector<std::string> Names(const std::vector<Tarn_FL_Friend>& rows) {
    std::vector<std::string> names;
    for (const Tarn_FL_Friend& row : rows) names.push_back(row.Name);
    return names;
}

}  // namespace

TEST(ListChecksum, IsTheCrcOfTheLowerCasedNamesInOrder) {
    // An empty list checksums to 0, the value sent when no list is cached.
    EXPECT_EQ(ListChecksum({}), 0u);
    // Case does not change the checksum, because names are lower-cased before hashing.
    EXPECT_EQ(ListChecksum({"bOB"}), ListChecksum({"Bob"}));
    // Names are joined without a separator, so Bob, Alice, Cy hashes as the single string
    // "bobalicecy".
    EXPECT_EQ(ListChecksum({"Bob", "Alice", "Cy"}), Crc("bobalicecy"));
    // Order is part of the checksum, so the same names in another order give another value.
    EXPECT_NE(ListChecksum({"Alice", "Bob"}), ListChecksum({"Bob", "Alice"}));
}

TEST(FriendCacheFile, KeepsEveryListThroughAWriteAndARead) {
    TTempFolder folder("filcache");
    const std::string path = folder.Path() + "/filcache.dat";
    Tarn_FIL_Cache cache;
    cache.Lists.push_back(std::make_unique<Tarn_CacheFIL>(List("Annabel", TListKind::Friends, {"Bob", "Alice"})));
    cache.Lists.push_back(std::make_unique<Tarn_CacheFIL>(List("Bruno", TListKind::Ignored, {"Quentinstarkey"})));
    cache.Lists.push_back(std::make_unique<Tarn_CacheFIL>(List("Annabel", TListKind::Ignored, {})));
    // A successful Save leaves no file at path + ".new" beside the cache.
    ASSERT_TRUE(cache.Save(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));

    Tarn_FIL_Cache read;
    ASSERT_TRUE(read.Load(path));
    ASSERT_EQ(read.Lists.size(), 3u);
    // Each list reads back equal to the one written, in the same position.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(*read.Lists[i], *cache.Lists[i]) << i;
    // Owners are found whatever their case; kinds are apart.
    EXPECT_EQ(read.Find("ANNABEL", TListKind::Friends), read.Lists[0].get());
    EXPECT_EQ(read.Find("bruno", TListKind::Ignored), read.Lists[1].get());
    EXPECT_EQ(read.Find("bruno", TListKind::Friends), nullptr);
}

TEST(FriendCacheFile, IsObscuredWithTheCacheKeystream) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(SerializeFriendCache({List("Al", TListKind::Ignored, {"Bo"})}, bytes));
    // Serialising obscures the bytes. RestoreCacheBytes undoes that, so the result can be compared
    // with the plain layout built below.
    RestoreCacheBytes(bytes);
    // count 1 | names 1 | owner length 2, "Al" | kind 1 | name length 2, "Bo" | pad
    TBitStream plain;
    // Lists and names are counted in 16 bits. Owner and name lengths take 4 bits and characters 8
    // bits each, and the kind takes 1 bit (Ignored is 1). Here 16+16+4+16+1+4+16 = 73 bits pad to
    // 80, ten bytes.
    plain.WriteBits(1, 16);
    plain.WriteBits(1, 16);
    plain.WriteBits(2, 4);
    plain.WriteBits('A', 8);
    plain.WriteBits('l', 8);
    plain.WriteBits(1, 1);
    plain.WriteBits(2, 4);
    plain.WriteBits('B', 8);
    plain.WriteBits('o', 8);
    plain.PadToByte();
    EXPECT_EQ(bytes, plain.ReadAll());
}

TEST(FriendCacheFile, DiscardsADamagedFileWhole) {
    std::vector<uint8_t> good;
    ASSERT_TRUE(SerializeFriendCache(
        {List("Annabel", TListKind::Friends, {"Bob", "Alice"}), List("Bruno", TListKind::Friends, {"Cyrus"})}, good));
    std::vector<Tarn_CacheFIL> lists;
    // The intact bytes parse to both lists without error.
    EXPECT_EQ(ParseFriendCache(good, lists), FriendCacheFileError::None);
    EXPECT_EQ(lists.size(), 2u);

    // The keystream follows the length, so a cut or lengthened file restores to other bytes:
    // cut and padded copies of the plain content are obscured afresh.
    std::vector<uint8_t> plain = good;
    // plain now holds the unobscured content, from which the damaged copies are made.
    RestoreCacheBytes(plain);
    auto obscured = [](std::vector<uint8_t> bytes) {
        ObscureCacheBytes(bytes);
        return bytes;
    };
    // One copy has three bytes cut off and the other has a zero byte appended. Each is obscured
    // afresh at its own length, so only the content, not the keystream, is wrong.
    std::vector<uint8_t> cut(plain.begin(), plain.end() - 3);
    std::vector<uint8_t> longer = plain;
    longer.push_back(0);
    for (const auto& damaged : {obscured(cut), obscured(longer)}) {
        // Either damage rejects the whole file and leaves lists empty, so no list parsed before
        // the fault is kept.
        EXPECT_EQ(ParseFriendCache(damaged, lists), FriendCacheFileError::Damaged);
        EXPECT_TRUE(lists.empty());
    }
    // No bytes at all is not an error: an empty file parses as no lists.
    EXPECT_EQ(ParseFriendCache({}, lists), FriendCacheFileError::None);
}

TEST(FriendCacheFile, RefusesNamesTheFileCannotHold) {
    std::vector<uint8_t> bytes;
    // The 4-bit length fields cap names at 15 characters. A name of 16 makes SerializeFriendCache
    // return false, and so does an owner of 16.
    EXPECT_TRUE(SerializeFriendCache({List("Annabel", TListKind::Friends, {std::string(15, 'a')})}, bytes));
    EXPECT_FALSE(SerializeFriendCache({List("Annabel", TListKind::Friends, {std::string(16, 'a')})}, bytes));
    EXPECT_FALSE(SerializeFriendCache({List(std::string(16, 'A'), TListKind::Friends, {})}, bytes));
}

TEST(FriendRows, OnlineFirstThenByNameByteWiseAndStable) {
    // Each row is {name, online, cache index}. "Al" precedes "alice" because the comparison is
    // byte-wise ('A' is 65, 'a' is 97). Offline "Bob" comes last despite 'B' being below 'a'.
    std::vector<Tarn_FL_Friend> rows{{"Bob", false, 0}, {"alice", true, 1}, {"Al", true, 2}};
    SortFriends(rows);
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"Al", "alice", "Bob"}));

    // equal names keep their order; a prefix goes first
    rows = {{"Cy", false, 0}, {"Cy", false, 1}, {"Cyrus", false, 2}, {"C", false, 3}};
    SortFriends(rows);
    EXPECT_EQ(rows,
              (std::vector<Tarn_FL_Friend>{{"C", false, 3}, {"Cy", false, 0}, {"Cy", false, 1}, {"Cyrus", false, 2}}));
}

TEST(FriendRows, ANewRowGoesBeforeTheFirstGreaterNameOfItsGroup) {
    // Online Al and Dan come first, then offline Bob and Eve. A new row goes before the first
    // greater name within its own group only.
    const std::vector<Tarn_FL_Friend> rows{{"Al", true, 0}, {"Dan", true, 1}, {"Bob", false, 2}, {"Eve", false, 3}};
    // name    online  position
    const std::tuple<const char*, bool, size_t> kCases[] = {
        {"Cid", true, 1}, {"Zed", true, 2}, {"Aa", true, 0}, {"Cid", false, 3}, {"Zed", false, 4}, {"Al", false, 2},
    };
    // Online Cid goes between Al and Dan (1), online Zed just before the offline group (2), and Aa
    // at 0. Offline Cid goes between Bob and Eve (3), offline Zed at the end (4), and offline Al
    // before Bob (2).
    for (const auto& [name, online, position] : kCases)
        EXPECT_EQ(InsertPosition(rows, {name, online, 9}), position) << name << online;
}

TEST(FriendRows, ARemovalDropsTheRowOfThatCacheIndexAndLowersTheIndicesAboveIt) {
    // The cache holds Dan, Al, Cid, Bob; the window shows them sorted.
    std::vector<Tarn_FL_Friend> rows{{"Al", true, 1}, {"Cid", true, 2}, {"Bob", false, 3}, {"Dan", false, 0}};
    // Dropping index 1 removes Al. Cid falls from 2 to 1 and Bob from 3 to 2, while Dan at 0 is
    // untouched.
    ASSERT_TRUE(RemoveCacheIndex(rows, 1));  // Al
    EXPECT_EQ(rows, (std::vector<Tarn_FL_Friend>{{"Cid", true, 1}, {"Bob", false, 2}, {"Dan", false, 0}}));
    ASSERT_TRUE(RemoveCacheIndex(rows, 2));  // then Bob, at his new index
    EXPECT_EQ(rows, (std::vector<Tarn_FL_Friend>{{"Cid", true, 1}, {"Dan", false, 0}}));
    // After two removals no row has cache index 2, so the call reports false.
    EXPECT_FALSE(RemoveCacheIndex(rows, 2));
}

namespace {

// Fixture that loads only the friends feature, with an empty cache file in place before the
// startup step and before the game is entered.
class FriendsTest : public InGameTest {
protected:
    std::vector<const TClientModule*> Features() const override { return {&FriendsFeature}; }

    void SetUp() override {
        InGameTest::SetUp();
        // The empty file exists before the friend-cache startup step runs, so that step starts
        // from a cache with no lists.
        std::ofstream(Folder / "filcache.dat").close();
        RunStartupHooks(TStartupStep::FriendCache);
        EnterPlaying();
    }

    std::string CachePath() const { return Folder / "filcache.dat"; }
    /// The file as another start would read it.
    Tarn_FIL_Cache FileCache() const {
        Tarn_FIL_Cache cache;
        cache.Load(CachePath());
        return cache;
    }

    /// The server's full answer and the online states: the window opens.
    void Open(uint8_t kind, const std::vector<std::string>& names, const std::vector<bool>& online) {
        // kChanged marks a full list carrying its names. The online states follow with cached
        // sizes in which only the shown kind's count is set, to the number of names.
        Server.Send(Server::FriendOrIgnoreList{kind, Server::FriendOrIgnoreList::kChanged, names});
        Server::CachedListSizes sizes;
        (kind == Protocol::kFriendList ? sizes.Friends : sizes.Ignored) = static_cast<uint32_t>(names.size());
        Server.Send(Server::ListWithOnlineStates{kind, online}, sizes);
        // The wait ends once the window has one row per name. Received is then cleared, so later
        // checks see only requests the test itself causes.
        ASSERT_TRUE(RunUntil([&] { return FriendListWindow && FriendListWindow->FriendList.size() == names.size(); }));
        Server.Received.clear();
    }
    void RightPressRow(int row) {
        // Rows start 48 below the frame's top and are 16 tall. The press lands 5 into the row and
        // 40 right of the frame's edge, with the other mouse button. For example, row 1 is at top
        // + 48 + 16 + 5 = top + 69.
        const int x = static_cast<int>(FriendListWindow->Frame->X()) + 40;
        const int y = static_cast<int>(FriendListWindow->Frame->Y()) + 48 + 16 * row + 5;
        Click(x, y, Input::kOtherButton);
        Settle();
    }
    void Answer(uint8_t action, Server::FriendListChange result, bool online = false) {
        Server.Send(Server::FriendListChangeAnswer{Protocol::kFriendList, action, result, online});
        Settle();
    }
    Tarn_InputBox* AddBox() const {
        // Searches from the last control back, so the most recently added input box is found
        // first.
        for (int i = ControlList.Count() - 1; i >= 0; --i)
            if (auto* box = dynamic_cast<Tarn_InputBox*>(ControlList.Items(i))) return box;
        return nullptr;
    }
    void Add(const std::string& typed) {
        // Opens the add box through the window's Add button, sets the edit's text directly and
        // confirms with OK.
        ClickOn(FriendListWindow->AddButton);
        Settle();
        Tarn_InputBox* box = AddBox();
        ASSERT_NE(box, nullptr);
        box->Edit->Text = typed;
        ClickOn(box->OkButton);
        Settle();
    }
    static std::vector<std::string> Shown() {
        std::vector<std::string> shown;
        for (const Tarn_TextLabel* row : FriendListWindow->RowLabels) shown.push_back(row->Text);
        return shown;
    }
};

}  // namespace

TEST_F(FriendsTest, TheButtonsAskWithTheCachedChecksumAndAFullAnswerIsCachedAndWritten) {
    // With no list cached, the request carries checksum 0.
    ListRequested.Emit(Protocol::kFriendList);
    Settle();
    ASSERT_EQ(AllSent<C::ShowFriendOrIgnoreList>().size(), 1u);
    EXPECT_EQ(LastSent<C::ShowFriendOrIgnoreList>(), (C::ShowFriendOrIgnoreList{Protocol::kFriendList, 0}));

    Open(Protocol::kFriendList, {"Bob", "Alice"}, {false, true});
    // The title holds the owner's name and the row count in brackets.
    EXPECT_EQ(FriendListWindow->TitleLabel->Text, "Annabel's Friend List [2]");
    EXPECT_TRUE(FriendListWindow->IsFriendList);
    // The full answer has already been written to the file, in the order the server sent.
    Tarn_FIL_Cache file = FileCache();
    ASSERT_NE(file.Find("Annabel", TListKind::Friends), nullptr);
    EXPECT_EQ(file.Find("Annabel", TListKind::Friends)->CharNameList, (std::vector<std::string>{"Bob", "Alice"}));

    // After cancelling, a friend request carries the checksum of the now cached Bob, Alice. The
    // ignore list is still uncached, so its request carries 0.
    ClickOn(FriendListWindow->CancelButton);
    ListRequested.Emit(Protocol::kFriendList);
    ListRequested.Emit(Protocol::kIgnoreList);
    Settle();
    const auto sent = AllSent<C::ShowFriendOrIgnoreList>();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].Checksum, Crc("bobalice"));
    EXPECT_EQ(sent[1], (C::ShowFriendOrIgnoreList{Protocol::kIgnoreList, 0}));

    // An unchanged list creates an empty cached list when there is none, without writing it.
    Server.Send(Server::FriendOrIgnoreList{Protocol::kIgnoreList, 0, {}});
    Settle();
    EXPECT_NE(OwnList(Protocol::kIgnoreList), nullptr);
    EXPECT_EQ(FileCache().Find("Annabel", TListKind::Ignored), nullptr);
}

TEST_F(FriendsTest, TheWindowShowsTwelveRowsOnlineFirstAndScrollsThePastTwelve) {
    // Twelve names fill the window exactly, so the scroll bar's maximum is 0; thirteen make it 1.
    // The second Open replaces the first window.
    for (const size_t count : {size_t{12}, size_t{13}}) {
        std::vector<std::string> names;
        std::vector<bool> online;
        for (size_t i = 0; i < count; ++i) {
            // Names are "Name" plus one letter counting down, so they arrive in reverse order.
            // Every third one, starting with the first, is online.
            names.push_back(std::string("Name") + static_cast<char>('a' + (count - 1 - i)));
            online.push_back(i % 3 == 0);
        }
        Open(Protocol::kIgnoreList, names, online);
        EXPECT_FALSE(FriendListWindow->IsFriendList);
        EXPECT_EQ(FriendListWindow->TitleLabel->Text, "Annabel's Ignore List [" + std::to_string(count) + "]");
        EXPECT_EQ(FriendListWindow->ScrollBar->Max, count == 12 ? 0 : 1) << count;
        const auto& rows = FriendListWindow->FriendList;
        // Each row is online before offline (true > false), or in the same group with a strictly
        // greater name than the row before.
        for (size_t i = 1; i < rows.size(); ++i)
            EXPECT_TRUE(rows[i - 1].Online > rows[i].Online ||
                        (rows[i - 1].Online == rows[i].Online && rows[i - 1].Name < rows[i].Name));
        for (size_t i = 0; i < Tarn_FriendListWindow::kRows; ++i) {
            EXPECT_EQ(FriendListWindow->RowLabels[i]->Text, rows[i].Name);
            // Offline rows are drawn with transparency 80 and online rows with 0.
            EXPECT_EQ(FriendListWindow->RowLabels[i]->Transparency, rows[i].Online ? 0 : 80);
        }
    }
    // The 13-entry list replaced the 12-entry one: one window.
    int windows = 0;
    for (int i = 0; i < ControlList.Count(); ++i)
        windows += dynamic_cast<Tarn_FriendListWindow*>(ControlList.Items(i)) != nullptr;
    EXPECT_EQ(windows, 1);
    // At scroll position 1 the last label shows the thirteenth row.
    FriendListWindow->ScrollBar->SetPosition(1);
    EXPECT_EQ(FriendListWindow->RowLabels[11]->Text, FriendListWindow->FriendList[12].Name);
}

TEST_F(FriendsTest, TwoRemovalsInARowKeepCacheAndRowsTogether) {
    // cache order Dan, Al, Cid, Bob; shown Al, Cid (online), Bob, Dan
    Open(Protocol::kFriendList, {"Dan", "Al", "Cid", "Bob"}, {false, true, true, false});
    ASSERT_EQ(Shown()[0], "Al");

    RightPressRow(0);  // Al, cache index 1
    auto sent = AllSent<C::ChangeFriendOrIgnoreList>();
    ASSERT_EQ(sent.size(), 1u);
    // The request carries the checksum of the cache order and Al's cache index 1, not his row
    // position 0. The add flag is false and the name is empty.
    EXPECT_EQ(sent[0], (C::ChangeFriendOrIgnoreList{Protocol::kFriendList, Crc("danalcidbob"), false, {}, 1}));
    // A second press before the answer sends nothing, because only one change waits at a time.
    RightPressRow(1);  // still waiting: nothing more goes out
    EXPECT_EQ(AllSent<C::ChangeFriendOrIgnoreList>().size(), 1u);
    // The Done answer drops Al from the cache, re-sorts the rows and lowers the count in the title
    // to 3.
    Answer(Server::FriendListChangeAnswer::kRemove, Server::FriendListChange::Done);
    EXPECT_EQ(OwnList(Protocol::kFriendList)->CharNameList, (std::vector<std::string>{"Dan", "Cid", "Bob"}));
    EXPECT_EQ(Shown()[0], "Cid");
    EXPECT_EQ(FriendListWindow->TitleLabel->Text, "Annabel's Friend List [3]");

    Server.Received.clear();
    // Row 1 is now Bob, whose cache index fell from 3 to 2. The checksum is that of Dan, Cid, Bob.
    RightPressRow(1);  // Bob, now cache index 2
    sent = AllSent<C::ChangeFriendOrIgnoreList>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (C::ChangeFriendOrIgnoreList{Protocol::kFriendList, Crc("dancidbob"), false, {}, 2}));
    Answer(Server::FriendListChangeAnswer::kRemove, Server::FriendListChange::Done);
    EXPECT_EQ(OwnList(Protocol::kFriendList)->CharNameList, (std::vector<std::string>{"Dan", "Cid"}));
    // The second removal reaches the file as well as the list in memory.
    EXPECT_EQ(FileCache().Find("Annabel", TListKind::Friends)->CharNameList, (std::vector<std::string>{"Dan", "Cid"}));
    EXPECT_EQ(Names(FriendListWindow->FriendList), (std::vector<std::string>{"Cid", "Dan"}));

    // A refused removal changes nothing and says so.
    Server.Received.clear();
    RightPressRow(0);
    // NoSuchPlayer leaves both names in place and shows the notice below.
    Answer(Server::FriendListChangeAnswer::kRemove, Server::FriendListChange::NoSuchPlayer);
    ASSERT_NE(TopNotice(), nullptr);
    EXPECT_EQ(NoticeText(TopNotice()), "Couldn't delete the specified player.");
    EXPECT_EQ(OwnList(Protocol::kFriendList)->CharNameList.size(), 2u);
}

TEST_F(FriendsTest, AnAddedNameIsNormalisedCachedAndInsertedAmongTheOnline) {
    Open(Protocol::kFriendList, {"Dan", "Al"}, {true, false});
    Add("bOBBY");
    auto sent = AllSent<C::ChangeFriendOrIgnoreList>();
    ASSERT_EQ(sent.size(), 1u);
    // The name encoding reads back with only its first letter upper case.
    EXPECT_EQ(sent[0], (C::ChangeFriendOrIgnoreList{Protocol::kFriendList, Crc("danal"), true, "Bobby", 0}));
    // The box stays open while the request waits, so a refused name can be retried.
    ASSERT_NE(AddBox(), nullptr);  // open until the answer
    // A Done answer with online true closes the box and appends Bobby to the cache at index 2. The
    // checksum is recomputed over "danalbobby".
    Answer(Server::FriendListChangeAnswer::kAdd, Server::FriendListChange::Done, true);
    EXPECT_EQ(AddBox(), nullptr);
    EXPECT_EQ(OwnList(Protocol::kFriendList)->CharNameList, (std::vector<std::string>{"Dan", "Al", "Bobby"}));
    EXPECT_EQ(OwnList(Protocol::kFriendList)->Checksum, Crc("danalbobby"));
    EXPECT_EQ(FileCache().Find("Annabel", TListKind::Friends)->CharNameList.back(), "Bobby");
    // Bobby is placed first because he sorts before Dan among the online rows. Al, offline, stays
    // last.
    EXPECT_EQ(FriendListWindow->FriendList,
              (std::vector<Tarn_FL_Friend>{{"Bobby", true, 2}, {"Dan", true, 0}, {"Al", false, 1}}));
    EXPECT_EQ(FriendListWindow->TitleLabel->Text, "Annabel's Friend List [3]");
}

TEST_F(FriendsTest, AddsTheServerRefusesOrTooShortShowTheirNotices) {
    Open(Protocol::kFriendList, {"Dan"}, {true});
    // Three letters fail the client's four-letter minimum, so nothing is sent and a notice appears
    // instead.
    Add("Bob");
    EXPECT_TRUE(AllSent<C::ChangeFriendOrIgnoreList>().empty());
    ASSERT_NE(TopNotice(), nullptr);
    EXPECT_EQ(NoticeText(TopNotice()), "A character name must be\nat least 4 characters long.");
    CloseNotice();
    // The box survives the notice and is deleted by hand, so the next Add opens a fresh one.
    delete AddBox();

    // result  text
    const std::pair<Server::FriendListChange, const char*> kCases[] = {
        {Server::FriendListChange::NoSuchPlayer, "This player doesn't exist."},
        {Server::FriendListChange::AlreadyListed, "You already added this player."},
        {Server::FriendListChange::Refused, "You can't add this player."},
    };
    for (const auto& [result, text] : kCases) {
        Server.Received.clear();
        Add("Quentin");
        EXPECT_EQ(AllSent<C::ChangeFriendOrIgnoreList>().size(), 1u);
        // An answer of the other action does not end the wait.
        Answer(Server::FriendListChangeAnswer::kRemove, Server::FriendListChange::Done);
        EXPECT_EQ(TopNotice(), nullptr);
        Answer(Server::FriendListChangeAnswer::kAdd, result);
        ASSERT_NE(TopNotice(), nullptr) << text;
        EXPECT_EQ(NoticeText(TopNotice()), text);
        CloseNotice();
        delete AddBox();
        Settle();
    }
    // None of the refused adds changed the cached list.
    EXPECT_EQ(OwnList(Protocol::kFriendList)->CharNameList, std::vector<std::string>{"Dan"});
}

TEST_F(FriendsTest, OnlineStatesWithoutACachedListOpenNothing) {
    // Online states for a friend list that was never cached open no window.
    Server.Send(Server::ListWithOnlineStates{Protocol::kFriendList, {}}, Server::CachedListSizes{});
    Settle();
    EXPECT_EQ(FriendListWindow, nullptr);
}

TEST_F(FriendsTest, ALostConnectionClosesTheWindowTheBoxAndTheWait) {
    Open(Protocol::kFriendList, {"Dan", "Al"}, {true, false});
    Add("Quentin");
    // Losing the connection while an add waits ends the wait and removes both the window and the
    // box.
    Server.Send(Server::LostConnection{});
    Settle();
    EXPECT_EQ(FriendListWindow, nullptr);
    EXPECT_EQ(AddBox(), nullptr);
    EXPECT_FALSE(RequestPending());
}

TEST_F(FriendsTest, FriendListOfThirteenGolden) {
    const std::vector<std::string> names{"Zora", "Bob", "Alice", "Morgana", "Quentin", "Cyrus", "Dan",
                                         "Eve",  "Al",  "Frida", "Gideon",  "Hilda",   "Ivo"};
    std::vector<bool> online;
    // Odd positions are online, so the sort reorders the given names.
    for (size_t i = 0; i < names.size(); ++i) online.push_back(i % 2 == 1);
    Open(Protocol::kFriendList, names, online);
    Screen->Clear();
    DrawGameWorld();
    DrawAll();
    // The crop starts 10 pixels left of and above the frame and spans 300 by 310.
    const int x = static_cast<int>(FriendListWindow->Frame->X()), y = static_cast<int>(FriendListWindow->Frame->Y());
    EXPECT_TRUE(
        golden::MatchesGolden(golden::Crop(golden::ScreenImage(), x - 10, y - 10, 300, 310), "friend-list", "friends"));
}
