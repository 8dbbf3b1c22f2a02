#pragma once
// The player's on-screen health bar, drawn in the GUI pass at (rec_x, rec_y).
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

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
