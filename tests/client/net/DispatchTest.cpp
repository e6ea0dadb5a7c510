/*
 * Tests server-message dispatch: handlers registered per type byte run only when their type is
 * allowed in the current screen state, and the network hooks answer a keep-alive themselves while
 * passing other received messages on to the loop. The fixture empties the loop hooks and handlers
 * before and after each test, so a handler or hook from one test never reaches the next, and
 * teardown deletes any server connection a test created.
 */
#include "client/net/MessageDispatch.h"
#include "client/net/TServerConnection.h"
#include "client/runtime/Hooks.h"
#include "protocol/catalogue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Dispatch : public ::testing::Test {
protected:
    void SetUp() override {
        LoopHooks = {};
        ClearServerMessageHandlers();
        // The lambda reads the fixture's flag at every call, so a test switches the screen state
        // just by assigning GameScreen.
        LoopHooks.GameScreenShown = [this] { return GameScreen; };
    }
    void TearDown() override {
        LoopHooks = {};
        ClearServerMessageHandlers();
        ClearStartupHooks();
        delete ServerConnection;
        ServerConnection = nullptr;
    }
    bool GameScreen = false;
};

}  // namespace

TEST_F(Dispatch, GameScreenTypesWaitForTheGameScreen) {
    std::vector<uint8_t> handled;
    auto record = [&](ServerMessage& m) { handled.push_back(m.Type); };
    // type  gating
    for (uint8_t type : {13, 27, 106, 1}) SetServerMessageHandler(type, record);  // G, L, G+W, L+W

    for (bool shown : {false, true}) {
        GameScreen = shown;
        for (uint8_t type : {13, 27, 106, 1}) {
            ServerMessage m(type, new TBitStream());
            EXPECT_TRUE(DispatchServerMessage(m));
        }
    }
    // The hidden pass handles only 27 and 1; the shown pass handles all four in the order sent,
    // which gives the six entries.
    EXPECT_EQ(handled, (std::vector<uint8_t>{27, 1, 13, 27, 106, 1}));

    ServerMessage unknown(86, new TBitStream());
    EXPECT_FALSE(DispatchServerMessage(unknown));  // no handler: the loop's previous one decides
}

TEST_F(Dispatch, KeepAliveIsAnsweredAndOtherTypesGoOn) {
    std::vector<size_t> passedOn;
    LoopHooks.HandleReceived = [&](size_t index) { passedOn.push_back(index); };
    RegisterNet();
    // RegisterNet runs after the recording hook is set and keeps calling it: index 0, the
    // keep-alive type 24, is answered inside the hook, and only index 1, type 44, reaches the
    // recorder.
    LoopHooks.CreateServerConnection();
    ServerConnection->ReceivedMessages.Append(new ServerMessage(24, new TBitStream()));
    ServerConnection->ReceivedMessages.Append(new ServerMessage(44, new TBitStream()));
    LoopHooks.HandleReceived(0);
    LoopHooks.HandleReceived(1);
    EXPECT_EQ(ServerConnection->QueuedMessages(), 1);  // client 15
    EXPECT_EQ(passedOn, std::vector<size_t>{1});
    EXPECT_EQ(LoopHooks.ReceivedCount(), 2u);
    LoopHooks.ClearReceived();
    EXPECT_EQ(LoopHooks.ReceivedCount(), 0u);
}
