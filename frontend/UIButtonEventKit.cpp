/*
 * Translates button taps into menu operations. OnClick works in two stages: a first switch handles
 * scene changes, the chat lines and the inner leaderboard by itself, and a second one forwards the
 * remaining names to UIMenuDirectorExt. The leaderboard panel is found in Start and later shown or
 * hidden by fading it, with deactivateLater switching it off once it is invisible. Banner and
 * advert calls accompany some of the operations.
 */
#include "frontend/UIButtonEventKit.h"

#include "ads/AdsController.h"
#include "frontend/UIMenuDirector.h"
#include "frontend/UIMenuDirectorExt.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Scene.h"
#include "platform/ui/Tween.h"
#include "platform/ui/Widgets.h"

TV_DEFINE_COMPONENT(UIButtonEventKit)
void UIButtonEventKit::Describe(tv::TypeBuilder<UIButtonEventKit>& t) {
    t.Field("buttonName", &UIButtonEventKit::buttonName)
        .Field("InnerLeaderboard", &UIButtonEventKit::InnerLeaderboard)
        .Method("OnClick", &UIButtonEventKit::OnClick)
        .Routine("deactivateLater", &UIButtonEventKit::deactivateLater);
}

namespace {
// Scenes without an AdsController are valid; the request is then dropped.
void Banner(bool show) {
    AdsController* ads = AdsController::mInstance.get();
    if (!ads) return;
    if (show)
        ads->ShowBanner();
    else
        ads->HideBanner();
}
}  // namespace

void UIButtonEventKit::Start() {
    // The other buttons have no use for the panel, so they skip the search and their
    // InnerLeaderboard stays empty.
    if (buttonName != ButtonName::InnerLeaderboard && buttonName != ButtonName::InnerLeaderboardBack) return;
    // Inactive objects are searched too, because the open and back buttons each hide the panel
    // from their own Start: the later one may find it already switched off.
    InnerLeaderboard = tv::FindObjectIncludingInactive(tv::Device::Current(), "Panel(LocalLeaderboard)");
    // The leaderboard starts hidden, whichever of its buttons the scene has.
    if (InnerLeaderboard) {
        tv::TweenAlpha::Begin(InnerLeaderboard.get(), 0.05f, 0);
        StartCoroutine(deactivateLater(0.05f));
    }
}

// Switches the panel off only after its fade. Callers pass the same 0.05 seconds to the tween and
// to this routine, so a longer fade needs both numbers changed, or the panel would vanish midway.
tv::Routine UIButtonEventKit::deactivateLater(float seconds) {
    co_await tv::WaitSeconds{seconds};
    // Tested again because the panel may have been destroyed during the wait.
    if (InnerLeaderboard) InnerLeaderboard->SetActive(false);
}

// The flag lives on UIMenuDirector, not on the button, so the state is shared with whatever else
// reads it there. The lines are only faded to alpha 1 or 0; their object is not deactivated here.
void UIButtonEventKit::TogglePushChatText() {
    UIMenuDirector* d = UIMenuDirector::mInstance.get();
    if (!d) return;
    d->isShowChatText = !d->isShowChatText;
    if (tv::GameObject* lines = d->PanelObject(PanelTag::ChatTextPanel))
        tv::TweenAlpha::Begin(lines, 0.05f, d->isShowChatText ? 1.0f : 0.0f);
    // The tapped button's own sprites follow the flag even when the scene has no chat text panel.
    UIMenuDirector::SetChatTextButtonSprites(gameObject(), d->isShowChatText);
}

void UIButtonEventKit::OnClick() {
    if (!enabled()) return;
    UIMenuDirectorExt* ext = UIMenuDirectorExt::mInstance.get();
    AdsController* ads = AdsController::mInstance.get();
    using B = ButtonName;
    // Scene changes and the chat lines need no extension object; every other button does.
    switch (buttonName) {
        case B::Mainmenu:
            Banner(false);
            tv::LoadScene("LoadingToMenu");
            return;
        case B::GotoHall:
            tv::LoadScene("MultiPlayerSelect");
            return;
        case B::CRLocalMultiplayer:
            // Without a UIMenuDirector the panel calls are skipped and the scene still loads.
            if (UIMenuDirector* d = UIMenuDirector::mInstance.get()) {
                d->PushPanel(PanelTag::LUIRootLoading);
                d->PopPanel(PanelTag::UIRootLoading);
            }
            tv::LoadScene("LocalMultiplayerSelect");
            return;
        case B::CRWorldwideMultiplayer:
            tv::LoadScene("MultiplayerSelect");
            return;
        case B::MoreGame:
            tv::LoadScene("MoreGame");
            return;
        case B::PushChatText:
            TogglePushChatText();
            return;
        case B::InnerLeaderboard:
            if (InnerLeaderboard) {
                // The panel was switched off after its last fade, so it must be active again
                // before the fade to alpha 1 can be seen. The banner goes away while the
                // leaderboard is open, and InnerLeaderboardBack brings it back.
                InnerLeaderboard->SetActive(true);
                tv::TweenAlpha::Begin(InnerLeaderboard.get(), 0.4f, 1);
                Banner(false);
            }
            return;
        case B::InnerLeaderboardBack:
            if (InnerLeaderboard) {
                Banner(true);
                tv::TweenAlpha::Begin(InnerLeaderboard.get(), 0.05f, 0);
                StartCoroutine(deactivateLater(0.05f));
            }
            return;
        default:
            break;
    }
    // From here on each case calls ext without a further test, so a new case that does not need it
    // belongs in the first switch.
    if (!ext) return;
    switch (buttonName) {
        case B::Pause:
            ext->PauseBtnPressed();
            // The advert is requested only after the pause operation has run, and the banner after
            // that.
            if (ads) ads->ShowInterstitial(500);
            Banner(true);
            break;
        case B::Resume:
            ext->ResumeBtnPressed();
            Banner(true);
            break;
        case B::Restart:
            ext->RestartBtnPressed();
            Banner(true);
            break;
        case B::Play:
            ext->PlayBtnPressed();
            break;
        case B::Mod1:
        case B::Mod2:
        case B::Mod3:
            // Mod1 to Mod3 are 6 to 8, so subtracting 5 gives tags 1 to 3: Mod2 is 7 and becomes
            // 2. The three names must stay consecutive for this to hold.
            ext->ModBtnPressed(static_cast<SceneModTag>(static_cast<int32_t>(buttonName) - 5));
            break;
        case B::Leaderboard:
            ext->LeaderboardBtnPressed();
            break;
        case B::MultiplayerLocalBtn:
            // Play, SiglePlayer and Zarn use the same operation; the tag tells them apart, and
            // Play leaves it at its default.
            ext->PlayBtnPressed(SceneTag::MultiplayerLocal);
            break;
        case B::Prop: {
            tv::Transform* label = transform()->Find("Label");
            tv::Transform* sprite = transform()->Find("Sprite");
            auto* l = label ? label->gameObject()->GetComponent<tv::UILabel>() : nullptr;
            auto* s = sprite ? sprite->gameObject()->GetComponent<tv::UISprite>() : nullptr;
            // The button's children decide what is used: the sprite's name identifies the prop. An
            // empty label, or a missing Label or Sprite child, makes the tap do nothing.
            if (l && !l->text().empty() && s) ext->PropBtnPressed(s->spriteName());
            break;
        }
        case B::Fire:
            ext->FireBtnPressed();
            break;
        case B::Jump:
            ext->JumpBtnPressed();
            break;
        case B::RightTap:
            ext->RightTapPressed();
            break;
        case B::SiglePlayer:
            ext->PlayBtnPressed(SceneTag::SinglePlayer);
            break;
        case B::Zarn:
            ext->PlayBtnPressed(SceneTag::Zarn);
            break;
        case B::Upgrade_AK:
            // The numbers do not follow the enum's order: Deagle is 1, AK 2, M4 3 and Rifle 4.
            ext->UpgradeBtnPressed(2);
            break;
        case B::Upgrade_M4:
            ext->UpgradeBtnPressed(3);
            break;
        case B::Upgrade_Deagle:
            ext->UpgradeBtnPressed(1);
            break;
        case B::Upgrade_Rifle:
            ext->UpgradeBtnPressed(4);
            break;
        case B::Cancel:
            ext->CancelBtnPressed();
            break;
        case B::VerifyOK:
            ext->VerifyOKBtnPressed();
            break;
        case B::TipsOK:
            ext->TipsOKBtnPressed();
            break;
        case B::Store:
            ext->StoreBtnPressed();
            break;
        case B::AddBullet:
            ext->AddBulletBtnPressed();
            break;
        case B::Quit:
            ext->QuitBtnPressed();
            break;
        case B::Respawn:
            ext->RespawnBtnPressed();
            Banner(true);
            break;
        case B::CRRestart:
            ext->CRRestartBtnPressed();
            Banner(true);
            break;
        case B::Chat:
            ext->ChatBtnPressed();
            break;
        case B::SendMsg:
            ext->SendMsgBtnPressed();
            break;
        case B::Aim:
            ext->AimBtnPressed();
            break;
        case B::TopUp:
            ext->TopUpBtnPressed();
            break;
        case B::TopDown:
            ext->TopDownBtnPressed();
            break;
        case B::BottomUp:
            ext->BottomUpBtnPressed();
            break;
        case B::BottomDown:
            ext->BottomDownBtnPressed();
            break;
        default:
            break;
    }
}
