/*
 * Runs the match HUD's sprint potion, portal, jump and bomb controls. Two fields drive the potion:
 * canUsingSprintPotion says whether a sprint is ready, and originTime counts the recharge while it
 * is not. Update advances that clock each frame, opening a potion from the stock skips the wait,
 * and using the sprint restarts it and raises OnRun. Portal and bomb presses raise static events,
 * while a jump is left as a preference value. Awake publishes the instance that the HUD's buttons
 * look up, and OnDestroy withdraws it.
 */
#include "match/UICRSceneDirector.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "profile/Growth.h"

TV_DEFINE_COMPONENT(UICRSceneDirector)
void UICRSceneDirector::Describe(tv::TypeBuilder<UICRSceneDirector>& t) {
    // The strings are the names by which these members are reached from outside the class.
    // "RefreshRecordText" is also passed to InvokeRepeating in Awake, so renaming it means
    // changing both places.
    t.Field("potionClips", &UICRSceneDirector::potionClips)
        .Field("usingPotionBtn", &UICRSceneDirector::usingPotionBtn)
        .Field("openPotionBtn", &UICRSceneDirector::openPotionBtn)
        .Field("usingPotionFrontSprite", &UICRSceneDirector::usingPotionFrontSprite)
        .Field("potionNumLabel", &UICRSceneDirector::potionNumLabel)
        .Field("curSprintPotionNum", &UICRSceneDirector::curSprintPotionNum)
        .Field("originTime", &UICRSceneDirector::originTime)
        .Field("canUsingSprintPotion", &UICRSceneDirector::canUsingSprintPotion)
        .Field("tapUsePotionTip", &UICRSceneDirector::tapUsePotionTip)
        .Field("tapOpenPotionTip", &UICRSceneDirector::tapOpenPotionTip)
        .Field("isTapTipAnimating", &UICRSceneDirector::isTapTipAnimating)
        .Field("bombNumLabel", &UICRSceneDirector::bombNumLabel)
        .Field("bombBtn", &UICRSceneDirector::bombBtn)
        .Field("transmitBtn", &UICRSceneDirector::transmitBtn)
        .Field("recordText", &UICRSceneDirector::recordText)
        .Field("recordToggleObj", &UICRSceneDirector::recordToggleObj)
        .Method("OpenOnePotionBtnPressed", &UICRSceneDirector::OpenOnePotionBtnPressed)
        .Method("UsingPotionBtnPressed", &UICRSceneDirector::UsingPotionBtnPressed)
        .Method("TransmitBtnPressed", &UICRSceneDirector::TransmitBtnPressed)
        .Method("BombBtnPressed", &UICRSceneDirector::BombBtnPressed)
        .Method("JumpBtnPressed", &UICRSceneDirector::JumpBtnPressed)
        .Method("ShowTransmitBtnEvent", &UICRSceneDirector::ShowTransmitBtnEvent)
        .Method("UpdateBombNum", &UICRSceneDirector::UpdateBombNum)
        .Method("ShowTapTip", &UICRSceneDirector::ShowTapTip)
        .Method("HideTapTip", &UICRSceneDirector::HideTapTip)
        .Method("RefreshRecordText", &UICRSceneDirector::RefreshRecordText)
        .Routine("HideTapOpenPotionTip", &UICRSceneDirector::HideTapOpenPotionTip)
        .Routine("HideTapUsePotionTip", &UICRSceneDirector::HideTapUsePotionTip);
}

namespace {
// Both overloads accept an empty reference, so a HUD that lacks a widget needs no checks at the
// call sites. For a GameObject reference the compiler prefers this non-template overload; a widget
// reference takes the template, which switches the object that holds the widget.
void SetShown(const tv::Ref<tv::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}
template <class T>
void SetShown(const tv::Ref<T>& c, bool shown) {
    if (c) c->gameObject()->SetActive(shown);
}
}  // namespace

void UICRSceneDirector::Awake() {
    // The latest director to wake takes the slot, replacing any earlier one.
    mInstance = this;
    InvokeRepeating("RefreshRecordText", 0.7f, 0.7f);
}

void UICRSceneDirector::Start() {
    SetShown(recordToggleObj, false);
    // The label starts from the profile's stock, whatever value the field held before.
    curSprintPotionNum = GrowthManagerKit::GetCurSprintPotionNum();
    ShowPotionNum();
}

void UICRSceneDirector::OnDestroy() {
    // Clears the slot only if it still points here. If a newer director has already woken, its
    // registration survives the destruction of the older one.
    if (mInstance == this) mInstance = nullptr;
}

void UICRSceneDirector::Update() {
    SetUsingPotionFrontSpriteFillAmount();
}

// A missing clip or a missing AudioSource means silence, not an error, so with two clips in the
// list index 2 plays nothing.
void UICRSceneDirector::PlayClip(size_t index) {
    if (index >= potionClips.size()) return;
    if (auto* source = gameObject()->GetComponent<tv::AudioSource>()) source->PlayOneShot(potionClips[index]);
}

void UICRSceneDirector::ShowPotionNum() {
    if (curSprintPotionNum < 0) {
        // A negative count is logged and the label keeps its previous text.
        tv::LogInfo("CurSprintPotionNum < 0 Error");
        return;
    }
    if (potionNumLabel) potionNumLabel->SetText(std::to_string(curSprintPotionNum));
}

void UICRSceneDirector::SetOverlayAlpha(float a) {
    if (usingPotionFrontSprite) usingPotionFrontSprite->SetAlpha(a);
}

void UICRSceneDirector::OpenOnePotionBtnPressed() {
    // The result is the gate: on false the ready flag, the buttons and the count stay as they
    // were, and the player gets just the refusal sound and the tip.
    if (!GrowthManagerKit::UseOneSprintPotion()) {
        PlayClip(0);
        SetShown(tapOpenPotionTip, true);
        StartCoroutine(HideTapOpenPotionTip(1), "HideTapOpenPotionTip");
        return;
    }
    PlayClip(1);
    // Read back from the profile, not decremented here, so the label follows the stored stock.
    curSprintPotionNum = GrowthManagerKit::GetCurSprintPotionNum();
    ShowPotionNum();
    SetOverlayAlpha(0);
    if (openPotionBtn) openPotionBtn->SetIsEnabled(false);
    // Ends any recharge in progress. With originTime at 120, for example, the next Update sees the
    // flag, skips the clock and sets originTime back to 0.
    canUsingSprintPotion = true;
}

void UICRSceneDirector::UsingPotionBtnPressed() {
    if (!canUsingSprintPotion) {
        PlayClip(0);
        SetShown(tapUsePotionTip, true);
        StartCoroutine(HideTapUsePotionTip(1), "HideTapUsePotionTip");
        return;
    }
    PlayClip(2);
    // Restarts the 300 s recharge; together with the cleared flag below, this makes Update count
    // again from the next frame.
    originTime = 0;
    if (openPotionBtn) openPotionBtn->SetIsEnabled(true);
    if (usingPotionFrontSprite) usingPotionFrontSprite->SetFillAmount(1);
    SetOverlayAlpha(1);
    // Cleared before the event goes out, so a handler of OnRun already finds the sprint spent, and
    // a second press is refused.
    canUsingSprintPotion = false;
    GenRunEvent();
}

// Called once per frame by Update, and acts as a small state machine. While recharging it adds the
// frame time and shrinks the overlay: at originTime 75 the fill is 1 - 75/300 = 0.75. Once the
// clock reaches 300 it falls through to the ready state. With the default field values a fresh
// director begins in the recharging state, so the first free sprint also takes 300 s.
void UICRSceneDirector::SetUsingPotionFrontSpriteFillAmount() {
    if (!canUsingSprintPotion && originTime < kPotionRechargeSeconds) {
        originTime += tv::GameTime().deltaTime();
        if (usingPotionFrontSprite)
            usingPotionFrontSprite->SetFillAmount(std::max(0.0f, 1 - originTime / kPotionRechargeSeconds));
        // Still recharging. On the frame that crosses the limit, say 299.99 + 0.02 = 300.01, the
        // fill has been clamped to 0 and control continues below.
        if (originTime < kPotionRechargeSeconds) return;
    }
    // Ready: either just recharged or opened from the stock.
    originTime = 0;
    // This block runs again on every frame while a sprint is ready, so the open button stays
    // disabled and the overlay transparent until the sprint is used.
    if (openPotionBtn) openPotionBtn->SetIsEnabled(false);
    SetOverlayAlpha(0);
    canUsingSprintPotion = true;
}

void UICRSceneDirector::TransmitBtnPressed() {
    GenTransmitEvent();
}
void UICRSceneDirector::BombBtnPressed() {
    GenBombEvent();
}
// Unlike the other presses this raises no event: the request waits in the device's preferences
// until something reads it.
void UICRSceneDirector::JumpBtnPressed() {
    tv::Device::Current().prefs().SetInt("OnJump", 1);
}

void UICRSceneDirector::GenRunEvent() {
    OnRun.Raise();
}
void UICRSceneDirector::GenTransmitEvent() {
    OnTransmit.Raise();
}
void UICRSceneDirector::GenBombEvent() {
    OnBomb.Raise();
}
void UICRSceneDirector::GenJumpEvent() {
    OnJump.Raise();
}

void UICRSceneDirector::ShowTransmitBtnEvent(bool bTemp) {
    SetShown(transmitBtn, bTemp);
}

// A count of 3 shows the button with "3". A count of 0 hides the button and leaves the old text on
// the label, which is rewritten before it matters again.
void UICRSceneDirector::UpdateBombNum(int32_t iTemp) {
    tv::LogInfo("UpdateBombNum: " + std::to_string(iTemp));
    if (iTemp <= 0) {
        SetShown(bombBtn, false);
        return;
    }
    SetShown(bombBtn, true);
    if (bombNumLabel) bombNumLabel->SetText(std::to_string(iTemp));
}

void UICRSceneDirector::ShowTapTip() {
    SetShown(tapUsePotionTip, true);
}
void UICRSceneDirector::HideTapTip() {
    SetShown(tapUsePotionTip, false);
}

// Resumes after the wait and hides the tip through SetShown, which copes with a tip reference that
// is empty.
tv::Routine UICRSceneDirector::HideTapOpenPotionTip(float seconds) {
    co_await tv::WaitSeconds{seconds};
    SetShown(tapOpenPotionTip, false);
}
tv::Routine UICRSceneDirector::HideTapUsePotionTip(float seconds) {
    co_await tv::WaitSeconds{seconds};
    SetShown(tapUsePotionTip, false);
}

// Awake schedules this every 0.7 s, so a toggle that something else switches on is hidden again at
// the next call.
void UICRSceneDirector::RefreshRecordText() {
    if (recordToggleObj && recordToggleObj->activeSelf()) recordToggleObj->SetActive(false);
}
