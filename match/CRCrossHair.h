#pragma once
// The crosshair's settings. Nothing draws with them; the HUD shows a plain sprite.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

class CRWeaponManager;
class CRWeaponScript;

class CRCrossHair : public tv::Component {
    TV_COMPONENT(CRCrossHair)
public:
    std::string crosshairTexture;
    float length = 10;
    float width = 2;
    bool dynamicCrosshair = true;
    float crosshairResponce = 50;
    float defaultDistance = 20;
    float smooth = 0.3f;
    bool crosshair = true;
    std::string textu;
    // The GUI style's normal background, made from crosshairTexture at creation.
    std::string lineStyle;
    float distance = 0;
    float currentDistance = 0;
    tv::Ref<CRWeaponManager> weaponManager;
    tv::Ref<CRWeaponScript> weaponScript;
    tv::Ref<tv::GameObject> CrosshairSprite;

    void Awake() override;
};
