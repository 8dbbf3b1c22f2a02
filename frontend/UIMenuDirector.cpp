/*
 * Drives the front end of one scene. Awake finds the panels by name and hides those that must
 * start closed; from then on PopPanel and PushPanel switch their contents and record the result in
 * shown_, because a hidden panel's root stays active. Update polls the coin balance and the
 * connection and turns changes into panels. Button calls are passed on as class-wide events, and
 * scene changes either load directly or go through StartSingleScene, which reads curSceneTag after
 * a delay. Menus that only slide are moved by tweens and ignored by PopPanel and PushPanel.
 */
#include "frontend/UIMenuDirector.h"

#include "frontend/UIRootUnits.h"

#include <fmt/format.h>

#include "ads/AdsController.h"
#include "match_net/CRMultiplayerManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "profile/UserData.h"
#include "team_net/ZarnMultiplayerManager.h"
#include "platform/core/Fields.h"
#include "platform/ui/Tween.h"
#include "platform/ui/Widgets.h"

TV_DEFINE_COMPONENT(UIMenuDirector)
void UIMenuDirector::Describe(tv::TypeBuilder<UIMenuDirector>& t) {
    // The strings are the names by which fields and methods are reached from outside, so renaming
    // a C++ member must leave them as they are. Calls by name pass plain numbers, which is why
    // "PopPanel" and its like bind to the ByNumber forms.
    t.Field("mUIRootLoading", &UIMenuDirector::mUIRootLoading)
        .Field("lUIRootLoading", &UIMenuDirector::lUIRootLoading)
        .Field("forAdsBannerNode", &UIMenuDirector::forAdsBannerNode)
        .Field("chatPosY", &UIMenuDirector::chatPosY)
        .Field("curSceneTag", &UIMenuDirector::curSceneTag)
        .Field("isShowChatText", &UIMenuDirector::isShowChatText)
        .Field("isChat", &UIMenuDirector::isChat)
        .Field("preCoins", &UIMenuDirector::preCoins)
        .Field("curCoins", &UIMenuDirector::curCoins)
        .Field("wTag", &UIMenuDirector::wTag)
        .Method("PopPanel", &UIMenuDirector::PopPanelByNumber)
        .Method("PushPanel", &UIMenuDirector::PushPanelByNumber)
        .Method("ToScene", &UIMenuDirector::ToSceneByNumber)
        .Method("ToSelectedModPic", &UIMenuDirector::ToSelectedModPicByNumber)
        .Method("GetWeaponType", &UIMenuDirector::GetWeaponType)
        .Method("TopUpEvent", &UIMenuDirector::TopUpEvent)
        .Method("TopDownEvent", &UIMenuDirector::TopDownEvent)
        .Method("BottomUpEvent", &UIMenuDirector::BottomUpEvent)
        .Method("BottomDownEvent", &UIMenuDirector::BottomDownEvent)
        .Method("PushChatTextEvent", &UIMenuDirector::PushChatTextEvent)
        .Method("MovePositionForBanner", &UIMenuDirector::MovePositionForBanner)
        .Method("GenGamePauseEvent", &UIMenuDirector::GenGamePauseEvent)
        .Method("GenGameResartEvent", &UIMenuDirector::GenGameResartEvent)
        .Method("GenGameMenuEvent", &UIMenuDirector::GenGameMenuEvent)
        .Method("GenGameOverEvent", &UIMenuDirector::GenGameOverEvent)
        .Method("GenGameResumeEvent", &UIMenuDirector::GenGameResumeEvent)
        .Method("GenGamePlayEvent", &UIMenuDirector::GenGamePlayEvent)
        .Method("GenGameModSelectEvent", &UIMenuDirector::GenGameModSelectEvent)
        .Method("GenPropEvent", &UIMenuDirector::GenPropEvent)
        .Method("GenFireEvent", &UIMenuDirector::GenFireEvent)
        .Method("GenJumpEvent", &UIMenuDirector::GenJumpEvent)
        .Method("GenRightTapEvent", &UIMenuDirector::GenRightTapEvent)
        .Method("GenUpgradeEvent", &UIMenuDirector::GenUpgradeEvent)
        .Method("GenCancelEvent", &UIMenuDirector::GenCancelEvent)
        .Method("GenVerifyOKEvent", &UIMenuDirector::GenVerifyOKEvent)
        .Method("GenTipsOKEvent", &UIMenuDirector::GenTipsOKEvent)
        .Method("GenAddBulletEvent", &UIMenuDirector::GenAddBulletEvent)
        .Method("GenRespawnEvent", &UIMenuDirector::GenRespawnEvent)
        .Method("GenCRRestartEvent", &UIMenuDirector::GenCRRestartEvent)
        .Method("GenSendMsgEvent", &UIMenuDirector::GenSendMsgEvent)
        .Method("GenCRStartEvent", &UIMenuDirector::GenCRStartEvent)
        .Method("UpChatTextPosition", &UIMenuDirector::UpChatTextPosition)
        .Method("ResetChatTextPosition", &UIMenuDirector::ResetChatTextPosition)
        .Routine("StartSingleScene", &UIMenuDirector::StartSingleScene)
        .Routine("PushAddBulletTipsPanel", &UIMenuDirector::PushAddBulletTipsPanel)
        .Routine("PoPBottomUpBtn", &UIMenuDirector::PoPBottomUpBtn)
        .Routine("PoPTopDownBtn", &UIMenuDirector::PoPTopDownBtn)
        .Routine("PushUIRootLoading", &UIMenuDirector::PushUIRootLoading);
}

namespace {
// Scene objects of the panels by tag. The loading roots are assigned in the scene and the side menus
// are only slid, so they have no name here.
constexpr std::array<const char*, 24> kPanelNames = {
    nullptr,         "Panel(Pause)", "Panel(GameOver)",       "Panel(ToolBar)", "Panel(Control)",
    "Panel(Verify)", "Panel(Tips)",  "Panel(Coins)",          "Panel(Weapons)", "Panel(AddBulletTips)",
    nullptr,         nullptr,        "Panel(Coins)",          "Panel(YouWin)",  "Panel(YouLose)",
    "Panel(YouDie)", "Panel(Lobby)", "Panel(Chat)",           "Panel(LeftMenu)", "Panel(RightMenu)",
    "Panel(Top)",    "Panel(ChatBar)", "Panel(LostConnection)", "Panel(ChatText)"};

// Panels inactive in the scene file are found too: they start hidden, not missing.
tv::GameObject* Lookup(std::string_view path) {
    return tv::FindObjectIncludingInactive(tv::Device::Current(), path);
}

// A panel is hidden by deactivating what lies below it; its root stays active.
void SetContentsActive(tv::GameObject* panel, bool on) {
    // Showing also activates the panel's own object, hiding leaves it alone. The recursion sets
    // every descendant, so a child that was switched off on its own comes back on when its panel
    // is shown.
    if (on) panel->SetActive(true);
    tv::Transform* t = panel->transform();
    for (int i = 0; i < t->childCount(); ++i) {
        tv::GameObject* child = t->GetChild(i)->gameObject();
        child->SetActive(on);
        SetContentsActive(child, on);
    }
}

// Does nothing in a scene that has no adverts controller.
void Interstitial(int rateArg) {
    if (AdsController* ads = AdsController::mInstance.get()) ads->ShowInterstitial(rateArg);
}
void HideBanner() {
    if (AdsController* ads = AdsController::mInstance.get()) ads->HideBanner();
}

// PopPanel and PushPanel return at once for these, so their contents are never deactivated and
// only Slide moves them.
bool IsSlidOnly(PanelTag t) {
    return t == PanelTag::LeftPanel || t == PanelTag::RightPanel || t == PanelTag::TopPanel || t == PanelTag::ChatBar;
}

// The confirmation's text by weapon type (1 to 4) and level (1 or 2).
const char* VerifyText(int32_t type, int level) {
    static constexpr std::array<std::array<const char*, 2>, 4> kTexts = {{
        {"Cost 800 coins to upgrade?", "Cost 3000 coins to upgrade?"},
        {"Cost 4000 coins to upgrade?", "Cost 20000 coins to upgrade?"},
        {"Cost 2000 coins to upgrade?", "Cost 10000 coins to upgrade?"},
        {"Cost 1000 coins to upgrade?", "Cost 5000 coins to upgrade?"},
    }};
    // Checked before the casts: a type of 0 would otherwise become a huge index. Type 2 at level 2
    // reads kTexts[1][1], "Cost 20000 coins to upgrade?"; level 3 has no text and gives null.
    if (type < 1 || type > 4 || level < 1 || level > 2) return nullptr;
    return kTexts[static_cast<size_t>(type - 1)][static_cast<size_t>(level - 1)];
}
}  // namespace

void UIMenuDirector::Awake() {
    mInstance = this;
    // An entry's position in kPanelNames is its tag's value, so the table must keep the order of
    // PanelTag. This loop has to run first, since Panel() below reads panels_.
    for (size_t i = 0; i < kPanelNames.size(); ++i)
        if (kPanelNames[i]) panels_[i] = Lookup(kPanelNames[i]);
    // Take over the state the scene file gives each root; the panels hidden further down correct
    // their own entries.
    for (size_t i = 0; i < shown_.size(); ++i)
        if (tv::GameObject* p = Panel(static_cast<PanelTag>(i))) shown_[i] = p->activeSelf();
    backSprite_ = Lookup("Sprite(Background)");
    addBulletTipsLabel_ = Lookup("Label(AddBulletTips)");
    coinTipsPanel_ = Lookup("Panel(CoinTips)");
    bottomUpBtn_ = Lookup("Image Button(BottomUp)");
    topDownBtn_ = Lookup("Image Button(TopDown)");
    verifyLabel_ = Lookup("Label(Verify)");
    switchBtn_ = Lookup("Image Button(AddBullet)");
    pushChatTextBtn_ = Lookup("Image Button(PushChatText)");
    chatText_ = Lookup("ChatText");

    // The pause panel is hidden twice over, by alpha and by its contents. The pause and resume
    // events change only the alpha, so the contents must be shown through PopPanel.
    FadePanel(PanelTag::PausePanel, 0.05f, 0);
    PushPanel(PanelTag::PausePanel);
    // These start closed whatever state the scene was saved in. Setting them directly, rather than
    // through PushPanel, avoids the interstitial that hiding GameOverPanel asks for.
    for (PanelTag t : {PanelTag::GameOverPanel, PanelTag::ChatPanel, PanelTag::VerifyPanel, PanelTag::TipsPanel,
                       PanelTag::CoinsPanel, PanelTag::AddBulletTipsPanel, PanelTag::YouWinPanel,
                       PanelTag::YouLosePanel, PanelTag::YouDiePanel})
        if (tv::GameObject* p = Panel(t)) {
            SetContentsActive(p, false);
            MarkShown(p, false);
        }
    // This panel has no tag, so there is no shown_ entry to update.
    if (coinTipsPanel_) SetContentsActive(coinTipsPanel_.get(), false);
    if (topDownBtn_) topDownBtn_->SetActive(false);
    // Stays hidden until WatchConnection finds a session that is not connected.
    if (tv::GameObject* p = Panel(PanelTag::LostConnection)) {
        SetContentsActive(p, false);
        MarkShown(p, false);
    }
    curSceneTag = SceneTag::SinglePlayer;
    MovePositionForBanner();
    // A jump pressed in the scene before must not fire in this one.
    tv::Prefs& prefs = tv::Device::Current().prefs();
    if (prefs.GetInt("OnJump", 0) != 0) (void)prefs.SetInt("OnJump", 0);
}

void UIMenuDirector::Start() {
    isChat = false;
    // Both start at the present balance, so the first Update reports only coins spent after this
    // point.
    preCoins = curCoins = UserDataKit::GetCoins();
}

void UIMenuDirector::Update() {
    curCoins = UserDataKit::GetCoins();
    // Only a fall is reported: going from 500 to 420 shows " - 80", while a gain makes the
    // difference negative and passes silently.
    if (preCoins - curCoins > 0 && addBulletTipsLabel_) {
        ShowCoinNotice(fmt::format(" - {}", preCoins - curCoins));
        preCoins = curCoins;
    }
    tv::Prefs& prefs = tv::Device::Current().prefs();
    // The flag is a one-time request left in the preferences; clearing it first gives one notice
    // per request. If coins were also spent in this frame, this text replaces the amount.
    if (prefs.GetInt("CionNotEnough", 0) == 1) {
        (void)prefs.SetInt("CionNotEnough", 0);
        ShowCoinNotice("  Lack");
    }
    WatchConnection();
    // Gains move the baseline too: after a rise from 420 to 600, a drop to 550 shows " - 50" and
    // not nothing.
    preCoins = curCoins;
}

// Shows the notice panel with the given text and hides the add-bullet button meanwhile;
// PushAddBulletTipsPanel reverses both after one second.
void UIMenuDirector::ShowCoinNotice(const std::string& text) {
    PopPanel(PanelTag::AddBulletTipsPanel);
    if (addBulletTipsLabel_)
        if (auto* l = addBulletTipsLabel_->GetComponent<tv::UILabel>()) l->SetText(text);
    // Each notice hides on its own time, so two in quick succession overlap.
    StartCoroutine(PushAddBulletTipsPanel(1));
    // The routine waits before it touches this button, so switching it off after starting the
    // routine is not undone early.
    if (switchBtn_) switchBtn_->SetActive(false);
}

// Runs every frame from Update. With neither manager present it returns and leaves the panels as
// they are.
void UIMenuDirector::WatchConnection() {
    // The prison match's session comes first; a team battle's follows when there is no prison one.
    bool connected = true;
    if (CRMultiplayerManager* cr = CRMultiplayerManager::mInstance.get())
        connected = cr->isCloudConnected;
    else if (ZarnMultiplayerManager* zarn = ZarnMultiplayerManager::mInstance.get())
        connected = zarn->isCloudConnected;
    else
        return;
    // The state is applied each frame, not just when it changes, so a pause panel opened while the
    // connection is down is closed again by the next Update.
    if (!connected) {
        PopPanel(PanelTag::LostConnection);
        PushPanel(PanelTag::PausePanel);
    } else {
        PushPanel(PanelTag::LostConnection);
    }
}

// The two loading roots come from their assigned fields, not from the table. A tag value past the
// end of the table gives null, so a wrong number from a call by name finds no panel.
tv::GameObject* UIMenuDirector::Panel(PanelTag pTag) const {
    if (pTag == PanelTag::UIRootLoading) return mUIRootLoading.get();
    if (pTag == PanelTag::LUIRootLoading) return lUIRootLoading.get();
    auto i = static_cast<size_t>(pTag);
    return i < panels_.size() ? panels_[i].get() : nullptr;
}

void UIMenuDirector::PopPanel(PanelTag pTag) {
    if (IsSlidOnly(pTag)) return;
    tv::GameObject* p = Panel(pTag);
    // The advert calls come before the return for a missing panel. Winning, losing and dying
    // therefore hide the banner and ask for an interstitial even where the scene lacks that panel,
    // while game over asks only when its panel exists.
    switch (pTag) {
        case PanelTag::GameOverPanel:
            if (p) Interstitial(1000);
            break;
        case PanelTag::YouWinPanel:
        case PanelTag::YouLosePanel:
            HideBanner();
            Interstitial(1000);
            break;
        case PanelTag::YouDiePanel:
            HideBanner();
            Interstitial(250);
            break;
        default:
            break;
    }
    if (!p) return;
    // The loading roots are switched as whole objects, so what lies below them keeps its own
    // active flags.
    if (pTag == PanelTag::UIRootLoading || pTag == PanelTag::LUIRootLoading) {
        p->SetActive(true);
        return;
    }
    SetContentsActive(p, true);
    MarkShown(p, true);
    switch (pTag) {
        // The text depends on wTag, so GetWeaponType has to be called before this panel is shown.
        // With wTag 3 and weapon level 1 it reads "Cost 2000 coins to upgrade?"; without a
        // matching text the label keeps what it had.
        case PanelTag::VerifyPanel:
            tv::LogInfo("verifyPanel != null");
            if (verifyLabel_)
                if (auto* l = verifyLabel_->GetComponent<tv::UILabel>())
                    if (const char* text = VerifyText(wTag, UserDataKit::GetWeaponLevel(
                                                                static_cast<UserDataKit::Weapon_Type>(wTag))))
                        l->SetText(text);
            break;
        case PanelTag::TipsPanel:
            tv::LogInfo("tipsPanel != null");
            break;
        case PanelTag::ChatPanel:
            isChat = true;
            break;
        // The end of a match replaces the death and pause panels, and the death panel replaces the
        // pause panel. PushPanel never calls back into PopPanel, so this cannot loop.
        case PanelTag::YouWinPanel:
        case PanelTag::YouLosePanel:
            PushPanel(PanelTag::YouDiePanel);
            PushPanel(PanelTag::PausePanel);
            break;
        case PanelTag::YouDiePanel:
            PushPanel(PanelTag::PausePanel);
            break;
        default:
            break;
    }
}

// Hides a panel. Repeating it on a hidden panel changes nothing further, except that GameOverPanel
// asks for an interstitial on each call, as it also does when shown.
void UIMenuDirector::PushPanel(PanelTag pTag) {
    if (IsSlidOnly(pTag)) return;
    tv::GameObject* p = Panel(pTag);
    if (!p) return;
    if (pTag == PanelTag::GameOverPanel) Interstitial(1000);
    if (pTag == PanelTag::UIRootLoading || pTag == PanelTag::LUIRootLoading) {
        p->SetActive(false);
        return;
    }
    SetContentsActive(p, false);
    MarkShown(p, false);
    if (pTag == PanelTag::ChatPanel) isChat = false;
}

// The root's active flag alone is not enough, because PushPanel leaves the root on; shown_ tells
// whether the contents were last shown or hidden.
bool UIMenuDirector::IsPanelShown(PanelTag pTag) const {
    tv::GameObject* p = Panel(pTag);
    auto i = static_cast<size_t>(pTag);
    return p && p->activeSelf() && i < shown_.size() && shown_[i];
}

// The panel must not be null: a null would match every tag the scene has no panel for. Tags 7 and
// 12 share one object, so showing either marks both.
void UIMenuDirector::MarkShown(tv::GameObject* p, bool shown) {
    // Two tags may name one panel ("Panel(Coins)"); an empty panel looks the same either way.
    for (size_t i = 0; i < shown_.size(); ++i)
        if (Panel(static_cast<PanelTag>(i)) == p) shown_[i] = shown;
}

// The two free-run scenes announce their mode before loading, so listeners hear of it while the
// present scene is still there. Zarn goes through the loading screen instead.
void UIMenuDirector::ToScene(SceneTag sTag) {
    switch (sTag) {
        case SceneTag::FreeRun:
            GenGameModSelectEvent(static_cast<int32_t>(SceneModTag::SceneModTag_1));
            tv::LoadScene("FreeRun");
            curSceneTag = sTag;
            break;
        case SceneTag::FreeRun2:
            GenGameModSelectEvent(static_cast<int32_t>(SceneModTag::SceneModTag_2));
            tv::LoadScene("FreeRun2");
            curSceneTag = sTag;
            break;
        case SceneTag::Zarn:
            curSceneTag = sTag;
            StartCoroutine(StartSingleScene());
            break;
        default: {
            // A tag without a scene loads nothing but is still remembered.
            std::string name = GetSceneNameByTag(sTag);
            if (!name.empty()) tv::LoadScene(name);
            curSceneTag = sTag;
            break;
        }
    }
}

// Modes 1 and 2 start loading at once. Modes 4, 5 and 6 only set curSceneTag, so nothing loads
// until another call uses it; other values leave it unchanged.
void UIMenuDirector::ToSelectedModPic(SceneModTag sTag) {
    switch (sTag) {
        case SceneModTag::SceneModTag_1:
            curSceneTag = SceneTag::FreeRun;
            StartCoroutine(StartSingleScene());
            break;
        case SceneModTag::SceneModTag_2:
            curSceneTag = SceneTag::FreeRun2;
            StartCoroutine(StartSingleScene());
            break;
        case SceneModTag::SceneModTag_4:
            curSceneTag = SceneTag::MultiplayerLocal;
            break;
        case SceneModTag::SceneModTag_5:
            curSceneTag = SceneTag::SinglePlayer;
            break;
        case SceneModTag::SceneModTag_6:
            curSceneTag = SceneTag::Zarn;
            break;
        default:
            break;
    }
}

// Swaps the normal UI root for the loading screen, then waits so that frames showing it can be
// drawn before the load begins.
tv::Routine UIMenuDirector::StartSingleScene() {
    PushPanel(PanelTag::LUIRootLoading);
    PopPanel(PanelTag::UIRootLoading);
    co_await tv::WaitSeconds{0.5f};
    // Read after the wait, so the scene that loads is the one curSceneTag names half a second
    // later, not the one at the start. A tag without a scene loads nothing.
    std::string name = GetSceneNameByTag(curSceneTag);
    if (!name.empty()) tv::LoadScene(name);
}

// The delayed second half of ShowCoinNotice: closes the notice and gives the add-bullet button
// back.
tv::Routine UIMenuDirector::PushAddBulletTipsPanel(float seconds) {
    co_await tv::WaitSeconds{seconds};
    PushPanel(PanelTag::AddBulletTipsPanel);
    if (switchBtn_) switchBtn_->SetActive(true);
}

tv::Routine UIMenuDirector::PoPBottomUpBtn(float seconds) {
    co_await tv::WaitSeconds{seconds};
    if (bottomUpBtn_) bottomUpBtn_->SetActive(true);
}

tv::Routine UIMenuDirector::PoPTopDownBtn(float seconds) {
    co_await tv::WaitSeconds{seconds};
    if (topDownBtn_) topDownBtn_->SetActive(true);
}

// The reverse of the swap in StartSingleScene: takes the loading screen away and brings the normal
// UI root back.
tv::Routine UIMenuDirector::PushUIRootLoading(float seconds) {
    co_await tv::WaitSeconds{seconds};
    PushPanel(PanelTag::UIRootLoading);
    PopPanel(PanelTag::LUIRootLoading);
}

namespace {
// A menu missing from the scene is skipped. Targets are fixed positions, not offsets, so repeating
// a slide does not push a menu further.
void Slide(tv::GameObject* go, float duration, tv::Vector3 to) {
    if (!go) return;
    if (auto* t = tv::TweenPosition::Begin(go, duration, to)) t->method = tv::UITweenMethod::EaseOut;
}
}  // namespace

void UIMenuDirector::TopUpEvent() {
    Slide(panels_[static_cast<size_t>(PanelTag::TopPanel)].get(), 0.4f, {0, 200, 0});
    Slide(panels_[static_cast<size_t>(PanelTag::LeftPanel)].get(), 0.4f, {-400, 0, 0});
    Slide(panels_[static_cast<size_t>(PanelTag::RightPanel)].get(), 0.4f, {400, 0, 0});
    StartCoroutine(PoPTopDownBtn(0.3f));
}

void UIMenuDirector::TopDownEvent() {
    // All three rest at the origin of their parents, so the scene has to lay them out around that
    // point.
    for (PanelTag t : {PanelTag::TopPanel, PanelTag::LeftPanel, PanelTag::RightPanel})
        Slide(panels_[static_cast<size_t>(t)].get(), 0.4f, {0, 0, 0});
    if (topDownBtn_) topDownBtn_->SetActive(false);
}

void UIMenuDirector::BottomUpEvent() {
    tv::GameObject* bar = panels_[static_cast<size_t>(PanelTag::ChatBar)].get();
    if (bar) {
        tv::Vector3 p = bar->transform()->localPosition();
        tv::LogInfo(fmt::format("({:.2f}, {:.2f}, {:.2f})", p.x, p.y, p.z));
    }
    Slide(bar, 0.2f, {0, chatPosY, 0});
    // Logged just after the slide begins, so this is not yet the raised position.
    if (bar) {
        tv::Vector3 p = bar->transform()->localPosition();
        tv::LogInfo(fmt::format("({:.2f}, {:.2f}, {:.2f})", p.x, p.y, p.z));
    }
    if (bottomUpBtn_) bottomUpBtn_->SetActive(false);
}

// The button to raise the bar again returns after 0.2 seconds, the same time the slide takes;
// change both together.
void UIMenuDirector::BottomDownEvent() {
    Slide(panels_[static_cast<size_t>(PanelTag::ChatBar)].get(), 0.2f, {0, -240, 0});
    StartCoroutine(PoPBottomUpBtn(0.2f));
}

// Changes only the alpha; isShowChatText and the button's sprites are not touched, unlike in
// GenSendMsgEvent.
void UIMenuDirector::PushChatTextEvent(bool bTemp) {
    FadePanel(PanelTag::ChatTextPanel, 0.05f, bTemp ? 0.0f : 1.0f);
}

// Sets an absolute position, so calling it again does not move the node further. With adverts on,
// the node stays where the scene put it.
void UIMenuDirector::MovePositionForBanner() {
    if (!UserDataController::GetAdMob() && forAdsBannerNode)
        forAdsBannerNode->transform()->SetLocalPosition({0, -0.13f, 0});
}

// Both the button's normal sprite and the sprite on its first child get the same name; a button
// without children gets just the first.
void UIMenuDirector::SetChatTextButtonSprites(tv::GameObject* button, bool shown) {
    if (!button) return;
    const char* name = shown ? "PopChatText" : "PushChatText";
    if (auto* b = button->GetComponent<tv::UIImageButton>()) b->SetNormalSprite(name);
    tv::Transform* t = button->transform();
    if (t->childCount() > 0)
        if (auto* sprite = t->GetChild(0)->gameObject()->GetComponent<tv::UISprite>()) sprite->SetSpriteName(name);
}

void UIMenuDirector::OnDestroy() {
    // The next scene's director may already have put itself here in its Awake; clearing without
    // this check would drop the new one.
    if (mInstance == this) mInstance = nullptr;
}

// Animates the alpha without activating anything or updating shown_, so it is no substitute for
// PopPanel or PushPanel.
void UIMenuDirector::FadePanel(PanelTag pTag, float duration, float alpha) {
    if (tv::GameObject* p = Panel(pTag)) tv::TweenAlpha::Begin(p, duration, alpha);
}

void UIMenuDirector::GenGamePauseEvent() {
    // The fade starts before the listeners run, so a listener that starts its own fade on this
    // panel acts after this one.
    FadePanel(PanelTag::PausePanel, 0.5f, 1);
    OnGamePaused.Raise();
}
void UIMenuDirector::GenGameResartEvent() {
    OnGameRestart.Raise();
}
void UIMenuDirector::GenGameMenuEvent() {
    OnGameMenu.Raise();
}
void UIMenuDirector::GenGameOverEvent() {
    OnGameOver.Raise();
}
void UIMenuDirector::GenGameResumeEvent() {
    FadePanel(PanelTag::PausePanel, 0.5f, 0);
    OnGameResume.Raise();
}
void UIMenuDirector::GenGamePlayEvent() {
    OnGamePlay.Raise();
}
// Passes a SceneModTag as a number; ToScene calls this with 1 or 2 modes before loading a free-run
// scene.
void UIMenuDirector::GenGameModSelectEvent(int32_t sTag) {
    OnModSelect.Raise(sTag);
}
void UIMenuDirector::GenPropEvent(const std::string& str) {
    OnProp.Raise(str);
}
void UIMenuDirector::GenFireEvent() {
    OnFire.Raise();
}
void UIMenuDirector::GenAimEvent() {
    OnAim.Raise();
}
void UIMenuDirector::GenJumpEvent() {
    OnJump.Raise();
}
void UIMenuDirector::GenRightTapEvent() {
    OnRightTap.Raise();
}
void UIMenuDirector::GenUpgradeEvent(int32_t mtag) {
    OnUpgrade.Raise(mtag);
}
void UIMenuDirector::GenCancelEvent() {
    OnCancel.Raise();
}
// Carries no argument: the weapon being confirmed is the one in wTag.
void UIMenuDirector::GenVerifyOKEvent() {
    OnVerifyOK.Raise();
}
void UIMenuDirector::GenTipsOKEvent() {
    OnTipsOK.Raise();
}
void UIMenuDirector::GenAddBulletEvent() {
    OnAddBullet.Raise();
}

void UIMenuDirector::GenRespawnEvent() {
    tv::LogInfo("GenRespawnEvent");
    // Without a listener it stops here, so the second log line shows that the respawn request was
    // actually passed on.
    if (OnRespawn.empty()) return;
    tv::LogInfo("GenRespawnEvent  aaa");
    OnRespawn.Raise();
}

void UIMenuDirector::GenCRRestartEvent() {
    OnCRRestart.Raise();
}

// Brings the chat lines into view first, then sends. The state flag and the button's sprites are
// set along with the fade so that all three agree.
void UIMenuDirector::GenSendMsgEvent(const std::string& str) {
    // The chat text shows whether or not there is a line to send.
    FadePanel(PanelTag::ChatTextPanel, 0.05f, 1);
    isShowChatText = true;
    SetChatTextButtonSprites(tv::Find("Image Button(PushChatText)"), true);
    if (str.empty()) return;
    OnSendMsg.Raise(str);
}

void UIMenuDirector::GenCRStartEvent() {
    OnCRStart.Raise();
}

namespace {
// Sets the world height of "ChatText" in root units, keeping x and z.
void SetChatTextHeight(float rootUnits) {
    tv::GameObject* chat = tv::Find("ChatText");
    if (!chat) return;
    tv::Vector3 p = chat->transform()->position();
    // Only the converted height is used. As the height is absolute, raising or lowering twice
    // leaves the text in the same place.
    chat->transform()->SetPosition({p.x, RootUnitsToWorld(chat, {0, rootUnits, 0}).y, p.z});
}
}  // namespace

// With the screen spanning -1 to 1, 0.1 lies at (0.1 + 1) / 2 = 55% of its height from the bottom.
void UIMenuDirector::UpChatTextPosition() {
    SetChatTextHeight(0.1f);
}

// The resting height, (-0.55 + 1) / 2 = 22.5% of the screen from the bottom. An empty submit comes
// here too, so cancelling the phone keyboard also lowers the lines.
void UIMenuDirector::ResetChatTextPosition() {
    SetChatTextHeight(-0.55f);
}

// Scene names can differ from their tags, as with Zarn and "CRScene1". Both callers test for an
// empty name before loading, and a new tag needs a case here or it loads nothing.
std::string UIMenuDirector::GetSceneNameByTag(SceneTag sTag) {
    switch (sTag) {
        case SceneTag::MainMenu:
            return "MainMenu";
        case SceneTag::FreeRun:
            return "FreeRun";
        case SceneTag::FreeRun2:
            return "FreeRun2";
        case SceneTag::MultiplayerLocal:
            return "MultiplayerSelect";
        case SceneTag::SinglePlayer:
            return "SingleplayerSelect";
        case SceneTag::Zarn:
            return "CRScene1";
        case SceneTag::Store:
            return "StoreScene";
        case SceneTag::Nil:
            break;
    }
    return {};
}
