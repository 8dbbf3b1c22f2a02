/*
 * Turns button presses and match results into calls on the current UIMenuDirector: a typical
 * handler opens or closes panels or changes the scene, then raises the matching Gen event.
 * PopPanel brings a panel up and PushPanel puts it away, as the pause and resume handlers show.
 * The handlers keep no state of their own; what must outlast a press sits in the director or in
 * the device prefs. The aim and add-bullet prefs are written even when there is no director.
 */
#include "frontend/UIMenuDirectorExt.h"

#include "ads/AdsController.h"
#include "frontend/UIMenuDirector.h"
#include "frontend/UIStoreFrontSprite.h"
#include "match/CRGame.h"
#include "platform/core/Device.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "profile/UserData.h"

TV_DEFINE_COMPONENT(UIMenuDirectorExt)
void UIMenuDirectorExt::Describe(tv::TypeBuilder<UIMenuDirectorExt>& t) {
    // The strings are the names by which handlers are called, so changing one breaks whoever still
    // uses the old name. The PlayBtnPressed overloads and the handlers taking a SceneTag or
    // SceneModTag are not registered and need a direct C++ call.
    t.Method("PauseBtnPressed", &UIMenuDirectorExt::PauseBtnPressed)
        .Method("GameOverEvent", &UIMenuDirectorExt::GameOverEvent)
        .Method("MenuBtnPressed", &UIMenuDirectorExt::MenuBtnPressed)
        .Method("RestartBtnPressed", &UIMenuDirectorExt::RestartBtnPressed)
        .Method("ResumeBtnPressed", &UIMenuDirectorExt::ResumeBtnPressed)
        .Method("FireBtnPressed", &UIMenuDirectorExt::FireBtnPressed)
        .Method("JumpBtnPressed", &UIMenuDirectorExt::JumpBtnPressed)
        .Method("RightTapPressed", &UIMenuDirectorExt::RightTapPressed)
        .Method("AimBtnPressed", &UIMenuDirectorExt::AimBtnPressed)
        .Method("PropBtnPressed", &UIMenuDirectorExt::PropBtnPressed)
        .Method("UpgradeBtnPressed", &UIMenuDirectorExt::UpgradeBtnPressed)
        .Method("CancelBtnPressed", &UIMenuDirectorExt::CancelBtnPressed)
        .Method("VerifyOKBtnPressed", &UIMenuDirectorExt::VerifyOKBtnPressed)
        .Method("TipsOKBtnPressed", &UIMenuDirectorExt::TipsOKBtnPressed)
        .Method("StoreBtnPressed", &UIMenuDirectorExt::StoreBtnPressed)
        .Method("AddBulletBtnPressed", &UIMenuDirectorExt::AddBulletBtnPressed)
        .Method("QuitBtnPressed", &UIMenuDirectorExt::QuitBtnPressed)
        .Method("RespawnBtnPressed", &UIMenuDirectorExt::RespawnBtnPressed)
        .Method("CRRestartBtnPressed", &UIMenuDirectorExt::CRRestartBtnPressed)
        .Method("ChatBtnPressed", &UIMenuDirectorExt::ChatBtnPressed)
        .Method("SendMsgBtnPressed", &UIMenuDirectorExt::SendMsgBtnPressed)
        .Method("BottomUpBtnPressed", &UIMenuDirectorExt::BottomUpBtnPressed)
        .Method("BottomDownBtnPressed", &UIMenuDirectorExt::BottomDownBtnPressed)
        .Method("TopUpBtnPressed", &UIMenuDirectorExt::TopUpBtnPressed)
        .Method("TopDownBtnPressed", &UIMenuDirectorExt::TopDownBtnPressed)
        .Method("PushChatTextBtnPressed", &UIMenuDirectorExt::PushChatTextBtnPressed)
        .Method("CRGameOverEvent", &UIMenuDirectorExt::CRGameOverEvent)
        .Method("CRDiePanelPushEvent", &UIMenuDirectorExt::CRDiePanelPushEvent);
}

namespace {
// Fetched anew for each press rather than cached, and may be null, so every caller tests the
// result before using it.
UIMenuDirector* Director() {
    return UIMenuDirector::mInstance.get();
}
}  // namespace

void UIMenuDirectorExt::PauseBtnPressed() {
    if (auto* d = Director()) {
        d->PopPanel(PanelTag::PausePanel);
        d->GenGamePauseEvent();
    }
}

void UIMenuDirectorExt::GameOverEvent() {
    if (auto* d = Director()) {
        // The result panel comes up and the control panel is put away before the event is raised.
        d->PopPanel(PanelTag::GameOverPanel);
        d->PushPanel(PanelTag::CtrlPanel);
        d->GenGameOverEvent();
    }
}

void UIMenuDirectorExt::MenuBtnPressed() {
    if (auto* d = Director()) {
        // The event below uses the same pointer after ToScene, so ToScene must leave this director
        // alive until the handler returns.
        d->ToScene(SceneTag::MainMenu);
        d->GenGameMenuEvent();
    }
}

void UIMenuDirectorExt::RestartBtnPressed() {
    if (auto* d = Director()) {
        // Both panels are put away, so one handler serves a restart from either of them.
        d->PushPanel(PanelTag::PausePanel);
        d->PushPanel(PanelTag::GameOverPanel);
        d->GenGameResartEvent();
    }
}

void UIMenuDirectorExt::ResumeBtnPressed() {
    if (auto* d = Director()) {
        d->PushPanel(PanelTag::PausePanel);
        d->GenGameResumeEvent();
    }
}

void UIMenuDirectorExt::PlayBtnPressed() {
    // Reads curSceneTag at the moment of the press, so the scene has to be chosen before this is
    // called.
    if (auto* d = Director()) PlayBtnPressed(d->curSceneTag);
}

void UIMenuDirectorExt::PlayBtnPressed(SceneTag sTag) {
    if (auto* d = Director()) {
        d->ToScene(sTag);
        d->GenGamePlayEvent();
    }
}

void UIMenuDirectorExt::ModBtnPressed(SceneModTag mtag) {
    if (auto* d = Director()) {
        d->ToSelectedModPic(mtag);
        // The event carries the tag as a plain number, so renumbering SceneModTag changes what its
        // receivers get.
        d->GenGameModSelectEvent(static_cast<int32_t>(mtag));
    }
}

void UIMenuDirectorExt::PropBtnPressed(const std::string& spriteName) {
    if (auto* d = Director()) d->GenPropEvent(spriteName);
}
void UIMenuDirectorExt::FireBtnPressed() {
    if (auto* d = Director()) d->GenFireEvent();
}
void UIMenuDirectorExt::JumpBtnPressed() {
    if (auto* d = Director()) d->GenJumpEvent();
}
void UIMenuDirectorExt::RightTapPressed() {
    if (auto* d = Director()) d->GenRightTapEvent();
}

// Leaves a flag in the prefs instead of raising an event, so whatever reads OnAim has to poll it
// and reset it; nothing here sets it back to 0.
void UIMenuDirectorExt::AimBtnPressed() {
    (void)tv::Device::Current().prefs().SetInt("OnAim", 1);
}

void UIMenuDirectorExt::SinglePlayerBtnPressed(SceneTag mtag) {
    if (auto* d = Director()) d->ToScene(mtag);
}
void UIMenuDirectorExt::ZarnBtnPressed(SceneTag mtag) {
    if (auto* d = Director()) d->ToScene(mtag);
}

void UIMenuDirectorExt::UpgradeBtnPressed(int32_t mtag) {
    auto* d = Director();
    if (!d) return;
    // The price depends on the weapon's present level. A price of zero or less means there is
    // nothing to buy, and the press ends before any panel or event.
    int price = UIStoreFrontSprite::UpgradePrice(mtag, UIStoreFrontSprite::Level(mtag));
    if (price <= 0) return;
    // Having exactly the price is enough: at a price of 200, 200 coins open the confirmation and
    // 199 open the notice.
    if (UserDataKit::GetCoins() >= price) {
        // The pending weapon is chosen only here, so a tap on an unaffordable one behind an open
        // confirmation cannot change what OK buys.
        d->wTag = mtag;
        d->PopPanel(PanelTag::VerifyPanel);
    } else {
        d->PopPanel(PanelTag::TipsPanel);
    }
    // Raised for both outcomes, so the event means that an upgrade was asked for, not that it was
    // paid or even affordable.
    d->GenUpgradeEvent(mtag);
}

void UIMenuDirectorExt::CancelBtnPressed() {
    if (auto* d = Director()) {
        // wTag is left as it is here; the next affordable upgrade overwrites it.
        d->PushPanel(PanelTag::VerifyPanel);
        d->GenCancelEvent();
    }
}

void UIMenuDirectorExt::VerifyOKBtnPressed() {
    if (auto* d = Director()) {
        // No coins are taken in this handler. It closes the confirmation and raises the event; the
        // weapon in question is the wTag that UpgradeBtnPressed stored.
        d->PushPanel(PanelTag::VerifyPanel);
        d->GenVerifyOKEvent();
    }
}

void UIMenuDirectorExt::TipsOKBtnPressed() {
    if (auto* d = Director()) {
        d->PushPanel(PanelTag::TipsPanel);
        d->GenTipsOKEvent();
    }
}

void UIMenuDirectorExt::StoreBtnPressed() {
    if (auto* d = Director()) d->ToScene(SceneTag::Store);
}

void UIMenuDirectorExt::AddBulletBtnPressed() {
    tv::LogInfo("AddBulletBtnPressed");
    (void)tv::Device::Current().prefs().SetInt("AddBullet", 1);
    // Raised after the pref is written, so AddBullet is already 1 when the event goes out. Without
    // a director the pref is still set.
    if (auto* d = Director()) d->GenAddBulletEvent();
}

// Puts away all three result panels, so callers need not know which one CRGameOverEvent brought
// up.
void UIMenuDirectorExt::HideResults() {
    if (auto* d = Director())
        for (PanelTag t : {PanelTag::YouDiePanel, PanelTag::YouLosePanel, PanelTag::YouWinPanel}) d->PushPanel(t);
}

void UIMenuDirectorExt::QuitBtnPressed() {
    HideResults();
    if (auto* d = Director()) d->GenCRRestartEvent();
}

void UIMenuDirectorExt::RespawnBtnPressed() {
    HideResults();
    if (auto* d = Director()) d->GenRespawnEvent();
}

void UIMenuDirectorExt::CRRestartBtnPressed() {
    // Tested once at the top because the steps below belong together: the loading panel should not
    // come up without the coroutine that is given its delay.
    auto* d = Director();
    if (!d) return;
    HideResults();
    d->PopPanel(PanelTag::UIRootLoading);
    d->PushPanel(PanelTag::LUIRootLoading);
    // The delay is the match's own wait time plus half a second: an m_WaitTime of 3 gives 3.5, and
    // with no CRGame it is 0.5. The coroutine runs on the director, not on this component.
    float wait = CRGame::mInstance ? CRGame::mInstance->m_WaitTime : 0.0f;
    d->StartCoroutine(d->PushUIRootLoading(wait + 0.5f));
    d->GenCRRestartEvent();
}

void UIMenuDirectorExt::ChatBtnPressed() {
    auto* d = Director();
    if (!d) return;
    AdsController* ads = AdsController::mInstance.get();
    // isChat is read as the state before the press: true closes the chat and brings the banner
    // back, false opens the chat and hides the banner. It is not changed here, and a missing ads
    // controller only skips the banner step.
    if (d->isChat) {
        d->PushPanel(PanelTag::ChatPanel);
        if (ads) ads->ShowBanner();
    } else {
        d->PopPanel(PanelTag::ChatPanel);
        if (ads) ads->HideBanner();
    }
}

void UIMenuDirectorExt::BottomUpBtnPressed() {
    if (auto* d = Director()) d->BottomUpEvent();
}
void UIMenuDirectorExt::BottomDownBtnPressed() {
    if (auto* d = Director()) d->BottomDownEvent();
}
void UIMenuDirectorExt::TopUpBtnPressed() {
    if (auto* d = Director()) d->TopUpEvent();
}
void UIMenuDirectorExt::TopDownBtnPressed() {
    if (auto* d = Director()) d->TopDownEvent();
}
void UIMenuDirectorExt::PushChatTextBtnPressed() {
    if (auto* d = Director()) d->TopDownEvent();
}

void UIMenuDirectorExt::CRGameOverEvent(int32_t iTag) {
    auto* director = Director();
    if (!director) return;
    // Opens one panel and closes none, so an earlier result panel stays until HideResults runs or,
    // for the you-die panel, CRDiePanelPushEvent.
    switch (iTag) {
        case 0:
            director->PopPanel(PanelTag::YouWinPanel);
            break;
        case 1:
            director->PopPanel(PanelTag::YouLosePanel);
            break;
        case 2:
            director->PopPanel(PanelTag::YouDiePanel);
            break;
        default:
            break;
    }
}

void UIMenuDirectorExt::CRDiePanelPushEvent() {
    if (auto* d = Director()) d->PushPanel(PanelTag::YouDiePanel);
}
