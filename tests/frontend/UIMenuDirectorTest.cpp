/*
 * Checks that the menu director turns each raising call into the matching event, along with the
 * extras some calls have: panel fades, a sprite swap and log lines. The fixture builds a small
 * hierarchy by hand and attaches the director last. Callbacks are plain functions that append to
 * thread-local lists, which the tests clear before reading. The events belong to the class and not
 * to one director, so a test that subscribes must also unsubscribe, or its callback would still be
 * there for the next test.
 */
#include "frontend/UIMenuDirector.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frontend/Register.h"
#include "frontend/UIEventListenerDemo.h"
#include "platform/core/Engine.h"
#include "platform/ui/Tween.h"
#include "platform/ui/Ui.h"
#include "platform/ui/Widgets.h"

namespace {

class DirectorTest : public ::testing::Test {
protected:
    DirectorTest() {
        tv::RegisterUiComponents();
        RegisterFrontendComponents();
        // The panels exist before the director that looks them up.
        tv::GameObject* root = dev.world().CreateObject("UIRoot");
        // Both panels start at opacity 0, so a later rise can only come from the director.
        for (const char* name : {"Panel(Pause)", "Panel(ChatText)"})
            dev.world().CreateObject(name, root->transform())->AddComponent<tv::UIPanel>()->alpha = 0;
        tv::GameObject* push = dev.world().CreateObject("Image Button(PushChatText)", root->transform());
        push->AddComponent<tv::UIImageButton>()->normalSprite = "PushChatText";
        // The button's picture exists twice, as the button's normal sprite and as the sprite of
        // this child. Both start equal so that a test can see both change.
        dev.world()
            .CreateObject("Icon", push->transform())
            ->AddComponent<tv::UISprite>()
            ->SetSpriteName("PushChatText");
        director = root->AddComponent<UIMenuDirector>();
    }
    float Alpha(const char* panel) { return tv::Find(panel)->GetComponent<tv::UIPanel>()->alpha; }
    tv::Device dev;
    // Points at a component that lives in the device's world, so it must not be used after its
    // object has been destroyed.
    UIMenuDirector* director = nullptr;
};

// Plain functions carry no state of their own, so the record lives outside them. It survives from
// test to test, hence the clearing at the start of those that use it.
thread_local std::vector<std::string> tCalls;
void CountRespawn() {
    tCalls.push_back("respawn");
}
void Chat(const std::string& s) {
    tCalls.push_back("chat:" + s);
}

// One recorder per event, so a raise that reaches the wrong list shows which one it reached.
thread_local std::vector<std::string> tHeard;
// Each number makes a separate function, so each event gets a distinct callback. The variants with
// an argument append it after a colon: 12 called with 4 records "12:4".
template <int N>
void Heard() {
    tHeard.push_back(std::to_string(N));
}
template <int N>
void HeardInt(int32_t v) {
    tHeard.push_back(std::to_string(N) + ":" + std::to_string(v));
}
template <int N>
void HeardText(const std::string& s) {
    tHeard.push_back(std::to_string(N) + ":" + s);
}

template <class Event, class Fn>
void Follow(bool on, Event& event, Fn fn) {
    // Adding and removing each build a new callback from the same function, so removal depends on
    // callbacks comparing equal by their target and not by identity.
    auto cb = Event::Callback::Function(fn);
    if (on)
        event.Add(cb);
    else
        event.Remove(cb);
}

// The numbers here must agree with the expected strings in the table of the last test. A new event
// needs an entry in both places.
void FollowEveryEvent(bool on) {
    using D = UIMenuDirector;
    Follow(on, D::OnGamePaused, &Heard<0>);
    Follow(on, D::OnGameRestart, &Heard<1>);
    Follow(on, D::OnGameMenu, &Heard<2>);
    Follow(on, D::OnGameOver, &Heard<3>);
    Follow(on, D::OnGameResume, &Heard<4>);
    Follow(on, D::OnGamePlay, &Heard<5>);
    Follow(on, D::OnModSelect, &HeardInt<6>);
    Follow(on, D::OnProp, &HeardText<7>);
    Follow(on, D::OnFire, &Heard<8>);
    Follow(on, D::OnAim, &Heard<9>);
    Follow(on, D::OnJump, &Heard<10>);
    Follow(on, D::OnRightTap, &Heard<11>);
    Follow(on, D::OnUpgrade, &HeardInt<12>);
    Follow(on, D::OnCancel, &Heard<13>);
    Follow(on, D::OnVerifyOK, &Heard<14>);
    Follow(on, D::OnTipsOK, &Heard<15>);
    Follow(on, D::OnAddBullet, &Heard<16>);
    Follow(on, D::OnRespawn, &Heard<17>);
    Follow(on, D::OnCRRestart, &Heard<18>);
    Follow(on, D::OnSendMsg, &HeardText<19>);
    Follow(on, D::OnCRStart, &Heard<20>);
}

}  // namespace

TEST(SceneNames, EveryTagAndTheValuesAroundThem) {
    // Tags 1 to 7 have a scene; -1, 0 and 8 are cast to the enum anyway to cover both ends of the
    // range.
    struct Case {
        int tag;
        const char* scene;
    } cases[] = {{-1, ""},
                 {0, ""},
                 {1, "MainMenu"},
                 {2, "FreeRun"},
                 {3, "FreeRun2"},
                 {4, "MultiplayerSelect"},
                 {5, "SingleplayerSelect"},
                 {6, "CRScene1"},
                 {7, "StoreScene"},
                 {8, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(UIMenuDirector::GetSceneNameByTag(static_cast<SceneTag>(c.tag)), c.scene) << c.tag;
}

TEST_F(DirectorTest, InstanceSlotFollowsTheLiveDirector) {
    EXPECT_EQ(UIMenuDirector::mInstance.get(), director);
    // Another director's end leaves the slot to the one that holds it.
    auto* other = dev.world().CreateObject("Other")->AddComponent<UIMenuDirector>();
    // The newest director takes the slot as soon as it is added, so the slot is handed back by
    // hand before the other one is destroyed.
    EXPECT_EQ(UIMenuDirector::mInstance.get(), other);
    UIMenuDirector::mInstance = director;
    tv::Destroy(other->gameObject());
    // Destruction is carried out during the step, so the slot is checked only afterwards.
    dev.Step();
    EXPECT_EQ(UIMenuDirector::mInstance.get(), director);
    tv::Destroy(director->gameObject());
    dev.Step();
    EXPECT_EQ(UIMenuDirector::mInstance.get(), nullptr);
}

TEST_F(DirectorTest, RespawnLogsAndCallsOnlyWhenSomebodyListens) {
    tCalls.clear();
    director->GenRespawnEvent();
    EXPECT_TRUE(dev.log().Contains("GenRespawnEvent"));
    EXPECT_FALSE(dev.log().Contains("GenRespawnEvent  aaa"));

    // Without this the line from the first raise would stay in the log and blur what the second
    // one wrote.
    dev.log().Clear();
    auto cb = tv::Event<>::Callback::Function(&CountRespawn);
    UIMenuDirector::OnRespawn.Add(cb);
    director->GenRespawnEvent();
    // Unsubscribing comes before the checks because a failed ASSERT leaves the test at once and
    // would otherwise leave the callback on the shared event.
    UIMenuDirector::OnRespawn.Remove(cb);
    auto lines = dev.log().Last(2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "GenRespawnEvent");
    EXPECT_EQ(lines[1].text, "GenRespawnEvent  aaa");
    EXPECT_EQ(tCalls, (std::vector<std::string>{"respawn"}));
}

TEST_F(DirectorTest, PauseAndResumeFadeThePausePanelWithNobodyListening) {
    director->GenGamePauseEvent();
    // Halfway through the fade the opacity must lie between 0.2 and 0.8, which rules out a jump.
    // After 0.6 seconds in total it has reached 1.
    dev.RunSeconds(0.3);
    EXPECT_GT(Alpha("Panel(Pause)"), 0.2f);
    EXPECT_LT(Alpha("Panel(Pause)"), 0.8f);
    dev.RunSeconds(0.3);
    EXPECT_FLOAT_EQ(Alpha("Panel(Pause)"), 1);
    director->GenGameResumeEvent();
    dev.RunSeconds(0.6);
    EXPECT_FLOAT_EQ(Alpha("Panel(Pause)"), 0);
}

TEST_F(DirectorTest, EmptyChatLineShowsThePanelButCallsNobody) {
    tCalls.clear();
    auto cb = tv::Event<const std::string&>::Callback::Function(&Chat);
    UIMenuDirector::OnSendMsg.Add(cb);
    // An empty line still opens the chat panel and swaps the button's picture, but the event is
    // not raised. The later "help me" reaches the same listener, which shows that the silence came
    // from the empty text.
    director->GenSendMsgEvent("");
    dev.RunSeconds(0.1);
    EXPECT_TRUE(director->isShowChatText);
    EXPECT_FLOAT_EQ(Alpha("Panel(ChatText)"), 1);
    tv::GameObject* push = tv::Find("Image Button(PushChatText)");
    EXPECT_EQ(push->GetComponent<tv::UIImageButton>()->normalSprite, "PopChatText");
    EXPECT_EQ(tv::Find("Image Button(PushChatText)/Icon")->GetComponent<tv::UISprite>()->spriteName(),
              "PopChatText");
    EXPECT_TRUE(tCalls.empty());
    director->GenSendMsgEvent("help me");
    UIMenuDirector::OnSendMsg.Remove(cb);
    EXPECT_EQ(tCalls, (std::vector<std::string>{"chat:help me"}));
}

TEST_F(DirectorTest, ListenerDemoLogsFromItsFirstFrameUntilDisabled) {
    auto* demo = dev.world().CreateObject("Demo")->AddComponent<UIEventListenerDemo>();
    // The lambdas reach the fixture's director when they run, so the same table serves before the
    // first frame, after it and once the demo is disabled.
    struct Case {
        std::function<void()> raise;
        const char* line;
    } cases[] = {
        {[&] { director->GenGamePauseEvent(); }, "Receive a game pause event."},
        {[&] { director->GenGameMenuEvent(); }, "Receive a game menu event."},
        {[&] { director->GenGamePlayEvent(); }, "Receive a Play event."},
        {[&] { director->GenGameResartEvent(); }, "Receive a game Restart event."},
        {[&] { director->GenGameResumeEvent(); }, "Receive a Resume event."},
        {[&] { director->GenGameModSelectEvent(static_cast<int>(SceneModTag::SceneModTag_2)); },
         "Receive a game Mod Select event."},
    };
    for (const auto& c : cases) {
        c.raise();
        EXPECT_FALSE(dev.log().Contains(c.line)) << "before the first frame: " << c.line;
    }
    // The demo starts listening in its first frame, so events raised between its creation and this
    // step leave no line.
    dev.Step();
    for (const auto& c : cases) {
        c.raise();
        EXPECT_TRUE(dev.log().Contains(c.line)) << c.line;
    }
    dev.log().Clear();
    demo->SetEnabled(false);
    // No step follows the disabling, so the demo must have unsubscribed immediately. None of these
    // raises writes a line of its own, which is why the log can be expected to be completely
    // empty.
    for (const auto& c : cases) c.raise();
    EXPECT_TRUE(dev.log().Lines().empty());
    EXPECT_TRUE(UIMenuDirector::OnGamePaused.empty());
    EXPECT_TRUE(UIMenuDirector::OnModSelect.empty());
}

TEST_F(DirectorTest, EachRaisingOperationReachesItsOwnEventWithItsArgument) {
    // Each lambda takes the director as a parameter and captures nothing. The expected string
    // holds the recorder's number and, where the event carries an argument, its value, such as
    // "6:3" for mod 3.
    struct Case {
        std::function<void(UIMenuDirector&)> raise;
        const char* heard;
    } cases[] = {
        {[](UIMenuDirector& d) { d.GenGamePauseEvent(); }, "0"},
        {[](UIMenuDirector& d) { d.GenGameResartEvent(); }, "1"},
        {[](UIMenuDirector& d) { d.GenGameMenuEvent(); }, "2"},
        {[](UIMenuDirector& d) { d.GenGameOverEvent(); }, "3"},
        {[](UIMenuDirector& d) { d.GenGameResumeEvent(); }, "4"},
        {[](UIMenuDirector& d) { d.GenGamePlayEvent(); }, "5"},
        {[](UIMenuDirector& d) { d.GenGameModSelectEvent(3); }, "6:3"},
        {[](UIMenuDirector& d) { d.GenPropEvent("sword_2"); }, "7:sword_2"},
        {[](UIMenuDirector& d) { d.GenFireEvent(); }, "8"},
        {[](UIMenuDirector& d) { d.GenAimEvent(); }, "9"},
        {[](UIMenuDirector& d) { d.GenJumpEvent(); }, "10"},
        {[](UIMenuDirector& d) { d.GenRightTapEvent(); }, "11"},
        {[](UIMenuDirector& d) { d.GenUpgradeEvent(4); }, "12:4"},
        {[](UIMenuDirector& d) { d.GenCancelEvent(); }, "13"},
        {[](UIMenuDirector& d) { d.GenVerifyOKEvent(); }, "14"},
        {[](UIMenuDirector& d) { d.GenTipsOKEvent(); }, "15"},
        {[](UIMenuDirector& d) { d.GenAddBulletEvent(); }, "16"},
        {[](UIMenuDirector& d) { d.GenRespawnEvent(); }, "17"},
        {[](UIMenuDirector& d) { d.GenCRRestartEvent(); }, "18"},
        {[](UIMenuDirector& d) { d.GenSendMsgEvent("run!"); }, "19:run!"},
        {[](UIMenuDirector& d) { d.GenCRStartEvent(); }, "20"},
    };
    // Nobody listening: every operation does nothing but its own extras.
    dev.log().Clear();
    for (const auto& c : cases) c.raise(*director);
    // The respawn call is the only one that logs without a listener, so the whole table leaves
    // exactly one line.
    ASSERT_EQ(dev.log().Lines().size(), 1u);
    EXPECT_EQ(dev.log().Lines().front().text, "GenRespawnEvent");

    FollowEveryEvent(true);
    for (const auto& c : cases) {
        // Clearing before each raise means the list must hold exactly one entry, so an event
        // raised twice or a second event raised alongside fails as well as a wrong one.
        tHeard.clear();
        c.raise(*director);
        EXPECT_EQ(tHeard, (std::vector<std::string>{c.heard})) << c.heard;
    }
    // Besides cleaning up for other tests, this lets the last pass show that removal worked for
    // every event in the table.
    FollowEveryEvent(false);
    tHeard.clear();
    for (const auto& c : cases) c.raise(*director);
    EXPECT_TRUE(tHeard.empty());
}
