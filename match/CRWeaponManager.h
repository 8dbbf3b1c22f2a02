#pragma once
// The local player's hands: the items it can switch between (the hand first), the one held, and
// switching when a prop button is tapped. Marks the held kind in the player's prop table.
#include <string>
#include <vector>

#include "match/CRTypes.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace tv {
class Camera;
}
class CRWeaponScript;

class CRWeaponManager : public tv::Component {
    TV_COMPONENT(CRWeaponManager)
public:
    std::vector<tv::Ref<CRWeaponScript>> allWeapons;
    float SwitchTime = 0.5f;
    tv::Ref<CRWeaponScript> SelectedWeapon;
    // Position of the held item in allWeapons.
    int32_t index = 0;
    std::string takeInAudio;
    tv::Ref<tv::GameObject> defaultPrimaryWeap;
    tv::Ref<tv::GameObject> defaultSecondaryWeap;
    // False only inside SwitchWeapons.
    bool canSwitch = false;
    tv::Ref<tv::Camera> cam;
    tv::Ref<tv::GameObject> UIRoot;
    bool playerDieFlag = false;
    std::string iconName;
    CRSTProp m_Props;

    void Awake() override;
    void Update() override;

    void TakeFirstWeapon(CRWeaponScript* nextWeapon);
    void SwitchWeapons(CRWeaponScript* currentWeapon, CRWeaponScript* nextWeapon);
    void PlayerDie() { playerDieFlag = true; }
    void PlayerRebirth() { playerDieFlag = false; }
    // Back to the bare hand with nothing else in the hands (a new round).
    void KeepOnlyFirstWeapon();

private:
    void PlayTakeIn();
};
