#pragma once
// Turns the HUD's events into the local player's input: the hub's fire, jump, right-tap and prop
// buttons and the match director's sprint and portal. A fire press counts at most once per 0.38 s.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

class CRUIEventInteract : public tv::Component {
    TV_COMPONENT(CRUIEventInteract)
public:
    static constexpr float kFireDebounceSeconds = 0.38f;

    // False for 0.38 s after an accepted fire press.
    bool fireButtonCanPress = true;

    void OnEnable() override;
    void OnDisable() override;

    void OnFire();
    void OnJump();
    void OnRightTap();
    void OnProp(const std::string& PropIconName);
    void OnRun();
    void OnTransmit();
    void OnBomb() {}

    tv::Routine FireButtonPressOver(float seconds);
    // Clear a flag after `seconds`; nothing in the match starts them.
    tv::Routine waitForSetFire(float seconds);
    tv::Routine waitForSetJump(float seconds);
    tv::Routine waitForSetRightTap(float seconds);

private:
    void FollowEvents(bool on);
    bool following_ = false;
};
