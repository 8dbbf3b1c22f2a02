/*
 * Drives the chat screen the way a player would, with taps, injected keystrokes and the phone
 * keyboard, and checks what leaves it. Two class-wide events carry the results: chat text goes out
 * through OnSendMsg and action numbers through OnGetCommand. Plain functions record both in
 * file-level lists, which the tests then compare. Setup empties the lists, loads the scene and
 * opens the panel before it subscribes, and teardown unsubscribes, so one test's callbacks do not
 * reach the next.
 */
#include "frontend/UIChatDirector.h"

#include <string>
#include <vector>

#include "frontend/UIInputByQuill.h"
#include "frontend/UIInputOnSubmit.h"
#include "platform/input/Input.h"
#include "tests/frontend/Fixture.h"

namespace frontendtest {
namespace {

const std::string kChat = "UIRoot/ChatPanel/Panel(Chat)/";
const std::string kBar = "UIRoot/ChatPanel/CommandBarAnchor/CommandBar/";

// The recorders are free functions with no fixture to write to, so the results live at file level
// and outlast a test; SetUp has to clear them.
thread_local std::vector<std::string> tSent;
thread_local std::vector<int> tCommands;
void Sent(const std::string& s) {
    tSent.push_back(s);
}
void Command(int32_t c) {
    tCommands.push_back(c);
}

class ChatTest : public FrontendSceneTest {
protected:
    void SetUp() override {
        tSent.clear();
        tCommands.clear();
        Load("ChatScreenTest");
        Tap("UIRoot/Image Button(Chat)");  // the chat panel waits closed until asked for
        UIMenuDirector::OnSendMsg.Add(tv::Event<const std::string&>::Callback::Function(&Sent));
        UIChatDirector::OnGetCommand.Add(tv::Event<int32_t>::Callback::Function(&Command));
    }
    void TearDown() override {
        // Removal passes a newly built callback around the same function, so these two lines have
        // to name the same functions as the ones in SetUp.
        UIMenuDirector::OnSendMsg.Remove(tv::Event<const std::string&>::Callback::Function(&Sent));
        UIChatDirector::OnGetCommand.Remove(tv::Event<int32_t>::Callback::Function(&Command));
    }
    UIInputByQuill& field() { return *Get<UIInputByQuill>(kChat + "Input(Chat)"); }
    float ChatTextY() { return Obj("UIRoot/ChatText")->transform()->position().y; }
};

TEST_F(ChatTest, PhrasesAndShoutsSendTheirTextAndActionsOnlyAct) {
    for (int i = 1; i <= 6; ++i) Tap(kChat + "Image Button(QuickPhrase" + std::to_string(i) + ")");
    for (int i = 1; i <= 6; ++i) Tap(kChat + "Image Button(QuickCommand" + std::to_string(i) + ")");
    EXPECT_EQ(tSent, (std::vector<std::string>{"Free Me Plz!", "Well Done.", "Follow me.", "I do anything you say.",
                                               "Don't Kill Me Plz!", "Have a Shower.", "Dance!", "Sit down!",
                                               "Crouch!", "Push up!", "Happy!", "Hug!"}));
    EXPECT_TRUE(tCommands.empty()) << "shouts do not make the character act";
    tSent.clear();
    for (int i = 1; i <= 6; ++i) Tap(kBar + "Image Button(ExecuteCommand" + std::to_string(i) + ")");
    // The bar's buttons do not count up with their numbers: the first sends 9, the next three 6 to
    // 8, the last two 10 and 11.
    EXPECT_EQ(tCommands, (std::vector<int>{9, 6, 7, 8, 10, 11}));
    EXPECT_TRUE(tSent.empty()) << "actions send no chat text";
}

TEST_F(ChatTest, ShoutsForOtherActionsSendNothing) {
    // The bar sends 6 to 11, so 5 and 12 sit just outside that range, as 0 and 7 do for the
    // phrases 1 to 6.
    for (int statu : {-1, 0, 1, 5, 12, 255}) UIChatDirector::mInstance->QuickCommandBtnPressed(statu);
    for (int i : {0, 7, -3}) UIChatDirector::mInstance->QuickPhraseBtnPressed(i);
    EXPECT_TRUE(tSent.empty());
}

TEST_F(ChatTest, ATypedLineIsSentWithoutBarsCappedAndTheChatLinesGoBack) {
    Tap(kChat + "Input(Chat)");
    ASSERT_TRUE(field().selected());
    EXPECT_NEAR(ChatTextY(), 36, 0.01) << "raised while typing";
    // 300 code points with bars and emoji: the line goes out without bars, at most 100 code points.
    std::string typed;
    for (int i = 0; i < 100; ++i) typed += "a|\xF0\x9F\x98\x80";
    tv::Input::Of(dev).InjectText(typed);
    dev.Step();
    EXPECT_EQ(field().text(), typed);
    tv::Input::Of(dev).InjectText("\n");
    dev.Step();
    ASSERT_EQ(tSent.size(), 1u);
    std::string expected;
    // Each typed group loses its bar and keeps two code points, 200 in all, and the cap of 100
    // leaves 50 groups.
    for (int i = 0; i < 50; ++i) expected += "a\xF0\x9F\x98\x80";
    EXPECT_EQ(tSent[0], expected);
    EXPECT_FALSE(field().selected());
    EXPECT_EQ(field().text(), "");
    EXPECT_NEAR(ChatTextY(), -198, 0.01);
}

TEST_F(ChatTest, SubmittingAnEmptyFieldSendsNothingButPutsTheLinesBack) {
    Tap(kChat + "Input(Chat)");
    // Three bars leave an empty line once they are removed, so the newline has nothing to send.
    tv::Input::Of(dev).InjectText("|||\n");
    dev.Step();
    EXPECT_TRUE(tSent.empty());
    Tap(kChat + "Input(Chat)");
    Tap(kChat + "Image Button(Send)");
    EXPECT_TRUE(tSent.empty());
    EXPECT_TRUE(Logged("str == null"));
    EXPECT_NEAR(ChatTextY(), -198, 0.01);
}

TEST_F(ChatTest, TypingEditsLikeAKeyboard) {
    // A maxChars of 0 sets no limit. The accented letter takes two bytes, so backspace has to
    // remove both, and a limit of 3 keeps three such letters, six bytes.
    struct Case {
        const char* what;
        int maxChars;
        std::string typed;
        std::string text;
    } cases[] = {
        {"backspace removes a whole character", 0, "ab\xC3\xA9\b", "ab"},
        {"control characters are dropped", 0, "a\tb\x01", "ab"},
        {"a paste longer than the limit keeps its head", 16, "abcdefghijklmnopqrst", "abcdefghijklmnop"},
        {"the limit counts code points", 3, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9\xC3\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        field().maxChars = c.maxChars;
        field().SetText("");
        Tap(kChat + "Input(Chat)");
        tv::Input::Of(dev).InjectText(c.typed);
        dev.Step();
        EXPECT_EQ(field().text(), c.text);
        field().SetSelected(false);
        dev.Step();
    }
}

TEST_F(ChatTest, ThePhoneKeyboardSubmitsOnDoneAndCancelSendsNothing) {
    auto& in = tv::Input::Of(dev);
    in.SetPhone(true);
    Tap(kChat + "Input(Chat)");
    ASSERT_TRUE(in.keyboard().active());
    in.keyboard().SetText("hello|there");
    dev.Step();
    EXPECT_EQ(field().text(), "hello|there");
    in.keyboard().Cancel();
    dev.Step();
    EXPECT_TRUE(Logged("wasCanceledwasCanceled"));
    EXPECT_TRUE(tSent.empty());
    EXPECT_EQ(field().text(), "");

    Tap(kChat + "Input(Chat)");
    in.keyboard().SetText("run|");
    dev.Step();
    in.keyboard().Finish();
    dev.Step();
    // The list holds just this line, so the cancelled text was not sent late either, and the bar
    // is gone here too.
    EXPECT_EQ(tSent, (std::vector<std::string>{"run"}));
}

TEST_F(ChatTest, TheActionBarSlidesAwayAndItsButtonComesBackAfterTheSlide) {
    Tap(kBar + "Image Button(PushCommand)");
    tv::GameObject* pop = Obj("UIRoot/ChatPanel/Image Button(PopCommand)");
    EXPECT_FALSE(pop->activeSelf());
    dev.RunSeconds(0.25);
    EXPECT_TRUE(pop->activeSelf());
    // Dropping the last slash turns the prefix for the bar's children into the path of the bar
    // itself.
    EXPECT_NEAR(Obj(kBar.substr(0, kBar.size() - 1))->transform()->localPosition().x, 108, 0.01);
    Tap("UIRoot/ChatPanel/Image Button(PopCommand)");
    EXPECT_FALSE(pop->activeSelf());
    dev.RunSeconds(0.25);
    EXPECT_NEAR(Obj(kBar.substr(0, kBar.size() - 1))->transform()->localPosition().x, 0, 0.01);
}

}  // namespace
}  // namespace frontendtest
