#pragma once
// Presses on colliders: a finger that goes down on no widget casts a ray from the main camera
// through its point, and every component of the first object hit hears OnMouseDown.
#include "platform/core/Device.h"
#include "platform/core/Math.h"

namespace tv {

class ColliderPicking : public DeviceService {
public:
    explicit ColliderPicking(Device& device);
    ~ColliderPicking() override;
    float maxDistance = 1000;

private:
    void Pick(Vector2 screen);
    Device& device_;
    int subscription_ = 0;
};

}  // namespace tv
