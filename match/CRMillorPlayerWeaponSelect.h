#pragma once
// Shows in a remote avatar's right hand the item its player holds, from the hand set of that
// player's theme.
#include <array>
#include <string>

#include "match_net/CRPlayerInfo.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace tv {
class Transform;
}

class CRMillorPlayerWeaponSelect : public tv::Component {
    TV_COMPONENT(CRMillorPlayerWeaponSelect)
public:
    // The held item's name as received.
    std::string weaponSelectName;
    // The name last shown.
    std::string tempWeaponName;
    tv::Ref<tv::GameObject> hand, sword, bow, club, ladder, valve, bomb;
    tv::Ref<CRPlayerInfo> pInfo;

    void Start() override;
    void Update() override;

    // The right-hand set for a theme ("Capsule/handother/handright..."); an unknown theme gets the
    // normal set.
    static const char* HandSetPath(int theme);
    static tv::Transform* HandSet(tv::Transform* avatar, int theme);

private:
    std::array<tv::Ref<tv::GameObject>*, 7> Items();
    void Show(const std::string& name);
};
