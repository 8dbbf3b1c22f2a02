#pragma once
// The weapon HUD: the ammunition text and the gun's sprite, reported by name by the weapons.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace tv {
class UISprite;
}

class WeaponHud : public tv::Component {
    TV_COMPONENT(WeaponHud)
public:
    static inline thread_local tv::Ref<WeaponHud> mInstance;

    tv::Ref<tv::GameObject> go;       // the "Bullets" label
    tv::Ref<tv::UISprite> goGunName;  // the sprite of "SwitchButtonBackground"
    std::string curWeapon = "Deagle";
    // The current weapon is out of ammunition: the fire button does nothing.
    bool noClips = false;

    void Awake() override { mInstance = this; }
    void Start() override;
    void OnDestroy() override;

    void receiveBullets(const std::string& strbullets);
    void receiveGunName(const std::string& strGunName);
    // The sprite shown for a weapon name, or null for an unknown one.
    static const char* SpriteForWeapon(const std::string& name);
};
