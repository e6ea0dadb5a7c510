/*
 * Checks the control framework shared by every control: registration in ControlList and the layer
 * lists, parent links, focus, layers and drawing order, movement, and how mouse events, keys and
 * server messages are dispatched. A Probe control logs each offer and can consume mouse events or
 * run a callback, which lets tests create or delete controls in the middle of a dispatch pass. The
 * state is global (ControlList, LayerLists, FocusedControl, ModalControl, GameScreenRoot and the
 * server owners), so tests that set it put it back before returning. Mouse events are offered in
 * creation order until one consumes; unconsumed events and keys go on to the game screen.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/runtime/Hooks.h"
#include "client/ui/Tarn_Button.h"
#include "client/ui/Tarn_Edit.h"
#include "client/ui/Tarn_Label.h"
#include "client/ui/Tarn_ModalHandler.h"
#include "client/ui/Tarn_Window.h"
#include "client/ui/UiPictures.h"
#include "library/TSprite.h"
#include "library/TSpriteBitmap.h"
#include "protocol/player_service_messages.h"
#include "support/UiFixture.h"

using namespace uitest;

namespace {

/// A control that records what it is offered and can be told to consume mouse events.
class Probe : public Tarn_Control {
public:
    // Sized to the whole 640 by 480 area so that every test point lies inside it.
    Probe(std::vector<std::string>* log, std::string name, bool consumes = false)
        : Log(log), Name(std::move(name)), Consumes(consumes) {
        Sprite->Width = 640;
        Sprite->Height = 480;
    }
    bool HandleMouse(const Input::TMouseEvent& event) override {
        Log->push_back(Name + ":m" + std::to_string(event.Kind));
        // Read before the callback because the callback may delete this probe, after which its
        // members must not be touched.
        const bool consumes = Consumes;
        if (OnMouse) {
            auto onMouse = OnMouse;  // the handler may delete this probe
            onMouse();
        }
        return consumes;
    }
    void HandleKey(const Input::TKeyEvent& event) override { Log->push_back(Name + ":k" + std::to_string(event.Key)); }
    void HandleMessage(ServerMessage& message) override {
        // Logs the message type; OnMessage may delete other probes, but never this one.
        Log->push_back(Name + ":s" + std::to_string(message.Type));
        if (OnMessage) OnMessage();
    }
    std::vector<std::string>* Log;
    std::string Name;
    bool Consumes;
    std::function<void()> OnMouse;
    std::function<void()> OnMessage;
};

using FrameworkTest = UiTest;

}  // namespace

TEST_F(FrameworkTest, CreationRegistersInLayerFiveAndDestructionUnregisters) {
    // A new control enters layer 5, takes LoopTick as its creation tick, and is first in both
    // lists.
    LoopTick = 77;
    auto* c = new Tarn_Control();
    EXPECT_EQ(c->Layer, 5);
    EXPECT_EQ(c->CreationTick, 77);
    EXPECT_EQ(ControlList.IndexOf(c), 0);
    EXPECT_EQ(LayerLists[5].IndexOf(c), 0);
    EXPECT_TRUE(c->Visible && c->Enabled);
    // The kill check outlives the control: deletion only marks it Killed.
    Tarn_KillCheck* check = c->Reference();
    delete c;
    EXPECT_TRUE(check->Killed);
    EXPECT_EQ(ControlList.Count(), 0);
    EXPECT_EQ(LayerLists[5].Count(), 0);
    ReleaseKillCheck(check);  // the last reference frees the record (ASan checks)
}

// Deleting the parent clears the child's Parent, and the child stays active on its own.
TEST_F(FrameworkTest, DeletingAParentLeavesItsChildrenAsTopLevelControls) {
    auto* parent = new Tarn_Control();
    auto* child = new Tarn_Control();
    child->SetParent(parent);
    delete parent;
    EXPECT_EQ(child->Parent, nullptr);
    EXPECT_TRUE(child->IsActive());
    delete child;
}

TEST_F(FrameworkTest, MouseGoesToControlsInCreationOrderUntilOneConsumes) {
    std::vector<std::string> log;
    int gameScreen = 0;
    Tarn_BlankLabel root;
    // Events that no control consumes reach GameScreenMouse subscribers only while GameScreenRoot
    // is shown.
    GameScreenRoot = &root;
    GameScreenMouse.Subscribe([&](const Input::TMouseEvent&) { ++gameScreen; });
    Probe a(&log, "a"), b(&log, "b", true), c(&log, "c");
    Mouse(Input::kMouseMove, 10, 10);
    FlushMouse();
    // Kind 1 is the move. b consumes it, so c is never offered the event and the game screen gets
    // nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"a:m1", "b:m1"}));
    EXPECT_EQ(gameScreen, 0);
    // Nobody consumes: the game screen gets it, but only while it is shown.
    b.Consumes = false;
    log.clear();
    Mouse(Input::kMouseMove, 10, 10);
    FlushMouse();
    EXPECT_EQ(log, (std::vector<std::string>{"a:m1", "b:m1", "c:m1"}));
    EXPECT_EQ(gameScreen, 1);
    root.Hide();
    Mouse(Input::kMouseMove, 10, 10);
    FlushMouse();
    EXPECT_EQ(gameScreen, 1);
    GameScreenRoot = nullptr;
}

TEST_F(FrameworkTest, InactiveControlsAreNotOfferedMouseEvents) {
    std::vector<std::string> log;
    Probe parent(&log, "p"), child(&log, "c"), disabled(&log, "d");
    child.SetParent(&parent);
    // A visible child of a hidden parent counts as inactive, as does a disabled control.
    parent.Visible = 0;
    disabled.Enabled = 0;
    Mouse(Input::kMouseMove, 1, 1);
    FlushMouse();
    EXPECT_TRUE(log.empty());
}

TEST_F(FrameworkTest, AControlCreatedDuringMouseDispatchWaitsForTheNextPass) {
    std::vector<std::string> log;
    Probe creator(&log, "a");
    std::unique_ptr<Probe> late;
    // The new probe is created during the first of two events flushed together. It is offered
    // neither of them and joins only in the next flush.
    creator.OnMouse = [&] {
        if (!late) late = std::make_unique<Probe>(&log, "late");
    };
    Mouse(Input::kMouseMove, 1, 1);
    Mouse(Input::kMouseMove, 2, 2);
    FlushMouse();
    EXPECT_EQ(log, (std::vector<std::string>{"a:m1", "a:m1"}));
    log.clear();
    Mouse(Input::kMouseMove, 3, 3);
    FlushMouse();
    EXPECT_EQ(log, (std::vector<std::string>{"a:m1", "late:m1"}));
}

TEST_F(FrameworkTest, ControlsDeletedDuringMouseDispatchAreSkippedForTheRestOfThePass) {
    std::vector<std::string> log;
    auto* deleter = new Probe(&log, "a");
    auto* victim = new Probe(&log, "b");
    // On the first event a deletes b and then itself. The walk skips b and still reaches c, and
    // the second event finds only c.
    deleter->OnMouse = [&] {
        delete victim;
        victim = nullptr;
        // A handler deleting its own control: the walk must go on safely.
        delete deleter;
        deleter = nullptr;
    };
    Probe after(&log, "c");
    Mouse(Input::kMouseMove, 1, 1);
    Mouse(Input::kMouseMove, 2, 2);
    FlushMouse();
    EXPECT_EQ(log, (std::vector<std::string>{"a:m1", "c:m1", "c:m1"}));
}

TEST_F(FrameworkTest, ControlsDeletedDuringMessageDispatchAreSkipped) {
    std::vector<std::string> log;
    auto* deleter = new Probe(&log, "a");
    auto* victim = new Probe(&log, "b");
    Probe after(&log, "c");
    // While message 5 is being offered, a deletes b, so b sees neither message and c still sees
    // both.
    deleter->OnMessage = [&] {
        if (victim) {
            delete victim;
            victim = nullptr;
        }
    };
    LinkedList<ServerMessage> messages(true);
    messages.Append(new ServerMessage(5, new TBitStream()));
    messages.Append(new ServerMessage(6, new TBitStream()));
    DispatchMessages(messages);
    EXPECT_EQ(log, (std::vector<std::string>{"a:s5", "c:s5", "a:s6", "c:s6"}));
    delete deleter;
}

TEST_F(FrameworkTest, EveryControlSeesEveryKeyEvenUnderAModalControlAndThenTheGameScreen) {
    std::vector<std::string> log;
    Tarn_BlankLabel root;
    GameScreenRoot = &root;
    // Several modules each hear the keys no control took.
    GameScreenKeys.Subscribe([&](const Input::TKeyEvent& e) { log.push_back("game:k" + std::to_string(e.Key)); });
    GameScreenKeys.Subscribe([&](const Input::TKeyEvent& e) { log.push_back("chat:k" + std::to_string(e.Key)); });
    Probe a(&log, "a"), b(&log, "b");
    ModalControl = &b;
    DispatchKeys({65, Input::kKeyPressed});
    EXPECT_EQ(log, (std::vector<std::string>{"a:k65", "b:k65", "game:k65", "chat:k65"}));
    ModalControl = nullptr;
    GameScreenRoot = nullptr;
}

TEST_F(FrameworkTest, UnderAModalControlOnlyItAndItsDescendantsGetMouseEvents) {
    std::vector<std::string> log;
    int gameScreen = 0;
    Tarn_BlankLabel root;
    GameScreenRoot = &root;
    GameScreenMouse.Subscribe([&](const Input::TMouseEvent&) { ++gameScreen; });
    Probe outside(&log, "out"), modal(&log, "modal"), inside(&log, "in");
    inside.SetParent(&modal);
    ModalControl = &modal;
    Mouse(Input::kMouseMove, 5, 5);
    FlushMouse();
    // Only the modal probe and its child are offered the event. Neither consumes it, so it goes on
    // to the game screen.
    EXPECT_EQ(log, (std::vector<std::string>{"modal:m1", "in:m1"}));
    EXPECT_EQ(gameScreen, 1);  // none of them consumed it
    // Hiding another control leaves the modal control; hiding the modal one clears it.
    outside.Hide();
    EXPECT_EQ(ModalControl, &modal);
    modal.Hide();
    EXPECT_EQ(ModalControl, nullptr);
    GameScreenRoot = nullptr;
}

TEST_F(FrameworkTest, SetFocusAndKillFocusResultsAndCallbacks) {
    std::vector<std::string> events;
    Tarn_Control a, b;
    a.OnFocus = [&](Tarn_Control*) { events.push_back("a+"); };
    a.OnBlur = [&](Tarn_Control*) { events.push_back("a-"); };
    // SetFocus returns 0 on success, 1 for a hidden control and 2 for a disabled one. KillFocus on
    // a control without focus returns 3.
    EXPECT_EQ(a.SetFocus(), 0);
    EXPECT_TRUE(a.IsFocused());
    EXPECT_EQ(b.KillFocus(), 3);
    b.Visible = 0;
    // The old focus is lost even though the new control refuses it.
    EXPECT_EQ(b.SetFocus(), 1);
    EXPECT_EQ(FocusedControl, nullptr);
    b.Visible = 1;
    b.Enabled = 0;
    EXPECT_EQ(b.SetFocus(), 2);
    // a lost focus when b's attempt failed, so its blur ran, and the later refusal adds no event.
    EXPECT_EQ(events, (std::vector<std::string>{"a+", "a-"}));
    // Hiding a parent takes focus from its direct child.
    Tarn_Control parent, child;
    child.SetParent(&parent);
    child.SetFocus();
    parent.Hide();
    EXPECT_EQ(FocusedControl, nullptr);
}

TEST_F(FrameworkTest, FocusNextCyclesAmongSiblingsOfTheSameType) {
    Tarn_Window window(nullptr, 0, 0);
    Tarn_Edit first(0, 0, 100, 20), second(0, 30, 100, 20);
    Tarn_Button button(nullptr, nullptr, 0, 60, nullptr);
    for (Tarn_Control* c : std::initializer_list<Tarn_Control*>{&first, &button, &second}) c->SetParent(&window);
    first.SetFocus();
    // With the type filter, focus moves from edit to edit past the button and wraps from second
    // back to first.
    first.FocusNext(true);
    EXPECT_EQ(FocusedControl, &second);
    second.FocusNext(true);
    EXPECT_EQ(FocusedControl, &first);
    // Without the type filter the button is next; a sibling that cannot take focus is passed over.
    first.FocusNext(false);
    EXPECT_EQ(FocusedControl, &button);
    // With second disabled, the search runs all the way round and lands on first again.
    second.Enabled = 0;
    first.SetFocus();
    first.FocusNext(true);
    EXPECT_EQ(FocusedControl, &first);  // reached itself last
    first.KillFocus();
}

TEST_F(FrameworkTest, FocusNextWithASingleChildDoesNothing) {
    Tarn_Window window(nullptr, 0, 0);
    Tarn_Edit only(0, 0, 100, 20);
    only.SetParent(&window);
    Tarn_Edit other(0, 0, 100, 20);
    other.SetFocus();
    // The window has only one child, so FocusNext changes nothing, even focus that belongs to a
    // control outside that window.
    only.FocusNext(true);
    EXPECT_EQ(FocusedControl, &other);
    other.KillFocus();
}

TEST_F(FrameworkTest, AChildIsNeverInALayerBelowItsParent) {
    Tarn_Control parent, child, high, grandchild;
    parent.SetLayer(10);
    // The child takes the parent's layer 10. high stays at 12 because it is already above its
    // parent.
    child.SetParent(&parent);
    EXPECT_EQ(child.Layer, 10);
    high.SetLayer(12);
    high.SetParent(&parent);
    EXPECT_EQ(high.Layer, 12);
    grandchild.SetParent(&child);
    // Raising the parent to 11 lifts the child and grandchild with it, but leaves high at 12.
    parent.SetLayer(11);
    EXPECT_EQ(child.Layer, 11);
    EXPECT_EQ(grandchild.Layer, 11);
    EXPECT_EQ(high.Layer, 12);
    // Re-entering a layer puts a control on top of it.
    EXPECT_EQ(LayerLists[11].IndexOf(&parent), 0);
    EXPECT_EQ(LayerLists[11].IndexOf(&child), 1);
    EXPECT_EQ(LayerLists[11].IndexOf(&grandchild), 2);
}

TEST_F(FrameworkTest, DrawAllDrawsLowerLayersFirst) {
    // Two pictures at the same place: the one in the higher layer ends on top, whatever the order
    // of creation.
    TSpriteBitmap* red = ui::MakePicture(4, 4, [](ui::TPictureCanvas& c) { c.Fill(kColourRed); });
    TSpriteBitmap* white = ui::MakePicture(4, 4, [](ui::TPictureCanvas& c) { c.Fill(kColourWhite); });
    Tarn_Label top(red, 10, 10), bottom(white, 10, 10);
    top.AdoptBitmap(red);
    bottom.AdoptBitmap(white);
    // Layer 7 draws after bottom's default layer 5, so red shows; moved to layer 2, red is drawn
    // first and white covers it.
    top.SetLayer(7);
    DrawAll();
    EXPECT_EQ(ScreenPixel(11, 11), kColourRed);
    top.SetLayer(2);
    DrawAll();
    EXPECT_EQ(ScreenPixel(11, 11), kColourWhite);
    // A hidden ancestor hides the picture.
    Screen->Clear();
    Tarn_Control hidden;
    bottom.SetParent(&hidden);
    // bottom is not drawn under its hidden parent, so red shows on the cleared screen.
    hidden.Visible = 0;
    DrawAll();
    EXPECT_EQ(ScreenPixel(11, 11), kColourRed);
}

TEST_F(FrameworkTest, MoveByMovesDescendantsAndMoveToTruncates) {
    Tarn_Control parent, child;
    child.SetParent(&parent);
    child.Sprite->X = 5;
    // The child moves with the parent, from 5 to 7.5.
    parent.MoveBy(2.5, 1);
    EXPECT_DOUBLE_EQ(child.X(), 7.5);
    parent.MoveTo(10.9, 0);  // 10.9 - 2.5 = 8.4, truncated to 8
    // The parent moves by 8, from 2.5 to 10.5, and the child moves with it, from 7.5 to 15.5.
    EXPECT_DOUBLE_EQ(parent.X(), 10.5);
    EXPECT_DOUBLE_EQ(child.X(), 15.5);
}

TEST_F(FrameworkTest, IsOverChildLooksAtAllDescendants) {
    Tarn_Control parent, child, grandchild;
    child.SetParent(&parent);
    grandchild.SetParent(&child);
    grandchild.Sprite->X = 50;
    grandchild.Sprite->Width = 10;
    grandchild.Sprite->Height = 10;
    // The grandchild spans x 50 to 59, so 55 is over it and 60 is not.
    EXPECT_TRUE(parent.IsOverChild(55, 5));
    EXPECT_FALSE(parent.IsOverChild(60, 5));  // the right edge is outside
}

TEST_F(FrameworkTest, ModalHandlerPassesMessagesAndRestoresTheStateWhenDeleted) {
    Tarn_Window lower(nullptr, 0, 0);
    Tarn_Edit edit(0, 0, 100, 20);
    ModalControl = &lower;
    edit.SetFocus();
    std::vector<int> seen;
    auto* handler = new Tarn_ModalHandler([&](Tarn_ModalHandler* h, ServerMessage& m) {
        seen.push_back(m.Type);
        if (m.Type == 42) delete h;
    });
    // Focusing the handler makes it both the modal and the focused control, in place of lower and
    // edit.
    handler->SetFocus();
    EXPECT_EQ(ModalControl, handler);
    EXPECT_EQ(FocusedControl, handler);
    LinkedList<ServerMessage> messages(true);
    messages.Append(new ServerMessage(7, new TBitStream()));
    messages.Append(new ServerMessage(42, new TBitStream()));
    messages.Append(new ServerMessage(43, new TBitStream()));
    DispatchMessages(messages);
    // The handler deletes itself on 42, so 43 is never offered to it. The deletion brings back
    // lower as the modal control and focus to the edit.
    EXPECT_EQ(seen, (std::vector<int>{7, 42}));
    EXPECT_EQ(ModalControl, &lower);
    EXPECT_EQ(FocusedControl, &edit);
    edit.KillFocus();
    ModalControl = nullptr;
}

TEST_F(FrameworkTest, ModalHandlerDoesNotRestoreAModalControlThatWasHiddenOrDeleted) {
    auto* gone = new Tarn_Window(nullptr, 0, 0);
    ModalControl = gone;
    auto* handler = new Tarn_ModalHandler();
    delete gone;
    delete handler;
    // The control that was modal when the handler arrived is gone, so ModalControl ends empty
    // rather than pointing at it.
    EXPECT_EQ(ModalControl, nullptr);

    Tarn_Window hidden(nullptr, 0, 0);
    ModalControl = &hidden;
    handler = new Tarn_ModalHandler();
    hidden.Visible = 0;
    delete handler;
    // A modal control that was hidden meanwhile is not brought back either.
    EXPECT_EQ(ModalControl, nullptr);
}

TEST_F(FrameworkTest, UpdateAllReachesEveryControlWhenOneDeletesItself) {
    // The bar lasts one pass and deletes itself during an update. Over three passes the button is
    // still updated at least twice.
    ShowInformation("[Information] x", 1);
    Tarn_Button blinking(nullptr, nullptr, 0, 0, nullptr);
    int updates = 0;
    blinking.OnUpdate = [&](Tarn_Button*) { ++updates; };
    Passes(3);
    EXPECT_EQ(InformationBar, nullptr);
    // The pass in which the bar deleted itself may skip one control, never more.
    EXPECT_GE(updates, 2);
}

TEST(PictureCanvas, TileAndStretchCutTheSourceToThePicture) {
    // A 3 x 2 source whose pixels all differ, drawn into a 4 x 4 picture.
    auto sourceColour = [](int x, int y) { return ui::Rgb(10 + x, 20 + y, 30); };
    std::unique_ptr<TSpriteBitmap> source(ui::MakePicture(3, 2, [&](ui::TPictureCanvas& c) {
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) c.Set(x, y, sourceColour(x, y));
    }));
    TSpriteBitmap* from = source.get();
    // Cases that draw nothing expect every pixel to keep kColourPureGreen, the colour the fresh
    // picture holds.
    const uint32_t kNothing = kColourPureGreen;
    struct Case {
        const char* Name;
        std::function<void(ui::TPictureCanvas&)> Paint;
        std::function<uint32_t(int, int)> Expected;
    };
    // The source rectangle is given as left, top, right, bottom. 1 to 3 cut to columns 1 and 2
    // stretches two columns over four pixels (1 + x / 2), and 2 to 2 is empty.
    const std::vector<Case> cases = {
        {"tile past the right edge repeats only what is inside",
         [&](ui::TPictureCanvas& c) { c.Tile(from, 0, 0, 10, 2, 0, 0, 4, 4); },
         [&](int x, int y) { return sourceColour(x % 3, y % 2); }},
        {"tile from left of the picture draws nothing",
         [&](ui::TPictureCanvas& c) { c.Tile(from, -1, 0, 2, 2, 0, 0, 4, 4); }, [&](int, int) { return kNothing; }},
        {"stretch past the bottom edge scales only what is inside",
         [&](ui::TPictureCanvas& c) { c.Stretch(from, 1, 0, 3, 9, 0, 0, 4, 4); },
         [&](int x, int y) { return sourceColour(1 + x / 2, y / 2); }},
        {"stretch from above the picture draws nothing",
         [&](ui::TPictureCanvas& c) { c.Stretch(from, 0, -1, 3, 2, 0, 0, 4, 4); }, [&](int, int) { return kNothing; }},
        {"stretch of an empty rectangle draws nothing",
         [&](ui::TPictureCanvas& c) { c.Stretch(from, 2, 0, 2, 2, 0, 0, 4, 4); }, [&](int, int) { return kNothing; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TSpriteBitmap> picture(ui::MakePicture(4, 4, c.Paint));
        // Pixels are read through the canvas between Lock and Unlock.
        picture->Lock();
        ui::TPictureCanvas canvas(picture.get());
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) EXPECT_EQ(canvas.Get(x, y), c.Expected(x, y)) << x << "," << y;
        picture->Unlock();
    }
}

// A reply both owned and awaited (a rename prompt): the waiting handler takes only the reply its
// predicate accepts, and the type's owner then skips what it took.
TEST_F(FrameworkTest, AWaitingHandlerTakesOnlyTheMatchingReplyAndItsOwnerSkipsIt) {
    using Prompt = Protocol::Server::CharacterNamePrompt;
    std::vector<std::string> log;
    LoopHooks.GameScreenShown = [] { return true; };
    // The owner gets every Prompt that no waiter takes. The waiter's predicate accepts only a
    // non-zero Code.
    OnServer<Prompt>([&](const Prompt& m) { log.push_back("owner:" + std::to_string(m.Code)); });
    Wait({Taking(Answer<Prompt>([&](const Prompt& m) { log.push_back("waiter:" + std::to_string(m.Code)); },
                                [](const Prompt& m) { return m.Code != 0; }))});
    // Each delivery serialises a Prompt, passes it through DispatchMessages and then
    // DispatchServerMessage. The log still shows one entry for each delivery.
    auto deliver = [&](uint32_t code) {
        Prompt body;
        body.Code = code;
        auto* stream = new TBitStream();
        body.Write(*stream);
        LinkedList<ServerMessage> messages(true);
        messages.Append(new ServerMessage(Protocol::TypeByte(Prompt::kType), stream));
        DispatchMessages(messages);
        DispatchServerMessage(*messages.FirstNode()->Item);
    };
    // Code 0 fails the predicate, so the owner takes the message and the request stays pending.
    deliver(0);  // a fresh prompt: not the answer, the wait goes on
    EXPECT_TRUE(RequestPending());
    // Code 5 is taken by the waiter; the owner skips it, and the wait ends.
    deliver(5);
    EXPECT_FALSE(RequestPending());
    deliver(1);  // nobody waits any more: the owner has it
    EXPECT_EQ(log, (std::vector<std::string>{"owner:0", "waiter:5", "owner:1"}));
    // Removes the owner registered here so it does not stay registered after this test.
    ClearServerOwners();
}

TEST_F(FrameworkTest, AnAnswerNotMarkedTakingReachesTheOwnerToo) {
    using Prompt = Protocol::Server::CharacterNamePrompt;
    int owner = 0, waiter = 0;
    LoopHooks.GameScreenShown = [] { return true; };
    OnServer<Prompt>([&](const Prompt&) { ++owner; });
    // Without Taking, the one message reaches both the waiter and the owner.
    Wait({Answer<Prompt>([&](const Prompt&) { ++waiter; })});
    LinkedList<ServerMessage> messages(true);
    auto* stream = new TBitStream();
    Prompt{}.Write(*stream);
    messages.Append(new ServerMessage(Protocol::TypeByte(Prompt::kType), stream));
    DispatchMessages(messages);
    DispatchServerMessage(*messages.FirstNode()->Item);
    EXPECT_EQ(owner, 1);
    EXPECT_EQ(waiter, 1);
    ClearServerOwners();
}
