#pragma once
// The flag board between the match HUD's buttons and the components that act on them. On a
// desktop the keys do what the buttons do: left Ctrl fires, F uses, 1 to 6 pick a held prop.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class CRInput : public tv::Component {
    TV_COMPONENT(CRInput)
public:
    static inline thread_local tv::Ref<CRInput> mInstance;

    bool m_bFire = false;    // cleared by the held item that swings
    bool m_bJump = false;    // nothing reads it
    bool m_bUse = false;     // cleared by the prop use
    bool m_bSwitch = false;  // cleared by the weapon manager
    // Sprite name of the tapped prop button ("club_0", "ladder").
    std::string m_PropIconName;
    bool m_bRun = false;  // cleared by the movement controller

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // What the HUD's fire and jump buttons do, for scenes that carry plain buttons.
    void OnFireButton();
    void OnJumpButton();
};
