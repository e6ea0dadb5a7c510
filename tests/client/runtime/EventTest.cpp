// The typed event: subscribers in subscription order, and what changes while an emit runs.

#include "client/runtime/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Event, SubscribersHearEveryEmitInSubscriptionOrder) {
    TEvent<int, const std::string&> event;
    std::vector<std::string> heard;
    EXPECT_FALSE(event.Emit(1, "nobody"));
    event.Subscribe([&](int n, const std::string& s) { heard.push_back("a" + std::to_string(n) + s); });
    const TSubscription b =
        event.Subscribe([&](int n, const std::string& s) { heard.push_back("b" + std::to_string(n) + s); });
    EXPECT_TRUE(event.Emit(1, "x"));
    event.Unsubscribe(b);
    event.Emit(2, "y");
    EXPECT_EQ(heard, (std::vector<std::string>{"a1x", "b1x", "a2y"}));
    event.Clear();
    EXPECT_EQ(event.Count(), 0u);
    EXPECT_FALSE(event.Emit(3, "z"));
}

TEST(Event, ChangesDuringAnEmitTakeEffectForWhoIsStillToHearIt) {
    TEvent<> event;
    std::vector<std::string> heard;
    TSubscription second = 0;
    // The first subscriber removes the second and adds a third: the second is not called any more,
    // the third hears only the next emit.
    event.Subscribe([&] {
        heard.push_back("first");
        if (second != 0) {
            event.Unsubscribe(second);
            second = 0;
            event.Subscribe([&] { heard.push_back("third"); });
        }
    });
    second = event.Subscribe([&] { heard.push_back("second"); });
    event.Emit();
    event.Emit();
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "first", "third"}));
}

}  // namespace
