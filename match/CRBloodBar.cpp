/*
 * Keeps a remote avatar's bar in step with its player record. Start finds the record above the
 * bar, and each Update copies name and health from it, resizes the fill and turns the bar.
 */
#include "match/CRBloodBar.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/render/RenderComponents.h"

TV_DEFINE_COMPONENT(CRBloodBar)
void CRBloodBar::Describe(tv::TypeBuilder<CRBloodBar>& t) {
    t.Field("m_totalNum", &CRBloodBar::m_totalNum)
        .Field("m_blood", &CRBloodBar::m_blood)
        .Field("looktTarget", &CRBloodBar::looktTarget)
        .Field("mCRPlayerInfo", &CRBloodBar::mCRPlayerInfo)
        .Field("mBloodTransform", &CRBloodBar::mBloodTransform)
        .Field("mNameTransform", &CRBloodBar::mNameTransform)
        .Field("mNameTextMesh", &CRBloodBar::mNameTextMesh)
        .Method("SetTotalBloodNum", &CRBloodBar::SetTotalBloodNum)
        .Method("SetBloodNum", &CRBloodBar::SetBloodNum);
}

float CRBloodBar::FillOf(int32_t blood, int32_t total) {
    // Avoids dividing by zero.
    if (total <= 0) return 0;
    return std::clamp(static_cast<float>(blood) / static_cast<float>(total), 0.0f, 1.0f);
}

void CRBloodBar::Awake() {
    mInstance = this;
    m_totalNum = 100;
    m_blood = 100;
}

void CRBloodBar::OnDestroy() {
    // A newer bar may have taken the reference, and it must stay.
    if (mInstance == this) mInstance = nullptr;
}

void CRBloodBar::Start() {
    if (tv::Transform* parent = transform()->parent())
        mCRPlayerInfo = parent->gameObject()->GetComponentInParent<CRPlayerInfo>();
    if (tv::Transform* name = mNameTransform.get()) mNameTextMesh = name->gameObject()->GetComponent<tv::TextMesh>();
}

void CRBloodBar::Update() {
    const CRPlayerInfo* info = mCRPlayerInfo.get();
    if (info) {
        if (tv::TextMesh* text = mNameTextMesh.get(); text && text->text != info->mNickName) text->text = info->mNickName;
        // Overwrites a value from SetBloodNum every frame while a record exists.
        m_blood = info->mHp;
    }
    if (tv::Transform* fill = mBloodTransform.get()) {
        const float f = FillOf(m_blood, m_totalNum);
        tv::Vector3 p = fill->localPosition(), s = fill->localScale();
        // Moves the centre as the width shrinks: at f = 0.25 the centre is -0.375 and half the
        // width 0.125, so the left end stays at -0.5.
        p.x = (1 - f) * -0.5f;
        s.x = f;
        fill->SetLocalPosition(p);
        fill->SetLocalScale(s);
    }
    // Searches once only; an object tagged later isn't picked up.
    if (!lookSearched_) {
        lookSearched_ = true;
        if (tv::GameObject* view = tv::FindWithTag("LookObject")) looktTarget = view->transform();
    }
    // Text reads along its forward axis, so the bar looks away from the viewer.
    if (tv::Transform* view = looktTarget.get()) {
        const tv::Vector3 away = transform()->position() - view->position();
        // Coinciding positions give no direction, so the old rotation stays.
        if (away.SqrMagnitude() > 1e-6f) transform()->SetRotation(tv::Quaternion::LookRotation(away));
    }
}
