/*
 * Holds the state that the cravatar templates reach by member name, so renaming such a field means
 * changing the templates and CRCop along with it. Awake prepares it before the first Update.
 */
#pragma once
// A remote robber's avatar: follows that player's record, drawn 0.158 below the received position.
#include "match/CRTypes.h"
#include "match_net/CRPlayerInfo.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace tv {
class AudioSource;
}
class CRMillorPlayerAnimationControl;
class CRMillorPlayerWeaponSelect;

class CRRobber : public tv::Component {
    TV_COMPONENT(CRRobber)
public:
    // Subtracted from y: a received height of 2 gives the model a target of 1.842.
    static constexpr float kHeightOffset = 0.158f;
    tv::Ref<tv::AudioSource> audioEnemyDie;
    int32_t m_Blood = 100;
    CRLifeState m_Lifestate = CRLifeState::Live;
    // May start empty; Follow then looks for it on this game object.
    tv::Ref<CRPlayerInfo> PlayerInfo;
    tv::Ref<CRMillorPlayerAnimationControl> m_MillorPlayerAnimationCtrl;
    tv::Ref<CRMillorPlayerWeaponSelect> m_MillorPlayerWeaponSelect;

    void Awake() override { Init(); }
    void Update() override;
    void Init();
    void readFromPlayerInfo();
    void setWeaponType() {}
    void setActionStatus() {}
    int32_t getRobberBlood() const { return m_Blood; }
};
