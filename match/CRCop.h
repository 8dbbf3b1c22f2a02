/*
 * Holds a remote cop's state and the references that the shared avatar code works on. Awake runs
 * Init, so the setup comes before the first Update.
 */
#pragma once
// A remote cop's avatar: follows that player's record, drawn 0.07 below the received position.
#include "match/CRTypes.h"
#include "match_net/CRPlayerInfo.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace tv {
class AudioSource;
}
// Forward declarations are enough here, as the types are named only inside references.
class CRMillorPlayerAnimationControl;
class CRMillorPlayerWeaponSelect;

class CRCop : public tv::Component {
    TV_COMPONENT(CRCop)
public:
    static constexpr float kHeightOffset = 0.07f;
    tv::Ref<tv::AudioSource> audioEnemyDie;
    int32_t m_Blood = 100;
    CRLifeState m_Lifestate = CRLifeState::Live;
    tv::Ref<CRPlayerInfo> PlayerInfo;
    tv::Ref<CRMillorPlayerAnimationControl> m_MillorPlayerAnimationCtrl;
    tv::Ref<CRMillorPlayerWeaponSelect> m_MillorPlayerWeaponSelect;

    void Awake() override { Init(); }
    void Update() override;
    void Init();
    void readFromPlayerInfo();
    // Both setters do nothing; readFromPlayerInfo applies item and action together.
    void setWeaponType() {}
    void setActionStatus() {}
    int32_t getCopBlood() const { return m_Blood; }
};
