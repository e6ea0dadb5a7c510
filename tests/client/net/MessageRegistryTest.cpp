// The owners of server messages: typed reading, the catalogue's gating, one owner per type, and the
// network module's own owners and end of the message step.

#include "client/net/MessageRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "client/net/Net.h"
#include "client/net/TServerConnection.h"
#include "client/runtime/Hooks.h"
#include "protocol/catalogue.h"
#include "protocol/login_messages.h"
#include "protocol/world_messages.h"
#include "support/ModuleReset.h"

namespace {

using namespace Protocol;

class Registry : public ::testing::Test {
protected:
    void SetUp() override {
        // Both modules are reset before and after each test, so owners, hooks and connections
        // never carry over; the lambda reads GameScreen at each call.
        ResetModules({&RuntimeModule, &NetModule});
        LoopHooks.GameScreenShown = [this] { return GameScreen; };
    }
    void TearDown() override { ResetModules({&RuntimeModule, &NetModule}); }

    // Writes the typed body into a fresh stream and rewinds it to 0 so an owner's read starts at
    // the first bit; the stream goes to the ServerMessage and is not deleted here.
    template <typename M>
    static ServerMessage Message(const M& body) {
        auto* stream = new TBitStream();
        body.Write(*stream);
        stream->Seek(0);
        return ServerMessage(TypeByte(M::kType), stream);
    }

    bool GameScreen = false;
};

TEST_F(Registry, GameScreenTypesWaitForTheGameScreenAndWindowTypesNeverReachAnOwner) {
    std::vector<uint8_t> handled;
    // type  gating
    for (uint8_t type : {13, 27, 106, 1})  // G, L, G+W, L+W
        OnServerType(type, [&](ServerMessage& m) { handled.push_back(m.Type); });
    // Type 12 is expected in neither pass, so a window-only type is dropped before any owner
    // whatever the screen state.
    OnServerType(12, [&](ServerMessage& m) { handled.push_back(m.Type); });  // W only

    for (bool shown : {false, true}) {
        GameScreen = shown;
        for (uint8_t type : {13, 27, 106, 1, 12}) {
            ServerMessage m(type, new TBitStream());
            DispatchServerMessage(m);
        }
    }
    // The hidden pass yields 27 and 1, the shown pass 13, 27, 106 and 1; 12 never appears.
    EXPECT_EQ(handled, (std::vector<uint8_t>{27, 1, 13, 27, 106, 1}));

    ServerMessage unowned(86, new TBitStream());
    EXPECT_FALSE(DispatchServerMessage(unowned));
}

TEST_F(Registry, OwnerReadsTheBodyFromItsStartEvenAfterTheControlsReadIt) {
    std::vector<uint32_t> codes;
    OnServer<Server::LoginRefused>([&](const Server::LoginRefused& m) { codes.push_back(m.Code); });
    ServerMessage m = Message(Server::LoginRefused{3});
    // Five bits are consumed before dispatch, yet both dispatches read code 3: the owner is given
    // the body from its start each time, not from the current position.
    m.Body->ReadBits(5);  // a control looked at it
    EXPECT_TRUE(DispatchServerMessage(m));
    EXPECT_TRUE(DispatchServerMessage(m));
    EXPECT_EQ(codes, (std::vector<uint32_t>{3, 3}));
    EXPECT_TRUE(HasServerOwner(TypeByte(ServerType::LoginRefused)));
    ClearServerOwners();
    EXPECT_FALSE(HasServerOwner(TypeByte(ServerType::LoginRefused)));
}

TEST_F(Registry, ReadContextIsAskedForEachMessage) {
    GameScreen = true;
    WorldWidths widths{4, 10, 10, 0};
    std::vector<uint32_t> indices;
    // The first callable supplies the widths for each dispatch; it captures widths by reference,
    // so a later change to it takes effect on the next dispatch.
    OnServer<Server::ObjectDisappears>([&widths] { return widths; },
                                       [&](const Server::ObjectDisappears& m) { indices.push_back(m.Index); });
    auto* stream = new TBitStream();
    Server::ObjectDisappears{1}.Write(*stream, widths);  // 3 bits, then padding ones
    stream->Seek(0);
    ServerMessage m(TypeByte(ServerType::ObjectDisappears), stream);
    DispatchServerMessage(m);
    widths.ListLength = 63;  // the same body read as 6 bits
    DispatchServerMessage(m);
    ASSERT_EQ(indices.size(), 2u);
    EXPECT_EQ(indices[0], 1u);
    // The same bits read with the wider field give some other index; only that it differs from 1
    // is checked.
    EXPECT_NE(indices[1], 1u);
}

TEST_F(Registry, ABodyItsStructRefusesNeverReachesTheOwner) {
    GameScreen = true;
    WorldWidths widths{3, 10, 10, 0};
    std::vector<uint32_t> moved;
    OnServer<Server::ObjectMoved>([&widths] { return widths; },
                                  [&](const Server::ObjectMoved& m) { moved.push_back(m.Index); });
    auto* stream = new TBitStream();
    Server::ObjectMoved{2, true, 0, 0, 3}.Write(*stream, widths);
    stream->Seek(0);
    ServerMessage m(TypeByte(ServerType::ObjectMoved), stream);
    DispatchServerMessage(m);
    widths.ListLength = 2;  // index 2 no longer names an object
    testing::internal::CaptureStderr();
    DispatchServerMessage(m);
    ServerMessage empty(TypeByte(ServerType::ObjectMoved), new TBitStream());
    // An empty body can't be read as ObjectMoved either; both refusals are reported on stderr
    // naming the type byte, and only the first dispatch reaches the owner.
    DispatchServerMessage(empty);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("server message 13"), std::string::npos);
    EXPECT_EQ(moved, std::vector<uint32_t>{2});
}

TEST_F(Registry, ASecondOwnerOfATypeIsRefused) {
    OnServer<Server::LoginRefused>([](const Server::LoginRefused&) {});
    // EXPECT_DEATH runs the second registration in a child process, which must end on the
    // assertion whose text is matched.
    EXPECT_DEATH(OnServer<Server::LoginRefused>([](const Server::LoginRefused&) {}),
                 "Assertion failed: one owner per server message type");
}

TEST_F(Registry, KeepAliveIsAnsweredAndADisconnectWaitsForTheEndOfTheMessageStep) {
    RegisterNet();
    // Installed after RegisterNet, so received messages are routed to owners; type 44 has none in
    // this test.
    InstallServerMessageDispatch();
    LoopHooks.CreateServerConnection();
    ServerConnection->ReceivedMessages.Append(new ServerMessage(24, new TBitStream()));
    ServerConnection->ReceivedMessages.Append(new ServerMessage(44, new TBitStream()));
    LoopHooks.HandleReceived(0);
    // The disconnect is only requested here, so message 1 is still handled and both messages stay
    // counted until the step ends.
    DisconnectAfterPass(true);
    LoopHooks.HandleReceived(1);                       // no owner: nothing happens
    EXPECT_EQ(ServerConnection->QueuedMessages(), 1);  // client 15
    EXPECT_EQ(LoopHooks.ReceivedCount(), 2u);
    LoopHooks.ClearReceived();
    // Without a connection there is no lost connection to tell.
    EXPECT_EQ(LoopHooks.ReceivedCount(), 0u);
    // Clearing the received messages ends the step; the pending disconnect then runs and drops the
    // queued keep-alive answer too.
    EXPECT_EQ(ServerConnection->QueuedMessages(), 0);
}

}  // namespace
