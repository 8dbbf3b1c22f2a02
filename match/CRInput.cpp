/*
 * Turns button taps and key presses into flags that other components poll. Update raises flags but
 * does not lower them, so a press stays pending until its reader clears it.
 */
#include "match/CRInput.h"

#include "match/CRJoyStickController.h"
#include "match/CRPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/input/Input.h"

TV_DEFINE_COMPONENT(CRInput)
void CRInput::Describe(tv::TypeBuilder<CRInput>& t) {
    t.Field("m_bFire", &CRInput::m_bFire)
        .Field("m_bJump", &CRInput::m_bJump)
        .Field("m_bUse", &CRInput::m_bUse)
        .Field("m_bSwitch", &CRInput::m_bSwitch)
        .Field("m_PropIconName", &CRInput::m_PropIconName)
        .Field("m_bRun", &CRInput::m_bRun)
        .Method("OnFireButton", &CRInput::OnFireButton)
        .Method("OnJumpButton", &CRInput::OnJumpButton);
}

void CRInput::Awake() {
    mInstance = this;
    m_bFire = m_bJump = m_bUse = m_bSwitch = m_bRun = false;
    m_PropIconName.clear();
}

void CRInput::OnDestroy() {
    if (mInstance == this) mInstance = nullptr;
}

// Shared by the HUD button and the key, so both also raise the joystick controller's fire flag.
void CRInput::OnFireButton() {
    m_bFire = true;
    if (CRJoyStickController::mInstance) CRJoyStickController::mInstance->fireFlag = true;
}

void CRInput::OnJumpButton() {
    m_bJump = true;
    tv::StoredSettings().SetInt("OnJump", 1);
}

void CRInput::Update() {
    const tv::Input& in = tv::Input::Current();
    if (in.GetKeyDown("left ctrl")) OnFireButton();
    if (in.GetKeyDown("f")) m_bUse = true;
    CRPlayer* player = CRPlayer::mInstance.get();
    // Fire and use are handled above this check and work without a player; only the slot keys need
    // one.
    if (!player) return;
    // Keys 1 to 6 are the prop slots club to bomb; an empty slot has no button to tap.
    for (int slot = 1; slot < CRPlayer::WEAPONMAXNUM; ++slot) {
        if (!in.GetKeyDown(std::to_string(slot))) continue;
        const CRSTProp& p = player->m_STProps[slot];
        if (p.PropNum <= 0) continue;
        // If two slot keys go down in one frame, the higher slot overwrites the lower.
        m_PropIconName = p.PropIconName;
        m_bSwitch = true;
    }
}
