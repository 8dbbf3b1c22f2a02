#include "frontend/UIMenuDirector.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frontend/Register.h"
#include "frontend/UIEventListenerDemo.h"
#include "platform/core/Engine.h"

namespace {

class DirectorTest : public ::testing::Test {
protected:
    DirectorTest() {
        RegisterFrontendComponents();
        director = dev.world().CreateObject("UIRoot")->AddComponent<UIMenuDirector>();
    }
    tv::Device dev;
    UIMenuDirector* director = nullptr;
};

thread_local std::vector<std::string> tCalls;
void CountRespawn() {
    tCalls.push_back("respawn");
}
void Chat(const std::string& s) {
    tCalls.push_back("chat:" + s);
}

}  // namespace

TEST(SceneNames, EveryTagAndTheValuesAroundThem) {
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
    EXPECT_EQ(UIMenuDirector::mInstance.get(), other);
    UIMenuDirector::mInstance = director;
    tv::Destroy(other->gameObject());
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

    dev.log().Clear();
    auto cb = GameEvent<>::Callback::Function(&CountRespawn);
    UIMenuDirector::OnRespawn.Add(cb);
    director->GenRespawnEvent();
    UIMenuDirector::OnRespawn.Remove(cb);
    auto lines = dev.log().Last(2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "GenRespawnEvent");
    EXPECT_EQ(lines[1].text, "GenRespawnEvent  aaa");
    EXPECT_EQ(tCalls, (std::vector<std::string>{"respawn"}));
}

TEST_F(DirectorTest, EmptyChatLineShowsThePanelButCallsNobody) {
    tCalls.clear();
    auto cb = GameEvent<const std::string&>::Callback::Function(&Chat);
    UIMenuDirector::OnSendMsg.Add(cb);
    director->GenSendMsgEvent("");
    EXPECT_TRUE(director->isShowChatText);
    EXPECT_TRUE(tCalls.empty());
    director->GenSendMsgEvent("help me");
    UIMenuDirector::OnSendMsg.Remove(cb);
    EXPECT_EQ(tCalls, (std::vector<std::string>{"chat:help me"}));
}

TEST_F(DirectorTest, ListenerDemoLogsFromItsFirstFrameUntilDisabled) {
    auto* demo = dev.world().CreateObject("Demo")->AddComponent<UIEventListenerDemo>();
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
    dev.Step();
    for (const auto& c : cases) {
        c.raise();
        EXPECT_TRUE(dev.log().Contains(c.line)) << c.line;
    }
    dev.log().Clear();
    demo->SetEnabled(false);
    for (const auto& c : cases) c.raise();
    EXPECT_TRUE(dev.log().Lines().empty());
    EXPECT_TRUE(UIMenuDirector::OnGamePaused.empty());
    EXPECT_TRUE(UIMenuDirector::OnModSelect.empty());
}
