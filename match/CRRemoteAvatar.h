/*
 * Init and Follow work on whatever avatar type has the members they name. Init resets the avatar
 * and finds its helper components; Follow then copies the CRPlayerInfo record into it frame by
 * frame. Once Follow has set Died it returns at once, until Init or other code sets Live again.
 */
#pragma once
// What CRCop and CRRobber share: a remote avatar follows its player's record each frame while it
// lives. They differ only in how far below the received position the model stands.
#include "match/CRMillorPlayerAnimationControl.h"
#include "match/CRMillorPlayerWeaponSelect.h"
#include "match/CRTypes.h"
#include "match_net/CRPlayerInfo.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"

namespace cravatar {

template <class A>
void Init(A& a) {
    a.m_Blood = 100;
    a.m_Lifestate = CRLifeState::Live;
    a.m_MillorPlayerAnimationCtrl = a.gameObject()->template GetComponent<CRMillorPlayerAnimationControl>();
    a.m_MillorPlayerWeaponSelect = a.gameObject()->template GetComponent<CRMillorPlayerWeaponSelect>();
    if (tv::Transform* audio = a.transform()->Find("Audio/EnemyDieAudio"))
        a.audioEnemyDie = audio->gameObject()->template GetComponent<tv::AudioSource>();
}

inline const char* ItemName(int32_t weaponType) {
    // The order matches CRPropType 0 to 6, so 4 gives "ladder"; a longer list needs the bound
    // below raised too.
    static constexpr const char* kNames[] = {"hand", "club", "sword", "bow", "ladder", "valve", "bomb"};
    return weaponType >= 0 && weaponType <= 6 ? kNames[weaponType] : nullptr;
}

template <class A>
void Follow(A& a, float heightOffset) {
    if (a.m_Lifestate != CRLifeState::Live) return;
    // Looked up again each frame until found; the avatar stands still meanwhile.
    if (!a.PlayerInfo) a.PlayerInfo = a.gameObject()->template GetComponent<CRPlayerInfo>();
    const CRPlayerInfo* info = a.PlayerInfo.get();
    if (!info) return;
    a.m_Blood = info->mHp;
    if (const char* item = ItemName(info->mWeaponType))
        if (auto* select = a.m_MillorPlayerWeaponSelect.get()) select->weaponSelectName = item;
    if (info->mStatus == static_cast<int32_t>(CRSurvivalStatus::Dead)) {
        // The rest of this frame still moves the avatar, but the next call returns at the top, so
        // the sound starts once per death.
        a.m_Lifestate = CRLifeState::Died;
        if (auto* audio = a.audioEnemyDie.get()) audio->Play();
    } else if (info->mStatus == static_cast<int32_t>(CRSurvivalStatus::Alive)) {
        a.m_Lifestate = CRLifeState::Live;
    }
    tv::Transform* t = a.transform();
    const tv::Vector3 target{info->mPosition.x, info->mPosition.y - heightOffset, info->mPosition.z};
    // Covers deltaTime * 8 of the remaining way, 16 percent for a 0.02 s frame; the rotation is
    // taken over unsmoothed.
    t->SetPositionAndRotation(tv::Lerp(t->position(), target, tv::GameTime().deltaTime() * 8),
                              info->mBodyRotation.Normalized());
    const int32_t action = info->mActionStatus;
    // The received numbers have no beattack, so those from 6 up move by one: 5 stays onladder, 6
    // becomes sitDown (7), 17 becomes walkattackComplete (18).
    if (action >= 0 && action <= 17)
        if (auto* anim = a.m_MillorPlayerAnimationCtrl.get())
            anim->actionState = static_cast<playerActionState>(action <= 5 ? action : action + 1);
}

}  // namespace cravatar
