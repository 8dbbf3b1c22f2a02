#include "match/CRPlayer.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "profile/Growth.h"

TV_DEFINE_COMPONENT(CRPlayer)
void CRPlayer::Describe(tv::TypeBuilder<CRPlayer>& t) {
    t.Field("m_Playertype", &CRPlayer::m_Playertype)
        .Field("m_Lifestate", &CRPlayer::m_Lifestate)
        .Field("m_Blood", &CRPlayer::m_Blood)
        .Field("m_STProps", &CRPlayer::m_STProps)
        .Field("m_ThemeType", &CRPlayer::m_ThemeType)
        .Field("lastFallTime", &CRPlayer::lastFallTime)
        .Method("InitProp", &CRPlayer::InitProp);
}

void CRPlayer::Awake() {
    mInstance = this;
    m_Playertype = CRPlayerType::PlayerRobber;
    m_Lifestate = CRLifeState::Live;
    m_ThemeType = GrowthManagerKit::GetCurTheme();
    PreInitProp();
    m_Blood = 100;
    lastFallTime = static_cast<float>(tv::GameTime().time());
}

void CRPlayer::OnDestroy() {
    if (mInstance == this) mInstance = nullptr;
}

void CRPlayer::PreInitProp() {
    WriteProps(false);
}
void CRPlayer::InitProp() {
    WriteProps(m_Playertype == CRPlayerType::PlayerCop);
}

void CRPlayer::WriteProps(bool cop) {
    const std::string theme = std::to_string(m_ThemeType);
    const char* const icons[WEAPONMAXNUM] = {"hand", "club_", "sword_", "bow_", "ladder", "valve", "bomb"};
    for (int i = 0; i < WEAPONMAXNUM; ++i) {
        CRSTProp& p = m_STProps[i];
        p.proptype = i;
        p.PropIconName = icons[i];
        if (p.PropIconName.back() == '_') p.PropIconName += theme;
        p.PropSelected = false;
        p.PropNum = i == static_cast<int>(CRPropType::PropHand) ? 1 : 0;
    }
    if (cop) {
        m_STProps[static_cast<int>(CRPropType::PropSword)].PropNum = 1;
        m_STProps[static_cast<int>(CRPropType::PropBow)].PropNum = 1;
    }
    m_Propslist.clear();
    for (const CRSTProp& p : m_STProps)
        if (p.PropNum > 0 && p.PropIconName != "hand") m_Propslist.push_back(p);
}
