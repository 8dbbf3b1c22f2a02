#pragma once
// The local player of a cops-and-robbers match, on the object "ExampleCharacter": its role, life,
// health and prop table.
#include <array>
#include <cstdint>
#include <vector>

#include "match/CRTypes.h"
#include "platform/core/Component.h"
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

private:
    void WriteProps(bool cop);
};
