#pragma once
// The local player of a cops-and-robbers match, on the object "ExampleCharacter": its role, life,
// health, prop table, fall damage, hits, regeneration, death and the record it writes each frame
// for the session manager to send.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "match/CRTypes.h"
#include "match_net/CRPlayerInfo.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace tv {
class CharacterController;
class ScreenImage;
}  // namespace tv

class CRPlayer : public tv::Component {
    TV_COMPONENT(CRPlayer)
public:
    static constexpr int WEAPONMAXNUM = 7;
    static constexpr int kOtherPropSlots = 10;
    // Health points a robber or a cop regains per second.
    static constexpr int kRobberRegen = 2;
    static constexpr int kCopRegen = 12;
    static inline thread_local tv::Ref<CRPlayer> mInstance;

    CRPlayerType m_Playertype = CRPlayerType::PlayerRobber;
    CRLifeState m_Lifestate = CRLifeState::Live;
    // 100 is full; below 0 only in the frame of death.
    int32_t m_Blood = 100;
    // Regeneration timer (s), grows by the frame time.
    float m_TimeCount = 0;
    // Slot i holds the props of CRPropType i.
    std::array<CRSTProp, WEAPONMAXNUM> m_STProps;
    // For prop types from 100 up; no prop of the match uses it.
    std::array<CRSTProp, kOtherPropSlots> m_STPropsOther;
    // The props the player holds, without the hand, in the order their kinds were first held.
    std::vector<CRSTProp> m_Propslist;
    tv::Ref<CRPlayerInfo> mPlayerInfo;
    tv::Ref<tv::GameObject> goweaponmanager;
    std::string RobberCopDieVoice;
    std::string BeAttackedAudio;
    tv::Ref<tv::CharacterController> controller;
    // Engine time of the last frame without a fast fall; negative: the next check applies no damage.
    float lastFallTime = 0;
    float lastHeightPosition = 0;
    int32_t m_ThemeType = 0;
    int32_t m_SprintNum = 0;
    float m_RestoreSprintNumTime = 0;
    bool m_CaptainReady = false;
    bool m_PilotReady = false;
    bool m_BombRegion = false;
    float m_BombTimeCount = 0;
    tv::Vector3 m_CopPortalPosition;
    tv::Ref<tv::ScreenImage> m_BloodScreenEffect;
    bool m_DisplayCopPortalButton = false;
    bool m_ChangeCamera = false;
    // A fast fall is being measured; only its end can cost health.
    bool falling = false;

    void Awake() override { Init(); }
    void OnDestroy() override;
    void Update() override;

    void Init();
    void PreInitProp();
    // The table for the match start: a cop also holds a sword and a bow; the hands keep the hand only.
    void InitProp();
    void WirteToPlayerInfo();
    int32_t getWeaponType();
    int32_t getActionStatus() const;
    void UpdateFallDamage();
    // "attackerId@damage", routed from another device. See AcceptHit for what counts.
    void DamageToPlayerStrOnline(const std::string& damageInfo);
    // The same hit with the sender's number given, as the session manager delivers it.
    void DamageFrom(int32_t senderId, const std::string& damageInfo);
    tv::Routine RemoveBloodScreenEffect();
    // A prop type 0..6 as decimal text; anything else is ignored.
    void PickUpOneProp(const std::string& propType);
    void DamageToPlayer(int32_t blood) { m_Blood -= blood; }
    void InitBlood() { m_Blood = 100; }
    void UnInit();
    void AddOneKill(const std::string&) {}
    void UpdateSprintNum();

    int32_t getBlood() const { return m_Blood; }
    void setBlood(int32_t blood) { m_Blood = blood; }
    CRLifeState getLifeState() const { return m_Lifestate; }
    void setLiftState(CRLifeState lifestate) { m_Lifestate = lifestate; }
    CRPlayerInfo* getPlayerInfo() const { return mPlayerInfo.get(); }
    int32_t GetThemeType() const { return m_ThemeType; }
    int32_t GetSprintNum() const { return m_SprintNum; }
    void SetSprintNum(int32_t sprintnum) { m_SprintNum = sprintnum; }

    // The largest hit the scene's weapon values allow (61 with the defaults).
    int32_t MaxHitDamage() const;
    // Why a routed hit counts: the attacker is the sender, the damage fits, the roles may fight.
    bool AcceptHit(int32_t senderId, std::string_view damageInfo, int32_t& damage) const;

    // ---- the portals, escape, ship and bomb (kept in CRPlayerWorld.cpp) ----
    // The use button at the bomb spot: the cop removes the bomb, a robber installs it.
    void HandleBomb(int32_t proptype);
    void InstallBomb(int32_t proptype);
    void UninstallBomb(int32_t proptype);
    // Each frame while the match is on: 15 s installed ends the round.
    void BombCountDown();
    // Each frame: switches to the ship's or the bomb's camera once the round ends that way.
    void UpdateCamera();
    void DisplayDriveBoatAnimation();
    void DisplayJailDestoryAnimation();
    // Each frame: once the entrance is open, shows the cop the portal button.
    void DisplayCopPortalButton();
    void GotoPortalHouse();
    // ---- end of the portals, escape, ship and bomb ----


private:
    void WriteProps(bool cop);
    void RebuildPropsList();
    void SyncPropsList();
    void HandleDeath();
    // The first decision of the round wins: a result already written stays.
    void DecideResult(int32_t winOrLose);
    void PlayOnce(const std::string& clip);
};
