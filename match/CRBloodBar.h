#pragma once
// The name and health bar above a remote avatar, turned toward the local player's view.
#include <cstdint>

#include "match_net/CRPlayerInfo.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace tv {
class TextMesh;
}

class CRBloodBar : public tv::Component {
    TV_COMPONENT(CRBloodBar)
public:
    // The most recently created bar.
    static inline thread_local tv::Ref<CRBloodBar> mInstance;
    int32_t m_totalNum = 100;
    int32_t m_blood = 100;
    tv::Ref<tv::Transform> looktTarget;
    tv::Ref<CRPlayerInfo> mCRPlayerInfo;
    // The fill, shrinking toward its left end.
    tv::Ref<tv::Transform> mBloodTransform;
    tv::Ref<tv::Transform> mNameTransform;
    tv::Ref<tv::TextMesh> mNameTextMesh;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void SetTotalBloodNum(int32_t totalbloodnum) { m_totalNum = totalbloodnum; }
    void SetBloodNum(int32_t bloodnum) { m_blood = bloodnum; }
    // The share of the bar filled: blood / total within 0..1, 0 without a total.
    static float FillOf(int32_t blood, int32_t total);

private:
    bool lookSearched_ = false;
};
