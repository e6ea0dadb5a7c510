// The chat's grammar as both programs read a text: its first character, and the server's own
// commands.

#include "rules/Chat.h"

#include <gtest/gtest.h>

namespace {

using Rules::TChatKind;

TEST(ChatRule, TheFirstCharacterChoosesTheTextsWay) {
    // text             kind
    const std::pair<const char*, TChatKind> kCases[] = {
        {"hello", TChatKind::Say},       {"!Dora hi", TChatKind::Whisper},   {"~all", TChatKind::Shout},
        {"%all", TChatKind::Shout},      {"'group", TChatKind::Group},       {"&guild", TChatKind::Guild},
        {"$w 1 2 3", TChatKind::Staff},  {"@news", TChatKind::Announcement}, {"#usage", TChatKind::Say},
        {" !not first", TChatKind::Say},
    };
    for (auto [text, kind] : kCases) EXPECT_EQ(Rules::ChatKindOf(text[0]), kind) << text;
    for (const char* command : {"#usage", "#loc", "#arenarec"}) EXPECT_TRUE(Rules::IsServerCommand(command));
    for (const char* other : {"#ping", "#Usage", "#usage ", "usage"}) EXPECT_FALSE(Rules::IsServerCommand(other));
}

}  // namespace
