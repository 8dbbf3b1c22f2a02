/*
 * Each frame copies a networked soldier's health, team and nickname from the net link into the
 * bar's fields and name text, then draws the bar. The parent object decides which soldier is read.
 */
#include "battle/BloodBar.h"

#include <string>

#include "battle/BattleNetLink.h"
#include "battle/BattleUtil.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/render/RenderComponents.h"

TV_DEFINE_COMPONENT(BloodBar)
void BloodBar::Describe(tv::TypeBuilder<BloodBar>& t) {
    t.Field("m_totalNum", &BloodBar::m_totalNum)
        .Field("m_blood", &BloodBar::m_blood)
        .Field("looktTarget", &BloodBar::looktTarget)
        .Field("mBloodTransform", &BloodBar::mBloodTransform)
        .Field("mNameTransform", &BloodBar::mNameTransform);
}
void BloodBar::Awake() {
    mInstance = this;
    // The total stays at 100 in this code, so a health of 40 fills 0.4 of the bar.
    m_totalNum = m_blood = 100;
}
const char* BloodBar::TeamName(int32_t team) {
    switch (team) {
        case 1:
            return "Cop";
        case 2:
            return "Robber";
        default:
            return "Nil";
    }
}
void BloodBar::Update() {
    int32_t team = 0, hp = 0;
    std::string nick;
    BattleNetLink* link = BattleNetLink::Current();
    tv::Transform* parent = transform()->parent();
    if (link && parent && link->ReadSoldier(parent->gameObject(), team, nick, hp)) {
        m_blood = static_cast<float>(hp);
        // Team 1 with nickname "Max" reads "Cop-Max".
        if (tv::Transform* n = mNameTransform.get())
            if (auto* text = n->gameObject()->GetComponent<tv::TextMesh>())
                text->text = std::string(TeamName(team)) + "-" + nick;
    }
    // Runs even when nothing was read, so the bar still turns to the viewer and shows the last
    // known health.
    battle::ShowFloatingBar(mBloodTransform.get(), transform(), looktTarget, m_blood, m_totalNum);
}
void BloodBar::OnDestroy() {
    // A newer bar may have registered itself since; its entry must survive this one's end.
    if (mInstance == this) mInstance = nullptr;
}
