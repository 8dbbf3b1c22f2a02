#pragma once
// Animates a remote avatar's body and right hand from the action its player's record sends, and
// shows the arrows its bow lets fly.
#include <string>

#include "match/CRTypes.h"
#include "match_net/CRPlayerInfo.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace tv {
class Animation;
}
class CRMillorPlayerWeaponSelect;

class CRMillorPlayerAnimationControl : public tv::Component {
    TV_COMPONENT(CRMillorPlayerAnimationControl)
public:
    tv::Ref<CRPlayerInfo> crPlayerInfo;
    tv::Ref<tv::Animation> bodyAnimation;
    tv::Ref<tv::Animation> handAnimation;
    // Written by the avatar from the record.
    playerActionState actionState = playerActionState::idle;
    tv::Ref<CRMillorPlayerWeaponSelect> millorPlayerWeaponSelect;
    // Engine time of the last arrow shown (s).
    float lastfirebowtime = 0;
    tv::Ref<CRPlayerInfo> pInfo;
    tv::TemplateRef arrow;
    tv::Ref<tv::Transform> firePoint;
    // The last random draw.
    int32_t i = 0;

    void Start() override;
    void Update() override;
    tv::Routine delayInitArrow();

private:
    void PlayBoth(const char* clip);
    void Hold(const char* clip);
    bool BodyPlays(const char* clip) const;
    void Attack();
};
