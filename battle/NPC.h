#pragma once
// A name and a health bar above a character, drawn in the GUI pass; it turns to face the player,
// and a press on its collider takes 5 health while it has some.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class NPC : public tv::Component {
    TV_COMPONENT(NPC)
public:
    std::string name;
    tv::Ref<tv::GameObject> hero;
    float npcHeight = 2;
    std::string blood_red = "battle_blood_red", blood_black = "battle_blood_black";
    int32_t HP = 100, TotalHP = 100;
    float textureWidth = 80, textureHeight = 10;

    void Start() override;
    void Update() override;
    void OnGUI() override;
    void OnMouseDown() override;
};
