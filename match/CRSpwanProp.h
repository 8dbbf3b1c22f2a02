#pragma once
// Brings props into the world on the server player's device: the starting batch of 17 once the
// server is chosen, then bombs and valve wheels on the timer's schedule (5 of each at most), and
// the chest boxes one by one on every device.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"

class CRPlayer;

class CRSpwanProp : public tv::Component {
    TV_COMPONENT(CRSpwanProp)
public:
    static constexpr int kMaxTimedProps = 5;
    static constexpr int kChestBoxes = 8;
    static inline thread_local tv::Ref<CRSpwanProp> mInstance;

    tv::TemplateRef goPropLadder;
    tv::TemplateRef goPropValve;
    tv::TemplateRef goPropSword;
    tv::TemplateRef goPropClub;
    tv::TemplateRef goPropBomb;
    tv::Ref<CRPlayer> m_CRPlayer;
    bool bGenProp = false;
    // Chest boxes revealed so far; counts on past 8.
    int32_t m_PropChestBoxReference = 0;
    int32_t m_PropBombReference = 0;
    int32_t m_PropValveReference = 0;

    void Awake() override { mInstance = this; }
    void Start() override { Init(); }
    void Update() override;
    void OnDestroy() override;

    void Init();
    tv::Vector3 getRandomPropPosition() const;
    tv::Vector3 getRandomValvePosition() const;
    tv::Vector3 GetRandomBombPropPosition() const;
    void GenBombProp();
    void GenValveProp();
    void GenChestBoxProp();

private:
    void Create(const tv::TemplateRef& t, tv::Vector3 at);
};
