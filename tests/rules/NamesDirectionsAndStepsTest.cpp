// The login texts' rules, the steps of the four directions and what blocks a step, as both programs
// apply them.

#include "rules/Directions.h"
#include "rules/Names.h"
#include "rules/Walking.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Each rule gets texts at and just past its bounds: accounts 3 to 15 without the digit, passwords
// 4 to 15 without a space, full names 1 to 30, locations up to 15, e-mails of six or more with "@"
// and a dot, character names 4 to 13 without a space.
TEST(NameRules, EachFieldTakesItsLengthsAndCharacters) {
    struct Case {
        const char* Rule;
        // A std::function lets one table hold every rule that takes a string and returns bool.
        std::function<bool(const std::string&)> Check;
        std::string Text;
        bool Valid;
    };
    const Case kCases[] = {
        {"account", Rules::IsValidAccountName, "Ann", true},
        {"account", Rules::IsValidAccountName, "An", false},
        {"account", Rules::IsValidAccountName, std::string(15, 'a'), true},
        {"account", Rules::IsValidAccountName, std::string(16, 'a'), false},
        {"account", Rules::IsValidAccountName, "Ann1", false},
        {"password", Rules::IsValidPassword, "ab12", true},
        {"password", Rules::IsValidPassword, "ab1", false},
        {"password", Rules::IsValidPassword, std::string(16, '1'), false},
        {"password", Rules::IsValidPassword, "ab 12", false},
        {"full name", Rules::IsValidFullName, "Ann Bell", true},
        {"full name", Rules::IsValidFullName, "", false},
        {"full name", Rules::IsValidFullName, std::string(31, 'a'), false},
        {"location", Rules::IsValidLocation, "Harbour Town", true},
        {"location", Rules::IsValidLocation, std::string(16, 'a'), false},
        {"e-mail", Rules::IsValidEmail, "a@b.co", true},
        {"e-mail", Rules::IsValidEmail, "a@b.c", false},  // five characters
        {"e-mail", Rules::IsValidEmail, "ann.example.org", false},
        {"e-mail", Rules::IsValidEmail, "ann@example", false},
        {"character", Rules::IsValidCharacterName, "Dora", true},
        {"character", Rules::IsValidCharacterName, "Dor", false},
        {"character", Rules::IsValidCharacterName, std::string(13, 'a'), true},
        {"character", Rules::IsValidCharacterName, std::string(14, 'a'), false},
        {"character", Rules::IsValidCharacterName, "Do ra", false},
    };
    // The failure message names the rule and quotes the text.
    for (const Case& c : kCases) EXPECT_EQ(c.Check(c.Text), c.Valid) << c.Rule << " '" << c.Text << "'";
    // CanonicalName capitalises the first letter and lowers the rest; LowerName lowers every
    // letter.
    EXPECT_EQ(Rules::CanonicalName("dORA"), "Dora");
    EXPECT_EQ(Rules::LowerName("DoRa"), "dora");
}

// Directions 1 to 4 step one tile: 1 to x + 1, 2 to y − 1, 3 to y + 1, 4 to x − 1; 0 and 5 give no
// step.
TEST(DirectionRule, EachDirectionStepsOneTileAndOthersStay) {
    // direction   dx  dy
    const int kSteps[][3] = {{1, 1, 0}, {2, 0, -1}, {3, 0, 1}, {4, -1, 0}, {0, 0, 0}, {5, 0, 0}};
    for (const auto& s : kSteps) {
        const Rules::TStep step = Rules::StepOf(s[0]);
        EXPECT_EQ(step.Dx, s[1]) << s[0];
        EXPECT_EQ(step.Dy, s[2]) << s[0];
        int x = 0, y = 0;
        // Neighbour writes the stepped position into x and y: from (10, 20), direction 2 gives
        // (10, 19).
        Rules::Neighbour(10, 20, s[0], x, y);
        EXPECT_EQ(x, 10 + s[1]) << s[0];
        EXPECT_EQ(y, 20 + s[2]) << s[0];
    }
}

// The content tables mark what stands in a step's way: the two barricades, and every creature
// but the butterfly.
TEST(WalkingRule, TheContentSaysWhatBlocksAStep) {
    // item   blocks
    const std::pair<int, bool> kItems[] = {{614, true}, {615, true}, {613, false}, {0, false},
                                           {52, false}, {-1, false}, {715, false}};
    // Only items 614 and 615 block; neighbours 613 and 715, 0, 52 and −1 do not.
    for (auto [item, blocks] : kItems) EXPECT_EQ(Rules::ItemBlocksWalking(item), blocks) << item;
    // kind   blocks
    const std::pair<int, bool> kKinds[] = {{189, false}, {0, true}, {188, true}, {216, true}, {-1, true}, {217, true}};
    // Kind 189 is the only one that lets a step through; 0, 188, 216, 217 and even −1 block.
    for (auto [kind, blocks] : kKinds) EXPECT_EQ(Rules::KindBlocksWalking(kind), blocks) << kind;
}

}  // namespace
