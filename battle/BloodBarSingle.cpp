/*
 * Finds the bot on the parent object once at start, then copies its blood into the bar and redraws
 * it each frame.
 */
#include "battle/BloodBarSingle.h"

#include <algorithm>

#include "battle/BattleUtil.h"
#include "battle/enemyLogic.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

TV_DEFINE_COMPONENT(BloodBarSingle)
void BloodBarSingle::Describe(tv::TypeBuilder<BloodBarSingle>& t) {
    t.Field("m_totalNum", &BloodBarSingle::m_totalNum)
        .Field("m_blood", &BloodBarSingle::m_blood)
        .Field("looktTarget", &BloodBarSingle::looktTarget)
        .Field("mBloodTransform", &BloodBarSingle::mBloodTransform)
        .Field("myEnemyLogic", &BloodBarSingle::myEnemyLogic);
}
void BloodBarSingle::Awake() {
    mInstance = this;
    m_totalNum = m_blood = 100;
}
void BloodBarSingle::Start() {
    // Without a parent or a bot on it, the reference stays empty and the bar remains at the 100
    // set in Awake.
    if (tv::Transform* parent = transform()->parent())
        myEnemyLogic = parent->gameObject()->GetComponent<enemyLogic>();
}
void BloodBarSingle::Update() {
    // A last hit may push blood below zero, so -20 is stored as 0. Once the bot reference is
    // empty, the last value stays.
    if (enemyLogic* bot = myEnemyLogic.get()) m_blood = static_cast<float>(std::max(bot->blood, 0));
    battle::ShowFloatingBar(mBloodTransform.get(), transform(), looktTarget, m_blood, m_totalNum);
}
void BloodBarSingle::OnDestroy() {
    if (mInstance == this) mInstance = nullptr;
}
