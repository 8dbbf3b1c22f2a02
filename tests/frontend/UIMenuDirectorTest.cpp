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
        for (const char* name : {"Panel(Pause)", "Panel(ChatText)"})
            dev.world().CreateObject(name, root->transform())->AddComponent<tv::UIPanel>()->alpha = 0;
        tv::GameObject* push = dev.world().CreateObject("Image Button(PushChatText)", root->transform());
        push->AddComponent<tv::UIImageButton>()->normalSprite = "PushChatText";
        dev.world()
            .CreateObject("Icon", push->transform())
            ->AddComponent<tv::UISprite>()
            ->SetSpriteName("PushChatText");
        director = root->AddComponent<UIMenuDirector>();
    }
    float Alpha(const char* panel) { return tv::Find(panel)->GetComponent<tv::UIPanel>()->alpha; }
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
    auto cb = tv::Event<>::Callback::Function(&CountRespawn);
    UIMenuDirector::OnRespawn.Add(cb);
    director->GenRespawnEvent();
    UIMenuDirector::OnRespawn.Remove(cb);
    auto lines = dev.log().Last(2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "GenRespawnEvent");
    EXPECT_EQ(lines[1].text, "GenRespawnEvent  aaa");
    EXPECT_EQ(tCalls, (std::vector<std::string>{"respawn"}));
}

TEST_F(DirectorTest, PauseAndResumeFadeThePausePanelWithNobodyListening) {
    director->GenGamePauseEvent();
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
