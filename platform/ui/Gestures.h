#pragma once
// Finger drags as gestures, for 3D views that no widget covers (turning a model, looking around):
// a finger that moves past the drag threshold begins a drag, moves it every frame it moves, and
// ends it when lifted. Fingers that went down on a widget are left to the UI.
#include <map>

#include "platform/core/Device.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace tv {

struct FingerDrag {
    int fingerId = 0;
    Vector2 position;       // screen pixels, bottom left
    Vector2 startPosition;  // where the finger went down
    Vector2 deltaMove;      // since the last event of this drag
};

class FingerGestures : public DeviceService {
public:
    explicit FingerGestures(Device& device) : device_(device) {}
    static FingerGestures& Of(Device& device) { return device.Service<FingerGestures>(); }

    Event<const FingerDrag&> OnDragBegin;
    Event<const FingerDrag&> OnDragMove;
    Event<const FingerDrag&> OnDragEnd;
    float dragThreshold = 10;  // screen pixels

    void OnInput() override;
    void OnSceneUnloading() override { fingers_.clear(); }

private:
    struct Finger {
        Vector2 start, last;
        bool dragging = false;
        bool onWidget = false;
    };
    Device& device_;
    std::map<int, Finger> fingers_;
};

}  // namespace tv
