// The chat screen inside a cops-and-robbers match: lines reach the session manager's broadcast
// through the match controller, filtered.
#include "frontend/UIInputByQuill.h"
#include "match/CRGame.h"
#include "match/Register.h"
#include "match_net/CRMultiplayerManager.h"
#include "match_net/Register.h"
#include "platform/input/Input.h"
#include "profile/UserData.h"
#include "tests/frontend/Fixture.h"

namespace frontendtest {
namespace {

class ChatMatchTest : public FrontendSceneTest {
protected:
    void SetUp() override {
        // The base fixture registers the front-end side but not the match components, so they are
        // added here, before the scene that needs them is loaded.
        RegisterMatchNetComponents();
        RegisterMatchComponents();
        Load("CRTest");
        // The instance gets the name ChatPanel(Clone), which the path in kChat depends on.
        ASSERT_NE(tv::Instantiate(tv::LoadResource("ChatPanel"), Obj("UIRoot")->transform()), nullptr);
        dev.Step();
        UserDataController::SetMyNickName("Rook");
    }
    // Gives an empty string before the first line, so a lost broadcast shows as a plain mismatch.
    std::string LastBroadcast() {
        auto& list = CRMultiplayerManager::mInstance->mMessageList;
        return list.empty() ? "" : list.back();
    }
    const std::string kChat = "UIRoot/ChatPanel(Clone)/Panel(Chat)/";
};

TEST_F(ChatMatchTest, PhrasesShoutsAndTypedLinesReachTheBroadcastFiltered) {
    Tap(kChat + "Image Button(QuickPhrase5)");
    EXPECT_EQ(LastBroadcast(), "Rook : Don't Kill Me Plz!");
    Tap(kChat + "Image Button(QuickCommand6)");
    EXPECT_EQ(LastBroadcast(), "Rook : Hug!");

    Tap(kChat + "Input(Chat)");
    // The newline submits the line, the bar is dropped and the filter turns the second word into
    // three stars.
    tv::Input::Of(dev).InjectText("oh shit|\n");
    dev.Step();
    EXPECT_EQ(LastBroadcast(), "Rook : oh ***");
}

}  // namespace
}  // namespace frontendtest
