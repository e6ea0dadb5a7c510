/*
 * Checks the bit layouts of the quest, naming, reputation, pet and marriage messages against field
 * lists built with Layout, AppendName and AppendText, then probes Decode with hand-built bodies.
 * Values with no meaning are refused. A count larger than the entries present keeps only the
 * entries read whole. A body ending before its lists is refused, while the largest counts over an
 * empty rest decode to empty lists.
 */
#include "protocol/player_service_messages.h"

#include "MessageTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Protocol;
using namespace ProtocolTest;

namespace {

TEST(QuestDialogueLayout, NumbersAndCountsAreEscalating) {
    Server::QuestDialogue m{Server::QuestDialogueAction::Open,
                            {(1u << 22) - 1, 7, 31, 30},
                            "Hi",
                            std::vector<std::string>(63, ""),
                            {"Yes", "No"}};
    // After the 4-bit action 0, each number escalates: (1 << 22) - 1 fills its 22 bits so a 30-bit
    // 0 follows, and 31 fills 5 bits so a 10-bit 0 follows. The values 7 and 30 fit their first
    // fields.
    std::vector<Field> f = {{0, 4}, {(1u << 22) - 1, 22}, {0, 30}, {7, 8}, {31, 5}, {0, 10}, {30, 5}};
    AppendText(f, "Hi", 8);
    // 63 lines fill the 6-bit count, so a 10-bit 0 follows; each empty line is then a lone 8-bit
    // length, and the two options take a 3-bit count.
    f.insert(f.end(), {{63, 6}, {0, 10}});
    for (int i = 0; i < 63; ++i) f.push_back({0, 8});
    f.push_back({2, 3});
    AppendText(f, "Yes", 8);
    AppendText(f, "No", 8);
    EXPECT_EQ(Body(m), Layout(f));

    // Close writes only its 4-bit action 1; the numbers, title and lists of this message are not
    // written.
    EXPECT_EQ(Body(Server::QuestDialogue{Server::QuestDialogueAction::Close, {}, "", {}, {}}), Layout({{1, 4}}));
}

TEST(PlayerServiceMessageLayout, RequestsAndAnswers) {
    // The four numbers take fixed widths of 30, 16, 8 and 8 bits, and the answer takes 8.
    EXPECT_EQ(Body(Client::QuestAnswer{{(1u << 30) - 1, 65535, 1, 2}, 3}),
              Layout({{(1u << 30) - 1, 30}, {65535, 16}, {1, 8}, {2, 8}, {3, 8}}));

    // Both renames start with a 4-bit 0, the only value Decode accepts there.
    std::vector<Field> rename = {{0, 4}};
    AppendName(rename, "Anna");
    EXPECT_EQ(Body(Client::NewCharacterName{"Anna"}), Layout(rename));
    std::vector<Field> pet = {{0, 4}};
    AppendText(pet, "Rex", 5);
    EXPECT_EQ(Body(Client::NewPetName{"Rex"}), Layout(pet));

    std::vector<Field> rating;
    AppendName(rating, "Charles");
    // Raise is written as 2 in a 2-bit field after the name.
    rating.push_back({2, 2});
    EXPECT_EQ(Body(Client::ReputationAdjustment{"Charles", Client::ReputationRating::Raise}), Layout(rating));

    // 15 pets fill the 4-bit count, so a 16-bit 0 follows, then the first-summoned bit and, for
    // each pet, an 8-bit value, the name, and 8-bit and 7-bit values.
    std::vector<Field> pets = {{15, 4}, {0, 16}, {1, 1}};
    Server::PetList list{true, std::vector<Server::PetList::Pet>(15, {216, "Rex", 9, 100})};
    for (int i = 0; i < 15; ++i) {
        pets.push_back({216, 8});
        AppendText(pets, "Rex", 5);
        pets.insert(pets.end(), {{9, 8}, {100, 7}});
    }
    EXPECT_EQ(Body(list), Layout(pets));

    std::vector<Field> married = {{0, 1}};
    AppendName(married, "Bob");
    EXPECT_EQ(Body(Server::MarriedOrDivorced{false, "Bob"}), Layout(married));
    // With the flag set the body is that one bit; with it clear the name follows.
    EXPECT_EQ(Body(Server::MarriedOrDivorced{true, ""}), Layout({{1, 1}}));
}

TEST(PlayerServiceMessages, ValuesWithoutAMeaningAreRefused) {
    // A leading 1 where renames carry 0, a pet field of 15, a rating of 3 and the actions 2 and 15
    // each have no meaning and fail.
    std::vector<Field> name = {{1, 4}};
    AppendName(name, "Anna");
    Client::NewCharacterName character;
    EXPECT_FALSE(Decode(Layout(name), character));

    std::vector<Field> pet = {{15, 4}};
    AppendText(pet, "Rex", 5);
    Client::NewPetName petName;
    EXPECT_FALSE(Decode(Layout(pet), petName));

    std::vector<Field> rating;
    AppendName(rating, "Anna");
    rating.push_back({3, 2});
    Client::ReputationAdjustment adjustment;
    EXPECT_FALSE(Decode(Layout(rating), adjustment));

    Server::QuestDialogue dialogue;
    for (uint32_t action : {2u, 15u}) EXPECT_FALSE(Decode(Layout({{action, 4}, {0, 60}}), dialogue)) << action;
}

TEST(PlayerServiceMessages, ACountBeyondTheBodyKeepsTheEntriesReadWhole) {
    // Counts of three over two entries written whole: the two stay, the third is dropped.
    using Progress = Server::QuestProgress;
    // A count of 3 fits the first count field; only two entries follow, each with every field
    // whole.
    std::vector<Field> progress = {{3, Progress::kCountBits1}};
    for (const char* name : {"Rats", "Eggs"}) {
        progress.push_back({1, Progress::kStateBits});
        AppendText(progress, name, Progress::kNameBits);
        AppendText(progress, "Go", Progress::kDescriptionBits);
        progress.push_back({2, Progress::kStepBits});
        AppendText(progress, "1/5", Progress::kProgressBits);
    }
    Progress quests;
    ASSERT_TRUE(Decode(Layout(progress), quests));
    ASSERT_EQ(quests.Quests.size(), 2u);
    EXPECT_EQ(quests.Quests[1].Name, "Eggs");
    EXPECT_EQ(quests.Quests[1].Progress, "1/5");

    // The first-summoned bit comes before the pets, so it is kept even though the third pet is
    // missing.
    std::vector<Field> pets = {{3, 4}, {1, 1}};
    for (const char* name : {"Rex", "Tom"}) {
        pets.push_back({130, 8});
        AppendText(pets, name, 5);
        pets.insert(pets.end(), {{2, 8}, {40, 7}});
    }
    Server::PetList list;
    ASSERT_TRUE(Decode(Layout(pets), list));
    ASSERT_EQ(list.Pets.size(), 2u);
    EXPECT_EQ(list.Pets[1].Name, "Tom");
    EXPECT_TRUE(list.FirstSummoned);

    // The dialogue: lines cut short leave no options; whole lines keep the options read whole.
    const std::vector<Field> head = {{0, 4}, {5, 22}, {7, 8}, {1, 5}, {2, 5}};
    // Three lines are counted but only two follow, so the body ends before any option count.
    std::vector<Field> shortLines = head;
    AppendText(shortLines, "Hi", 8);
    shortLines.push_back({3, 6});
    AppendText(shortLines, "One", 8);
    AppendText(shortLines, "Two", 8);
    // One whole line, then three options counted with only one present: the line and the whole
    // option are kept.
    std::vector<Field> shortOptions = head;
    AppendText(shortOptions, "Hi", 8);
    shortOptions.push_back({1, 6});
    AppendText(shortOptions, "One", 8);
    shortOptions.push_back({3, 3});
    AppendText(shortOptions, "Yes", 8);
    struct Case {
        std::vector<Field> Fields;
        std::vector<std::string> Lines, Options;
    } cases[] = {{shortLines, {"One", "Two"}, {}}, {shortOptions, {"One"}, {"Yes"}}};
    for (const Case& c : cases) {
        Server::QuestDialogue dialogue;
        ASSERT_TRUE(Decode(Layout(c.Fields), dialogue));
        EXPECT_EQ(dialogue.Numbers[0], 5u);
        EXPECT_EQ(dialogue.Title, "Hi");
        EXPECT_EQ(dialogue.Lines, c.Lines);
        EXPECT_EQ(dialogue.Options, c.Options);
    }
}

TEST(PlayerServiceMessages, AHeadCutShortOrAHugeCountOverNothingIsRefusedOrEmpty) {
    // The largest counts over an empty rest: nothing is allocated for them, nothing is kept.
    Server::QuestProgress progress;
    // 255 fills the 8-bit count and 65534 follows in 16 bits, yet nothing comes after them; Decode
    // still succeeds, with an empty list.
    ASSERT_TRUE(Decode(Layout({{255, 8}, {65534, 16}}), progress));
    EXPECT_TRUE(progress.Quests.empty());
    Server::PetList pets;
    ASSERT_TRUE(Decode(Layout({{15, 4}, {65534, 16}, {0, 1}}), pets));
    EXPECT_TRUE(pets.Pets.empty());
    // A body that ends inside what comes before the lists is no message.
    Server::QuestDialogue dialogue;
    // The body ends where the fifth head field (the second 5-bit value) would start.
    EXPECT_FALSE(Decode(Layout({{0, 4}, {0, 22}, {0, 8}, {0, 5}}), dialogue));
    // A pet count of 15 needs its 16-bit continuation, which is missing.
    EXPECT_FALSE(Decode(Layout({{15, 4}}), pets));
}

}  // namespace
