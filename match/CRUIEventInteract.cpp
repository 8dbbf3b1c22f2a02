/*
 * Translates button events from UIMenuDirector and UICRSceneDirector into flags on the CRInput
 * singleton. Code that polls those flags also clears them: CRWeaponManager::Update takes m_bSwitch
 * and CRWeaponPickUp::Use takes m_bUse. Handlers look their singleton up when the event arrives
 * and skip it if there is none. Enabling and disabling the component adds and removes the handlers
 * through FollowEvents.
 */
#include "match/CRUIEventInteract.h"

#include "frontend/UIMenuDirector.h"
#include "match/CRInput.h"
#include "match/CRJoyStickController.h"
#include "match/CRPlayer.h"
#include "match/UICRSceneDirector.h"
#include "platform/core/Fields.h"

TV_DEFINE_COMPONENT(CRUIEventInteract)
void CRUIEventInteract::Describe(tv::TypeBuilder<CRUIEventInteract>& t) {
    t.Field("fireButtonCanPress", &CRUIEventInteract::fireButtonCanPress)
        .Method("OnFire", &CRUIEventInteract::OnFire)
        .Method("OnJump", &CRUIEventInteract::OnJump)
        .Method("OnRightTap", &CRUIEventInteract::OnRightTap)
        .Method("OnProp", &CRUIEventInteract::OnProp)
        .Method("OnRun", &CRUIEventInteract::OnRun)
        .Method("OnTransmit", &CRUIEventInteract::OnTransmit)
        .Method("OnBomb", &CRUIEventInteract::OnBomb)
        .Routine("FireButtonPressOver", &CRUIEventInteract::FireButtonPressOver)
        .Routine("waitForSetFire", &CRUIEventInteract::waitForSetFire)
        .Routine("waitForSetJump", &CRUIEventInteract::waitForSetJump)
        .Routine("waitForSetRightTap", &CRUIEventInteract::waitForSetRightTap);
}

// Following on enable rather than only at creation, so that a re-enabled component hears again.
void CRUIEventInteract::OnEnable() {
    FollowEvents(true);
}
void CRUIEventInteract::OnDisable() {
    FollowEvents(false);
}

// The guard makes a repeated call with the same value do nothing, so handlers are not followed
// twice or dropped twice. An event added to this list must pass `on` as well, or it would still be
// heard after a disable.
void CRUIEventInteract::FollowEvents(bool on) {
    if (on == following_) return;
    following_ = on;
    using C = CRUIEventInteract;
    UIMenuDirector::OnFire.Follow(on, this, &C::OnFire);
    UIMenuDirector::OnJump.Follow(on, this, &C::OnJump);
    UIMenuDirector::OnRightTap.Follow(on, this, &C::OnRightTap);
    UIMenuDirector::OnProp.Follow(on, this, &C::OnProp);
    UICRSceneDirector::OnRun.Follow(on, this, &C::OnRun);
    UICRSceneDirector::OnTransmit.Follow(on, this, &C::OnTransmit);
    UICRSceneDirector::OnBomb.Follow(on, this, &C::OnBomb);
}

void CRUIEventInteract::OnFire() {
    if (!fireButtonCanPress) return;
    if (CRInput* in = CRInput::mInstance.get()) in->m_bFire = true;
    if (CRJoyStickController* move = CRJoyStickController::mInstance.get()) move->fireFlag = true;
    fireButtonCanPress = false;
    StartCoroutine(FireButtonPressOver(kFireDebounceSeconds), "FireButtonPressOver");
}

void CRUIEventInteract::OnJump() {
    if (CRInput* in = CRInput::mInstance.get()) in->m_bJump = true;
}

void CRUIEventInteract::OnRightTap() {
    if (CRInput* in = CRInput::mInstance.get()) in->m_bUse = true;
}

// CRWeaponManager::Update reads the flag and the name together to choose the item. A second tap
// before that read overwrites the name, so the last tap wins.
void CRUIEventInteract::OnProp(const std::string& PropIconName) {
    CRInput* in = CRInput::mInstance.get();
    if (!in) return;
    in->m_bSwitch = true;
    in->m_PropIconName = PropIconName;
}

void CRUIEventInteract::OnRun() {
    if (CRInput* in = CRInput::mInstance.get()) in->m_bRun = true;
}

// Acts on the player at once instead of leaving a flag in CRInput to be polled.
void CRUIEventInteract::OnTransmit() {
    if (CRPlayer* p = CRPlayer::mInstance.get()) p->GotoPortalHouse();
}

tv::Routine CRUIEventInteract::FireButtonPressOver(float seconds) {
    co_await tv::WaitSeconds{seconds};
    fireButtonCanPress = true;
}

tv::Routine CRUIEventInteract::waitForSetFire(float seconds) {
    co_await tv::WaitSeconds{seconds};
    if (CRInput* in = CRInput::mInstance.get()) in->m_bFire = false;
}
tv::Routine CRUIEventInteract::waitForSetJump(float seconds) {
    co_await tv::WaitSeconds{seconds};
    if (CRInput* in = CRInput::mInstance.get()) in->m_bJump = false;
}
tv::Routine CRUIEventInteract::waitForSetRightTap(float seconds) {
    co_await tv::WaitSeconds{seconds};
    if (CRInput* in = CRInput::mInstance.get()) in->m_bUse = false;
}
