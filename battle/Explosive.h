#pragma once
// A rocket or a thrown grenade: flies (a grenade falls), and explodes on touching something solid
// or when its fuse runs out, leaving the explosion template in its place.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"

class Explosive : public tv::Component {
    TV_COMPONENT(Explosive)
public:
    tv::TemplateRef explosion;
    float speed = 30;   // metres per second along its facing at launch
    float gravity = 0;  // a grenade falls; a rocket does not
    float fuse = 4;     // seconds
    float bounce = 0.35f;
    bool explodeOnContact = true;

    void Start() override;
    void Update() override;
    void Explode();

private:
    tv::Vector3 velocity_;
    bool gone_ = false;
};
