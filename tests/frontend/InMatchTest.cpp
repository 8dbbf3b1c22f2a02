// The in-match front end in its scenes: panels by tag, buttons tapped through the event system,
// the upgrade flow, the director's watch and the HUD readers.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Fixture.h"
#include "battle/Game.h"
#include "battle/PlayerLogic.h"
#include "frontend/UIButtonEventKit.h"
#include "frontend/UIChatWrap.h"
#include "frontend/UIDataReader.h"
#include "frontend/UIMenuDirector.h"
#include "frontend/UIMenuDirectorExt.h"
#include "match/CRGame.h"
#include "match/CRPlayer.h"
#include "match_net/CRMultiplayerManager.h"
#include "platform/ui/Markup.h"
#include "profile/UserData.h"
#include "team_net/ZarnMultiplayerManager.h"

namespace frontendtest {
namespace {

const std::string kCR = "UIRoot/CRMatchPanels/Match/";
const std::string kBattle = "InGameMenu/BattlePanels/";

// Records which hub events were raised, in order.
class Heard {
public:
    // The events belong to the class, not to a scene, and call back into this object, so the
    // destructor has to unsubscribe before it goes away.
    Heard() { Follow(true); }
    ~Heard() { Follow(false); }
    std::vector<std::string> events;
    bool Has(const std::string& e) const {
        for (auto& x : events)
            if (x == e) return true;
        return false;
    }

private:
    // Subscribes or unsubscribes by the same list, so an event added here is also left again. The
    // payload of an event with an argument ends up behind a colon, as in mod:3.
    void Follow(bool on) {
        using D = UIMenuDirector;
        D::OnGamePaused.Follow(on, this, &Heard::Paused);
        D::OnGameResume.Follow(on, this, &Heard::Resumed);
        D::OnGameRestart.Follow(on, this, &Heard::Restarted);
        D::OnGameOver.Follow(on, this, &Heard::Over);
        D::OnGamePlay.Follow(on, this, &Heard::Played);
        D::OnModSelect.Follow(on, this, &Heard::Mod);
        D::OnFire.Follow(on, this, &Heard::Fire);
        D::OnJump.Follow(on, this, &Heard::Jump);
        D::OnRightTap.Follow(on, this, &Heard::RightTap);
        D::OnProp.Follow(on, this, &Heard::Prop);
        D::OnUpgrade.Follow(on, this, &Heard::Upgrade);
        D::OnCRRestart.Follow(on, this, &Heard::CRRestart);
        D::OnAddBullet.Follow(on, this, &Heard::AddBullet);
    }
    void Paused() { events.push_back("pause"); }
    void Resumed() { events.push_back("resume"); }
    void Restarted() { events.push_back("restart"); }
    void Over() { events.push_back("over"); }
    void Played() { events.push_back("play"); }
    void Mod(int32_t m) { events.push_back("mod:" + std::to_string(m)); }
    void Fire() { events.push_back("fire"); }
    void Jump() { events.push_back("jump"); }
    void RightTap() { events.push_back("righttap"); }
    void Prop(const std::string& s) { events.push_back("prop:" + s); }
    void Upgrade(int32_t t) { events.push_back("upgrade:" + std::to_string(t)); }
    void CRRestart() { events.push_back("crrestart"); }
    void AddBullet() { events.push_back("addbullet"); }
};

UIMenuDirector& Director() {
    return *UIMenuDirector::mInstance;
}

// Every panel tag a scene has shows with PopPanel and hides with PushPanel, keeping its root active.
void ExpectPanelsFollowTheirTags(InMatchSceneTest& t, const std::vector<PanelTag>& tags) {
    for (PanelTag tag : tags) {
        SCOPED_TRACE(static_cast<int>(tag));
        // A failed ASSERT returns from this helper and not from the test, so the tags after a
        // missing panel go untried.
        ASSERT_NE(Director().PanelObject(tag), nullptr) << "the scene should have this panel";
        Director().PopPanel(tag);
        t.dev.Step();
        EXPECT_TRUE(Director().IsPanelShown(tag));
        Director().PushPanel(tag);
        t.dev.Step();
        EXPECT_FALSE(Director().IsPanelShown(tag));
        EXPECT_TRUE(Director().PanelObject(tag)->activeSelf()) << "a hidden panel keeps its root";
    }
}

class PrisonPanelsTest : public InMatchSceneTest {
protected:
    void SetUp() override { Load("CRPanelsTest"); }
};

class BattlePanelsTest : public InMatchSceneTest {
protected:
    void SetUp() override {
        Load("FreeRun");
        // Coins are zeroed once the scene is up, so a test that needs a balance sets its own and
        // the spending notice starts from a known 0.
        UserDataKit::SetCoins(0);
    }
    // Reads the k-th level mark of a weapon. Marks up to the weapon's level use the sprite Null
    // and the next one PanelBack, so level 1 gives Null, PanelBack and level 2 moves PanelBack to
    // mark 3.
    std::string Mark(const std::string& weapon, int k) {
        auto* s = Get<tv::UISprite>(kBattle + "Panel(Pause)/Panel(Weapons)/Mark" + weapon + std::to_string(k));
        return s ? s->spriteName() : "<none>";
    }
    void OpenUpgrades() { Tap(kBattle + "Image Button(Pause)"); }
    void TapUpgrade(const std::string& weapon) {
        Tap(kBattle + "Panel(Pause)/Panel(Weapons)/Image Button(Upgrade_" + weapon + ")");
    }
};

TEST_F(PrisonPanelsTest, EachPanelShowsAndHidesByItsTag) {
    ExpectPanelsFollowTheirTags(*this, {PanelTag::PausePanel, PanelTag::YouWinPanel, PanelTag::YouLosePanel,
                                        PanelTag::YouDiePanel, PanelTag::ChatTextPanel, PanelTag::ChatPanel});
    // The lost-connection panel follows the session manager here (its own test).
}

TEST_F(BattlePanelsTest, EachPanelShowsAndHidesByItsTag) {
    ExpectPanelsFollowTheirTags(*this, {PanelTag::PausePanel, PanelTag::GameOverPanel, PanelTag::VerifyPanel,
                                        PanelTag::TipsPanel, PanelTag::AddBulletTipsPanel, PanelTag::LostConnection});
}

// Runs on the plain front-end fixture with a hand-built root: a director and its companion, but no
// panels and no match components. The calls have to find nothing to act on and return.
TEST_F(FrontendSceneTest, ADirectorWithoutPanelsIgnoresEveryTag) {
    tv::GameObject* root = dev.world().CreateObject("UIRoot");
    root->AddComponent<tv::UIRoot>();
    auto* d = root->AddComponent<UIMenuDirector>();
    root->AddComponent<UIMenuDirectorExt>();
    dev.Step();
    for (int t = -1; t <= 30; ++t) {
        d->PopPanel(static_cast<PanelTag>(t));
        d->PushPanel(static_cast<PanelTag>(t));
    }
    for (int i = -1; i <= 3; ++i) UIMenuDirectorExt::mInstance->CRGameOverEvent(i);
    UIMenuDirectorExt::mInstance->UpgradeBtnPressed(2);
    UIMenuDirectorExt::mInstance->CRRestartBtnPressed();
    dev.StepFrames(60);
    EXPECT_FALSE(d->IsPanelShown(PanelTag::YouWinPanel));
}

TEST_F(PrisonPanelsTest, ResultPanelsOpenByTheMatchAndTheirButtonsRestartOrRespawn) {
    Heard heard;
    // Result 3 opens none of the panels; below, 2 opens the death panel and 0 the win panel.
    UIMenuDirectorExt::mInstance->CRGameOverEvent(3);
    EXPECT_FALSE(Director().IsPanelShown(PanelTag::YouWinPanel) || Director().IsPanelShown(PanelTag::YouLosePanel) ||
                 Director().IsPanelShown(PanelTag::YouDiePanel));

    UIMenuDirectorExt::mInstance->CRGameOverEvent(2);
    dev.Step();
    Tap(kCR + "Panel(YouDie)/Image Button(Respawn)");
    EXPECT_FALSE(Director().IsPanelShown(PanelTag::YouDiePanel));
    EXPECT_TRUE(Logged("GenRespawnEvent"));

    UIMenuDirectorExt::mInstance->CRGameOverEvent(2);
    dev.Step();
    Tap(kCR + "Panel(YouDie)/Image Button(Quit)");
    EXPECT_FALSE(Director().IsPanelShown(PanelTag::YouDiePanel));
    EXPECT_TRUE(heard.Has("crrestart")) << "quitting the round restarts it";

    // Emptied because the quit above already left a crrestart, which would satisfy the check after
    // the win panel's button.
    heard.events.clear();
    UIMenuDirectorExt::mInstance->CRGameOverEvent(0);
    dev.Step();
    EXPECT_TRUE(Director().IsPanelShown(PanelTag::YouWinPanel));
    EXPECT_FALSE(Director().IsPanelShown(PanelTag::PausePanel));
    Tap(kCR + "Panel(YouWin)/Image Button(CRRestart)");
    EXPECT_FALSE(Director().IsPanelShown(PanelTag::YouWinPanel));
    EXPECT_TRUE(heard.Has("crrestart"));
    EXPECT_TRUE(Obj("UIRoot/CRMatchPanels/Loading")->activeSelf()) << "the loading screen covers the restart";
    // The restart swaps the two siblings: Loading becomes active and Match inactive, so the match
    // buttons cannot be reached until that is undone.
    EXPECT_FALSE(Obj("UIRoot/CRMatchPanels/Match")->activeSelf());
}

TEST_F(PrisonPanelsTest, MatchButtonsRaiseTheirEvents) {
    Heard heard;
    Tap(kCR + "Image Button(Pause)");
    EXPECT_TRUE(Director().IsPanelShown(PanelTag::PausePanel));
    Tap(kCR + "Panel(Pause)/Image Button(Resume)");
    EXPECT_FALSE(Director().IsPanelShown(PanelTag::PausePanel));
    Tap(kCR + "Image Button(Fire)");
    Tap(kCR + "Image Button(RightTap)");
    EXPECT_EQ(heard.events, (std::vector<std::string>{"pause", "resume", "fire", "righttap"}));

    // Prop buttons show the local player's slots and send the tapped slot's sprite; an empty slot sends nothing.
    heard.events.clear();
    // One held prop fills the first slot: its 2 becomes the label, its club_1 the text sent on a
    // tap. The second slot has no entry and falls back to the sprite Null and the plain frame.
    CRPlayer::mInstance->m_Propslist = {CRSTProp{1, 2, "club_1", true}};
    dev.StepFrames(6);
    EXPECT_EQ(Text(kCR + "Image Button(Prop1)/Label"), "2");
    EXPECT_EQ(Get<tv::UISprite>(kCR + "Image Button(Prop1)/Frame")->spriteName(), "PropKuangS");
    EXPECT_EQ(Get<tv::UISprite>(kCR + "Image Button(Prop2)/Sprite")->spriteName(), "Null");
    EXPECT_EQ(Get<tv::UISprite>(kCR + "Image Button(Prop2)/Frame")->spriteName(), "PropKuang");
    Tap(kCR + "Image Button(Prop2)");
    Tap(kCR + "Image Button(Prop1)");
    EXPECT_EQ(heard.events, (std::vector<std::string>{"prop:club_1"}));
}

TEST_F(PrisonPanelsTest, ChatButtonsToggleTheChatPanelAndTheChatLines) {
    Tap(kCR + "Image Button(Chat)");
    EXPECT_TRUE(Director().isChat);
    EXPECT_TRUE(Director().IsPanelShown(PanelTag::ChatPanel));
    Director().PushPanel(PanelTag::ChatPanel);  // the chat card covers the button
    // Hiding the panel clears the flag too, so isChat stays right when the panel is closed by
    // something other than the button.
    EXPECT_FALSE(Director().isChat);

    const std::string push = kCR + "Image Button(PushChatText)";
    Tap(push);
    // The lines start out shown, so the first tap hides them. The button and its icon take the
    // sprite PushChatText while they are hidden, and the icon goes back to PopChatText when they
    // are shown.
    EXPECT_FALSE(Director().isShowChatText);
    EXPECT_EQ(Get<tv::UIImageButton>(push)->normalSprite, "PushChatText");
    EXPECT_EQ(Get<tv::UISprite>(push + "/Icon")->spriteName(), "PushChatText");
    Tap(push);
    EXPECT_TRUE(Director().isShowChatText);
    EXPECT_EQ(Get<tv::UISprite>(push + "/Icon")->spriteName(), "PopChatText");
}

TEST_F(PrisonPanelsTest, TheLostConnectionPanelFollowsTheSessionManager) {
    // Pause is opened first to show that losing the connection closes it. The flag is picked up on
    // the next frame, in both directions.
    Director().PopPanel(PanelTag::PausePanel);
    CRMultiplayerManager::mInstance->isCloudConnected = false;
    dev.Step();
    EXPECT_TRUE(Director().IsPanelShown(PanelTag::LostConnection));
    EXPECT_FALSE(Director().IsPanelShown(PanelTag::PausePanel));
    CRMultiplayerManager::mInstance->isCloudConnected = true;
    dev.Step();
    EXPECT_FALSE(Director().IsPanelShown(PanelTag::LostConnection));
    Tap(kCR + "Image Button(Pause)");
    EXPECT_TRUE(Director().IsPanelShown(PanelTag::PausePanel)) << "a live connection leaves the pause alone";
}

TEST_F(PrisonPanelsTest, ScenesChangeThroughTheLoadingScreenOnlyWhereTheyShould) {
    Director().ToSelectedModPic(SceneModTag::SceneModTag_3);
    EXPECT_EQ(Director().curSceneTag, SceneTag::SinglePlayer);
    Director().ToScene(SceneTag::Zarn);
    dev.Step();
    EXPECT_TRUE(Obj("UIRoot/CRMatchPanels/Loading")->activeSelf()) << "loading shows at once";
    // One frame in, the loading screen is up but the map has not been asked for; forty frames are
    // enough to outlast the half-second wait.
    EXPECT_FALSE(LoadTried("CRScene1"));
    dev.StepFrames(40);
    EXPECT_TRUE(LoadTried("CRScene1")) << "and the map loads half a second later";
}

TEST_F(PrisonPanelsTest, TheHudShowsTheRoundAndThePortalHint) {
    auto& m = *CRMultiplayerManager::mInstance;
    // Minutes and seconds are cut down, not rounded, and not padded: 125.7 gives 2 minutes and 5
    // seconds, shown as 2 : 5, and 59.9 stays at 0 : 59. Door value 0 invites the players in, 255
    // tells them to wait and 1 shows no hint.
    struct Case {
        float rest;
        int32_t door;
        const char* timer;
        const char* hint;
    } cases[] = {
        {125.7f, 0, "2 : 5", "Enter the portal to start the game."},
        {59.9f, 255, "0 : 59", "Wait at least 3 players until the portal appear."},
        {0, 1, "0 : 0", ""},
    };
    for (const Case& c : cases) {
        m.mGameRoundTimeRest = c.rest;
        m.mEDoorOpenOrClose = c.door;
        dev.Step();
        m.mGameRoundTimeRest = c.rest;  // the manager's clock runs too
        dev.Step();
        EXPECT_EQ(Text(kCR + "PortalHint"), c.hint);
        EXPECT_EQ(UIDataReader::TimerText(c.rest), c.timer);
    }
    // The health fill keeps within 0..1 whatever the health.
    for (auto [blood, fill] : {std::pair{50, 0.5f}, {150, 1.0f}, {-20, 0.0f}}) {
        // Health counts out of 100: 50 fills half, while 150 and -20 are held at 1 and 0.
        CRPlayer::mInstance->m_Blood = blood;
        dev.StepFrames(5);
        EXPECT_FLOAT_EQ(Get<tv::UISprite>(kCR + "Health")->fillAmount(), fill) << blood;
    }
}

TEST_F(PrisonPanelsTest, ChatLinesScrollUpOneMessageAFrameWithAGrowingBackground) {
    // A reference to the manager's own queue, from which the chat lines are taken one message a
    // frame; assigning to it below acts as messages arriving.
    auto& queue = CRMultiplayerManager::mInstance->mMessageList;
    const std::string lines = kCR + "Panel(ChatText)/";
    auto* back = Get<tv::UISprite>(lines + "ChatBack/Back");
    dev.StepFrames(2);
    EXPECT_EQ(back->alpha(), 0) << "no lines, no background";
    queue = {"one", "two", "three"};
    dev.StepFrames(3);
    EXPECT_TRUE(queue.empty());
    // Each shown line is preceded by an empty one, so three messages make six text lines.
    EXPECT_EQ(Text(lines + "ChatText"), "\none\n\ntwo\n\nthree");
    // The label's rectangle is as tall as the text it shows, whatever that text is now.
    auto* label = Get<tv::UILabel>(lines + "ChatText");
    auto fitsItsText = [&](const char* what) {
        // An empty text prints with no height, so the floor of 1 is what the rectangle has then.
        EXPECT_EQ(label->height, std::max(1, static_cast<int>(std::ceil(label->printedSize().y)))) << what;
    };
    fitsItsText("three lines");
    const int threeLines = label->height;
    EXPECT_FLOAT_EQ(back->alpha(), 0.4f) << "a shade, as laid out";
    // The shade grows by 32 for each shown line: 3 x 32 = 96 here, and 2 x 32 = 64 for the wrapped
    // message below.
    EXPECT_FLOAT_EQ(Obj(lines + "ChatBack/Back")->transform()->localScale().y, 96);
    // The lines start at the shade's top and end inside it.
    auto text = Get<tv::UILabel>(lines + "ChatText")->ScreenCorners();
    auto shade = back->ScreenCorners();
    auto top = [](const auto& c) { return std::max({c[0].y, c[1].y, c[2].y, c[3].y}); };
    auto bottom = [](const auto& c) { return std::min({c[0].y, c[1].y, c[2].y, c[3].y}); };
    EXPECT_NEAR(top(text), top(shade), 1);
    EXPECT_GE(bottom(text), bottom(shade) - 1);
    // The messages came in one frame apart and the newest has only just arrived, so the count has
    // to cover its full stay; the older two run out on the way.
    dev.StepFrames(256);
    EXPECT_EQ(Text(lines + "ChatText"), "") << "each line stays 256 frames";
    fitsItsText("no lines");
    EXPECT_LT(label->height, threeLines);
    EXPECT_EQ(back->alpha(), 0);

    // A long message wraps at its blanks to the label's width, which lays each line out whole.
    queue = {"ask the cop at the gate about the valve wheel and meet me at the ladder by the wall"};
    dev.StepFrames(1);
    EXPECT_EQ(Text(lines + "ChatText"),
              "\nask the cop at the gate about the valve wheel\n\nand meet me at the ladder by the wall");
    // Two shown lines with their empty ones make four; a higher count would mean that the label
    // had wrapped a line a second time.
    EXPECT_EQ(Get<tv::UILabel>(lines + "ChatText")->lines().size(), 4u);
    fitsItsText("a wrapped message");
    EXPECT_FLOAT_EQ(Obj(lines + "ChatBack/Back")->transform()->localScale().y, 64);
}

// The battle's end is sent as the string GameOverEvent, so the method of that name can be renamed
// without a compile error and this test would then fail.
TEST_F(BattlePanelsTest, PauseRestartAndGameOverButtons) {
    Heard heard;
    Tap(kBattle + "Image Button(Pause)");
    EXPECT_TRUE(Director().IsPanelShown(PanelTag::PausePanel));
    Tap(kBattle + "Panel(Pause)/Image Button(Restart)");
    EXPECT_FALSE(Director().IsPanelShown(PanelTag::PausePanel));
    // The soldier ends the battle by name.
    UIMenuDirectorExt::mInstance->gameObject()->SendMessage("GameOverEvent");
    dev.Step();
    EXPECT_TRUE(Director().IsPanelShown(PanelTag::GameOverPanel));
    EXPECT_EQ(heard.events, (std::vector<std::string>{"pause", "restart", "over"}));
    Tap(kBattle + "Panel(GameOver)/Image Button(Mainmenu)");
    EXPECT_TRUE(LoadTried("LoadingToMenu"));
}

TEST_F(BattlePanelsTest, AConfirmedUpgradeTakesTheFlowsCoinsAndRaisesTheLevel) {
    Heard heard;
    UserDataKit::SetCoins(4000);
    OpenUpgrades();
    EXPECT_EQ(Mark("AK", 1), "Null");
    EXPECT_EQ(Mark("AK", 2), "PanelBack");
    TapUpgrade("AK");
    ASSERT_TRUE(Director().IsPanelShown(PanelTag::VerifyPanel));
    EXPECT_EQ(Text(kBattle + "Panel(Verify)/Label(Verify)"), "Cost 4000 coins to upgrade?");
    Tap(kBattle + "Panel(Verify)/Image Button(VerifyOK)");
    EXPECT_FALSE(Director().IsPanelShown(PanelTag::VerifyPanel));
    EXPECT_EQ(UserDataKit::GetCoins(), 2000) << "shown 4000, takes 2000";
    EXPECT_EQ(UserDataKit::GetWeaponLevel(UserDataKit::Weapon_Type::AK), 2);
    EXPECT_EQ(Mark("AK", 2), "Null");
    EXPECT_EQ(Mark("AK", 3), "PanelBack");
    EXPECT_EQ(heard.events, (std::vector<std::string>{"pause", "upgrade:2"}));
    heard.events.clear();

    // Cancel closes the confirmation and takes nothing.
    TapUpgrade("Deagle");
    Tap(kBattle + "Panel(Verify)/Image Button(Cancel)");
    EXPECT_FALSE(Director().IsPanelShown(PanelTag::VerifyPanel));
    EXPECT_EQ(UserDataKit::GetCoins(), 2000);

    // At the top level the button does nothing at all.
    heard.events.clear();
    UserDataKit::SetWeaponLevel(UserDataKit::Weapon_Type::Rifle, 3);
    TapUpgrade("Rifle");
    // Neither panel may open: the top level is not treated like missing coins, which would bring
    // up the tips.
    EXPECT_FALSE(Director().IsPanelShown(PanelTag::VerifyPanel) || Director().IsPanelShown(PanelTag::TipsPanel));
    EXPECT_TRUE(heard.events.empty());
}

// Guards the link between the open confirmation and the weapon it was opened for. The AK is asked
// for second and turned down, and the OK has to upgrade the Deagle: 1000 - 500 = 500.
TEST_F(BattlePanelsTest, AnUnaffordableUpgradeBehindAnOpenConfirmationChangesNothing) {
    UserDataKit::SetCoins(1000);
    OpenUpgrades();
    TapUpgrade("Deagle");
    ASSERT_TRUE(Director().IsPanelShown(PanelTag::VerifyPanel));
    // The confirmation leaves the upgrade buttons reachable beside it.
    UIMenuDirectorExt::mInstance->UpgradeBtnPressed(2);
    dev.Step();
    EXPECT_TRUE(Director().IsPanelShown(PanelTag::TipsPanel));
    Tap(kBattle + "Panel(Tips)/Image Button(TipsOK)");
    Tap(kBattle + "Panel(Verify)/Image Button(VerifyOK)");
    EXPECT_EQ(UserDataKit::GetWeaponLevel(UserDataKit::Weapon_Type::AK), 1);
    EXPECT_EQ(UserDataKit::GetWeaponLevel(UserDataKit::Weapon_Type::Deagle), 2);
    EXPECT_EQ(UserDataKit::GetCoins(), 500) << "only the Deagle's 500";

    // Coins gone by the time of the OK: nothing taken, no level.
    TapUpgrade("M4");
    // The balance drops between the upgrade button and the OK, so the OK has to check it again and
    // cannot rely on a check made when the button was tapped.
    UserDataKit::SetCoins(300);
    UIMenuDirectorExt::mInstance->VerifyOKBtnPressed();
    EXPECT_EQ(UserDataKit::GetWeaponLevel(UserDataKit::Weapon_Type::M4), 1);
    EXPECT_EQ(UserDataKit::GetCoins(), 300);
}

TEST_F(BattlePanelsTest, SpendingCoinsShowsANoticeForASecond) {
    UserDataKit::SetCoins(100);
    // Lets the watch take in 100 as the balance to compare with. Without this frame it would go
    // from 0 to 70, a rise, and show nothing.
    dev.Step();
    UserDataKit::SetCoins(70);
    dev.Step();
    EXPECT_TRUE(Director().IsPanelShown(PanelTag::AddBulletTipsPanel));
    EXPECT_EQ(Text(kBattle + "Panel(AddBulletTips)/Label(AddBulletTips)"), " - 30");
    dev.StepFrames(62);
    EXPECT_FALSE(Director().IsPanelShown(PanelTag::AddBulletTipsPanel));

    // The stored flag asks for the other notice. It is set back to 0 as the text is shown, so one
    // request gives one notice.
    dev.prefs().SetInt("CionNotEnough", 1);
    dev.Step();
    EXPECT_EQ(Text(kBattle + "Panel(AddBulletTips)/Label(AddBulletTips)"), "  Lack");
    EXPECT_EQ(dev.prefs().GetInt("CionNotEnough", -1), 0);
    UserDataKit::SetCoins(500);
    dev.StepFrames(62);
    EXPECT_FALSE(Director().IsPanelShown(PanelTag::AddBulletTipsPanel)) << "a rise shows nothing";
}

TEST_F(BattlePanelsTest, BattleReadersShowHealthKillsLivesAndCoins) {
    UserDataKit::SetCoins(42);
    PlayerLogic::mInstance->blood = 73;
    dev.StepFrames(2);
    EXPECT_EQ(Text(kBattle + "Health"), " 73/100");
    EXPECT_EQ(Text(kBattle + "KillsValue"), " x 0");
    EXPECT_EQ(Text(kBattle + "LivesValue"), " x 10");
    EXPECT_EQ(Text(kBattle + "CoinValue"), " x 42");
    // The kill count is a label inside the game-over panel, so the panel is opened before it is
    // read.
    Director().PopPanel(PanelTag::GameOverPanel);
    dev.StepFrames(2);
    EXPECT_EQ(Text(kBattle + "Panel(GameOver)/Kills"), "Killed : 0");
}

// The readings across the top, at their widest, stay apart and clear of the pause button. The root
// scales evenly, so root units hold at every window size.
TEST_F(BattlePanelsTest, TheTopRowReadingsNeverRunIntoEachOtherOrThePauseButton) {
    Game::mInstance->IKillEnemyNum = 100;
    dev.StepFrames(2);
    constexpr float kGap = 8;
    // Starts far to the left so that the first label passes; the names have to be listed from left
    // to right for the comparison to mean something.
    float right = -1e9f;
    for (const char* name : {"KillsCaption", "KillsValue", "LivesCaption", "LivesValue"}) {
        SCOPED_TRACE(name);
        auto* label = Get<tv::UILabel>(kBattle + name);
        ASSERT_NE(label, nullptr);
        float left = label->transform()->localPosition().x - label->width / 2.0f;
        EXPECT_GE(left, right + kGap);
        // The right edge comes from the measured text and not from the label's box, since a long
        // reading can run past the box or end before it. The text is taken to start at the box's
        // left edge.
        right = left + label->MeasureWidth(label->text());
    }
    auto* pause = Get<tv::UISprite>(kBattle + "Image Button(Pause)");
    ASSERT_NE(pause, nullptr);
    EXPECT_LE(right + kGap, pause->transform()->localPosition().x - pause->width / 2.0f);
}

// Every button the scenes may carry, tapped on a bare screen with a director.
TEST_F(InMatchSceneTest, EveryButtonActsByItsName) {
    using B = UIButtonEventKit::ButtonName;
    // Pairs a button with what a tap on it should leave behind. An empty heard is checked as
    // silence, while an empty pref or scene leaves that side unchecked.
    struct Case {
        B button;
        const char* heard;  // event raised, or ""
        const char* pref;   // stored flag set to 1, or ""
        const char* scene;  // scene loaded or tried, or ""
    } cases[] = {
        {B::Restart, "restart", "", ""},
        {B::Play, "play", "", "SingleplayerSelect"},
        {B::MultiplayerLocalBtn, "play", "", "MultiplayerSelect"},
        {B::SiglePlayer, "play", "", "SingleplayerSelect"},
        {B::Mod1, "mod:1", "", ""},
        {B::Mod3, "mod:3", "", ""},
        {B::Zarn, "play", "", ""},
        {B::Fire, "fire", "", ""},
        {B::Jump, "jump", "", ""},
        {B::TopUp, "", "", ""},
        {B::BottomDown, "", "", ""},
        {B::SendMsg, "", "", ""},
        {B::Store, "", "", "StoreScene"},
        {B::AddBullet, "addbullet", "AddBullet", ""},
        {B::Aim, "", "OnAim", ""},
        {B::Mainmenu, "", "", "LoadingToMenu"},
        {B::GotoHall, "", "", "MultiPlayerSelect"},
        {B::CRLocalMultiplayer, "", "", "LocalMultiplayerSelect"},
        {B::CRWorldwideMultiplayer, "", "", "MultiplayerSelect"},
        {B::MoreGame, "", "", "MoreGame"},
        {B::Leaderboard, "", "", ""},
        {B::Twitter, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.button));
        // A new load for each row, because a button may have changed the scene; the two flags live
        // in the device's settings, not in the scene, and so are cleared by hand.
        Load("ChatScreenTest");
        dev.prefs().SetInt("AddBullet", 0);
        dev.prefs().SetInt("OnAim", 0);
        Heard heard;
        tv::GameObject* b = dev.world().CreateObject("Button", Obj("UIRoot")->transform());
        b->transform()->SetLocalPosition({0, -300, 0});
        // The tap goes through the event system, so the bare object needs a widget to be hit; with
        // a depth below the scene's own widgets it could end up covered.
        auto* w = b->AddComponent<tv::UIWidget>();
        w->width = w->height = 60;
        w->depth = 50;
        b->AddComponent<tv::UIButton>();
        b->AddComponent<UIButtonEventKit>()->buttonName = c.button;
        dev.Step();
        Tap("UIRoot/Button");
        if (*c.heard) {
            EXPECT_TRUE(heard.Has(c.heard));
        } else {
            EXPECT_TRUE(heard.events.empty());
        }
        if (*c.pref) {
            EXPECT_EQ(dev.prefs().GetInt(c.pref, 0), 1);
        }
        if (*c.scene) {
            EXPECT_TRUE(LoadTried(c.scene)) << c.scene;
        }
    }
    // The hall's capitalised name is the same screen.
    EXPECT_EQ(dev.scenes().Resolve("MultiPlayerSelect"), "MultiplayerSelect");
}

TEST_F(InMatchSceneTest, AJumpPressedInTheSceneBeforeIsForgotten) {
    // The flag is set before the load, as if left over from another scene, and the load has to
    // bring it back to 0. The default of -1 below tells a flag reset to 0 from one that was
    // removed.
    dev.prefs().SetInt("OnJump", 1);
    Load("CRPanelsTest");
    EXPECT_EQ(dev.prefs().GetInt("OnJump", -1), 0);
}

TEST_F(InMatchSceneTest, ADisabledButtonIgnoresTaps) {
    Load("ChatScreenTest");
    Heard heard;
    tv::GameObject* b = dev.world().CreateObject("Button", Obj("UIRoot")->transform());
    b->transform()->SetLocalPosition({0, -300, 0});
    b->AddComponent<tv::UIWidget>()->depth = 50;
    b->AddComponent<tv::UIButton>();
    auto* kit = b->AddComponent<UIButtonEventKit>();
    kit->buttonName = UIButtonEventKit::ButtonName::Restart;
    // Disables the kit alone. The UIButton beside it still takes the tap, so Tap succeeds and the
    // silence comes from the kit.
    kit->SetEnabled(false);
    dev.Step();
    Tap("UIRoot/Button");
    EXPECT_TRUE(heard.events.empty());
}

TEST_F(InMatchSceneTest, TeamReadersShowKnownTeamsAndAQuestionMarkOtherwise) {
    Load("FreeRun3");
    tv::GameObject* root = Obj("InGameMenu-Local");
    ASSERT_NE(root, nullptr);
    // Builds a reader next to the widget it writes to. Sprites begin as start, a name no row
    // expects, so a reader that did nothing would be noticed.
    auto add = [&](const char* name, int kind, bool sprite) {
        tv::GameObject* go = dev.world().CreateObject(name, root->transform());
        if (sprite)
            go->AddComponent<tv::UISprite>()->SetSpriteName("start");
        else
            go->AddComponent<tv::UILabel>();
        go->AddComponent<UIDataReader>()->intDataRefresh = kind;
    };
    // The numbers choose what is read: 5 the team's name, 7 its logo, 33 its bar, whose width also
    // follows health further down, and 37 nothing.
    add("Team", 5, false);
    add("Logo", 7, true);
    add("Bar", 33, true);
    add("Outside", 37, false);
    struct Case {
        int32_t team;
        const char* name;
        const char* logo;
        const char* bar;
    } cases[] = {{1, "-Cop-", "player2", "blood_green"}, {2, "-Robber-", "player", "blood_red"},
                 {7, "-?-", "player", "blood_red"}};
    // The rows depend on their order. Team 7 is unknown: the name turns to a question mark, but
    // the sprites keep what team 2 set in the row before.
    for (const Case& c : cases) {
        ZarnMultiplayerManager::mInstance->myPlayerInfo.mTeam = c.team;
        dev.Step();
        EXPECT_EQ(Text("InGameMenu-Local/Team"), c.name);
        EXPECT_EQ(Get<tv::UISprite>("InGameMenu-Local/Logo")->spriteName(), c.logo) << "unknown keeps the last";
        EXPECT_EQ(Get<tv::UISprite>("InGameMenu-Local/Bar")->spriteName(), c.bar);
    }
    EXPECT_EQ(Text("InGameMenu-Local/Outside"), "");
    // The scene's own team line, and the health bar's width by health, clamped.
    EXPECT_EQ(Text("InGameMenu-Local/BattlePanels/TeamHud/TeamName"), "-?-");
    for (auto [blood, width] : {std::pair{50, 0.5f}, {-30, 0.0f}}) {
        // Health 50 of 100 halves the bar's x scale, and -30 stops at 0 and does not flip the bar.
        PlayerLogic::mInstance->blood = blood;
        dev.Step();
        EXPECT_FLOAT_EQ(Obj("InGameMenu-Local/Bar")->transform()->localScale().x, width) << blood;
    }
}

// Chat lines as a label's font measures them: wide glyphs for CJK and emoji, a narrow "i", marks
// that take no room, half the font size for the rest.
class ChatWrap : public ::testing::Test {
protected:
    // At this size a plain letter is 9 px wide, an i 4.5 and a wide glyph 18, which gives the
    // counts for 180 px used below.
    static constexpr int kFont = 18;
    void SetUp() override {
        // The setting is not tied to this fixture, so it stays until TearDown passes nullptr;
        // without that, later tests would measure with these widths.
        tv::SetGlyphAdvance([](char32_t cp, int size) {
            // Combining accents and the zero-width joiner add no width, so a cluster built with
            // them measures like its visible parts.
            if ((cp >= 0x300 && cp <= 0x36F) || cp == 0x200D) return 0.0f;
            if (cp >= 0x3000) return static_cast<float>(size);
            return cp == 'i' ? size * 0.25f : size * 0.5f;
        });
    }
    void TearDown() override { tv::SetGlyphAdvance(nullptr); }
    static std::string Times(int n, const std::string& s) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    }
};

TEST_F(ChatWrap, LinesBreakAtBlanksByMeasuredWidthAndNeverInsideACharacter) {
    const std::string han = "\xE6\xBC\xA2";  // three bytes, a wide glyph
    const std::string acute = "e\xCC\x81";   // e and a combining accent
    const std::string family =
        "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";  // 3 joined
    // The first row in numbers: "the quick brown fox" is 19 letters and blanks, 171 px, and the
    // next word would bring it to 225. A joined family is three wide glyphs, 54 px, so three of
    // them take 162 and a fourth would need 216.
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> lines;  // at 180 px: 20 plain letters, 40 "i", 10 wide glyphs
    } cases[] = {
        {"words",
         "the quick brown fox jumps over the lazy dog",
         {"the quick brown fox", "jumps over the lazy", "dog"}},
        {"narrow letters fit more", std::string(40, 'i'), {std::string(40, 'i')}},
        {"wide letters fit fewer", std::string(40, 'm'), {std::string(20, 'm'), std::string(20, 'm')}},
        {"a word wider than a line",
         "ok " + std::string(25, 'x'),
         {"ok", std::string(20, 'x'), std::string(5, 'x')}},
        {"wide glyphs", Times(25, han), {Times(10, han), Times(10, han), Times(5, han)}},
        {"accents stay on their letter", Times(25, acute), {Times(20, acute), Times(5, acute)}},
        {"joined emoji stay whole", Times(4, family), {Times(3, family), family}},
        {"breaks and tabs are blanks", "one\ntwo\tthree", {"one two three"}},
        {"blanks alone", "   ", {}},
    };
    for (const Case& c : cases) {
        auto lines = chatwrap::Wrap(c.text, 180, kFont);
        EXPECT_EQ(lines, c.lines) << c.what;
        for (const auto& line : lines) EXPECT_LE(tv::MeasureText(line, kFont), 180) << c.what;
    }
}

TEST_F(ChatWrap, ColourCarriesOverToEveryLine) {
    // A colour open at a break is closed at the line's end and opened again on the next, so each
    // line can be shown by itself.
    EXPECT_EQ(chatwrap::Wrap("[FF0000]the quick brown fox jumps over the lazy dog[-]", 180, kFont),
              (std::vector<std::string>{"[FF0000]the quick brown fox[-]", "[FF0000]jumps over the lazy[-]",
                                        "[FF0000]dog[-]"}));
    // Tags take no room: this fits one line only when they are not measured.
    EXPECT_EQ(chatwrap::Wrap("a [00FF00]green[-] word here ok", 180, kFont),
              std::vector<std::string>{"a [00FF00]green[-] word here ok"});
}

TEST_F(ChatWrap, ALongMessageKeepsItsLastEightLines) {
    std::array<std::string, 8> lines;
    std::array<int32_t, 8> ages{};
    std::string older = "older";
    UIDataReader::PushMessage(lines, ages, &older, 270, kFont);
    std::string msg;
    // Ten runs of 30 digits measure 30 x 9 = 270 px each and have no blanks, so each run fills a
    // line exactly. The eight places are left with runs 2 to 9; older, 0 and 1 are gone.
    for (int i = 0; i < 10; ++i) msg += std::string(30, static_cast<char>('0' + i));
    UIDataReader::PushMessage(lines, ages, &msg, 270, kFont);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(lines[static_cast<size_t>(i)], std::string(30, static_cast<char>('2' + i)));
}

}  // namespace
}  // namespace frontendtest
