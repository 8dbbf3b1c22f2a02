#pragma once
// The UI event system: in the input phase of each frame it hit-tests every touch and the mouse
// against the visible widgets, topmost first (UI camera depth, panel depth, widget depth, then
// drawing order), and delivers press, release, click, drag and hover to the object that takes them,
// plus keyboard focus and typed text to the selected object.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Device.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Widgets.h"

namespace tv {

// Finger events of the gesture library: every touch, whether or not it began on a widget.
struct FingerEvent {
    enum Kind { Down, DragBegin, DragMove, DragEnd, Up } kind = Down;
    int fingerId = 0;
    Vector2 position;
    Vector2 delta;
    bool startedOnWidget = false;
};

class UIEventSystem : public DeviceService {
public:
    explicit UIEventSystem(Device& device);
    static UIEventSystem& Of(Device& device) { return device.Service<UIEventSystem>(); }
    static UIEventSystem& Current() { return Of(Device::Current()); }

    // Movement in screen pixels after which a press becomes a drag and no longer clicks.
    float dragThreshold = 10;
    // Keys that send Return to the selected object when pressed without typing it.
    std::vector<std::string> submitKeys{"return", "enter"};

    // The topmost widget at a screen point that takes events, or null.
    UIWidget* HitTest(Vector2 screen) const;
    // The object an event on `hit` goes to: the nearest object from `hit` upward that takes pointer
    // events (a toolkit handler or a component with a pointer method by name), else `hit` itself.
    static GameObject* EventTarget(UIWidget* hit);

    GameObject* selectedObject() const { return selected_.get(); }
    // Keyboard focus; sends "OnSelect" false to the old and true to the new object.
    void Select(GameObject* go);
    GameObject* hoveredObject() const { return hovered_.get(); }
    // The object a finger pressed on, while it is down (null when it began on no widget).
    GameObject* PressedObject(int pointerId) const;
    bool IsPointerOnWidget(int pointerId) const { return PressedObject(pointerId) != nullptr; }

    // Press and release at the centre of the widget on `go` (or in its children), through Input and
    // this system, on the next two frames. False when there is no visible widget.
    bool Tap(GameObject* go);
    // The finger id that Tap uses.
    static constexpr int kTapFinger = 99;

    int SubscribeFingerEvents(std::function<void(const FingerEvent&)> handler);
    void UnsubscribeFingerEvents(int id);

    void OnInput() override;
    void OnSceneUnloading() override;

    // Kept by the widgets themselves while enabled and active.
    void AddWidget(UIWidget* w) { widgets_.emplace_back(w); }
    void RemoveWidget(UIWidget* w);

private:
    struct Pointer {
        Ref<GameObject> target;
        bool onWidget = false;
        bool blocked = false;  // pressed a disabled button: nothing is delivered
        bool dragging = false;
        Vector2 pressPosition, lastPosition;
    };
    void Press(int id, Vector2 pos);
    void Move(int id, Vector2 pos);
    void Release(int id, Vector2 pos, bool canceled);
    void UpdateHover();
    void SendTyped();
    void Finger(FingerEvent::Kind kind, int id, Vector2 pos, Vector2 delta, bool onWidget);
    template <class F>
    void ForHandlers(GameObject* go, F&& f);

    Device& device_;
    Input& input_;
    std::map<int, Pointer> pointers_;
    std::vector<Ref<UIWidget>> widgets_;
    Ref<GameObject> selected_, hovered_;
    std::map<int, std::function<void(const FingerEvent&)>> fingerHandlers_;
    int nextHandler_ = 1;
};

}  // namespace tv
