#pragma once
// Health bars: the floating bars over bots (`BloodBarSingle`) and over networked soldiers
// (`BloodBar`), and the player's on-screen bar (`BloodScript`). A floating bar is a unit-wide child
// that shrinks toward its left end and faces the view object tagged "LookObject".
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

class enemyLogic;

// Shared drawing rule of the floating bars.
void ShowFloatingBar(tv::Transform* bar, tv::Transform* holder, tv::Ref<tv::Transform>& lookTarget,
                     float blood, float total);

class BloodBarSingle : public tv::Component {
    TV_COMPONENT(BloodBarSingle)
public:
    static inline thread_local tv::Ref<BloodBarSingle> mInstance;
    float m_totalNum = 100;
    float m_blood = 100;
    tv::Ref<tv::Transform> looktTarget;
    tv::Ref<tv::Transform> mBloodTransform;
    tv::Ref<enemyLogic> myEnemyLogic;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};

// Over a networked soldier of the team battle; the soldier is read through the battle's net link.
class BloodBar : public tv::Component {
    TV_COMPONENT(BloodBar)
public:
    static inline thread_local tv::Ref<BloodBar> mInstance;
    float m_totalNum = 100;
    float m_blood = 100;
    tv::Ref<tv::Transform> looktTarget;
    tv::Ref<tv::Transform> mBloodTransform;
    tv::Ref<tv::Transform> mNameTransform;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    static const char* TeamName(int32_t team);
};

class BloodScript : public tv::Component {
    TV_COMPONENT(BloodScript)
public:
    std::string name;
    tv::Ref<tv::GameObject> hero;
    float npcHeight = 2;
    std::string blood_red = "battle_blood_red", blood_black = "battle_blood_black";
    int32_t HP = 100, TotalHP = 100;
    float rec_x = 50, rec_y = 70, xishu = 0.8f;
    // Natural size of the bar textures, in GUI pixels.
    float textureWidth = 256, textureHeight = 24;

    void Start() override;
    void Update() override;
    void OnGUI() override;
};
