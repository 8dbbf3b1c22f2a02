#pragma once
// The battle's small scene components: the rocket and grenade models after a shot, spinning
// display cameras and pick-ups, and the unloading hooks of a battle scene.
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

// Hides the rocket ("qiang_5_1") or grenade ("qiang_6") model after a shot, and shows it again
// while rounds are left.
class Gun : public tv::Component {
    TV_COMPONENT(Gun)
public:
    tv::Ref<tv::GameObject> qiang_5_1, qiang_6;
    void RPGLanucherEffect(int32_t i);
    void GrenadeEffect(int32_t i);
    tv::Routine showLater(tv::Ref<tv::GameObject> model, float seconds);
};

// Turns its object about its vertical axis (display cameras).
class CameraRotation : public tv::Component {
    TV_COMPONENT(CameraRotation)
public:
    float rotateSpeed = 2;  // degrees per second
    void Update() override;
};

// Spins a pick-up about its vertical axis.
class PropsRotation : public tv::Component {
    TV_COMPONENT(PropsRotation)
public:
    float rotateSpeed = 190;  // degrees per second
    void Update() override;
};

// Leaving a battle: assets no longer referenced go. Our assets are loaded per device and released
// with their scene, so these only report what they did.
class UnloadResource : public tv::Component {
    TV_COMPONENT(UnloadResource)
public:
    void OnDestroy() override;
};

class AssetsUnloadAuto : public tv::Component {
    TV_COMPONENT(AssetsUnloadAuto)
public:
    static void UnloadAssetsMyself();
};
