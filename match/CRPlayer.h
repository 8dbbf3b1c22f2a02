#pragma once
// The local player of a cops-and-robbers match, on the object "ExampleCharacter": its role, life,
// health and prop table.
#include <array>
#include <cstdint>
#include <vector>

#include "match/CRTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class CRPlayer : public tv::Component {
    TV_COMPONENT(CRPlayer)
public:
    static constexpr int WEAPONMAXNUM = 7;
    static inline thread_local tv::Ref<CRPlayer> mInstance;

    CRPlayerType m_Playertype = CRPlayerType::PlayerRobber;
    CRLifeState m_Lifestate = CRLifeState::Live;
    int32_t m_Blood = 100;
    // Slot i holds the props of CRPropType i.
    std::array<CRSTProp, WEAPONMAXNUM> m_STProps;
    // The props the player can switch to: every held slot but the hand.
    std::vector<CRSTProp> m_Propslist;
    int32_t m_ThemeType = 0;
    // Engine time of the last frame without a fast fall; negative: the next check applies no damage.
    float lastFallTime = 0;

    void Awake() override;
    void OnDestroy() override;

    void PreInitProp();
    // The table for the match start: a cop also holds a sword and a bow.
    void InitProp();

    // ---- prison world: posts, bomb, end-of-round cameras, the cop's portal (CRPlayerWorld.cpp) ----
    // The local player stands on the ship's captain's (pilot's) post.
    bool m_CaptainReady = false;
    bool m_PilotReady = false;
    // Inside the command centre; nothing reads it.
    bool m_BombRegion = false;
    // Seconds the bomb has been installed, as this device has seen it.
    float m_BombTimeCount = 0;
    // The cop's portal button was dealt with, once per scene load.
    bool m_DisplayCopPortalButton = false;
    // The end-of-round camera was switched, once per scene load.
    bool m_ChangeCamera = false;
    tv::Vector3 m_CopPortalPosition;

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
    // The frame work above in the player's order, for the player's frame update to call.
    void UpdateWorld();
    // ---- end of prison world ----

private:
    void WriteProps(bool cop);
};
