#pragma once
// Layout and scrolling: grid and table (reposition their children), the scroll view and the
// draggable camera (a drag moves them within bounds; reset puts them back), and the components on
// items that forward their drags to either, and the virtual joystick.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"

namespace tv {

enum class UIGridArrangement { Horizontal, Vertical };
enum class UIDragMovement { Horizontal, Vertical, Unrestricted };

class UIGrid : public Component {
    TV_COMPONENT(UIGrid)
public:
    UIGridArrangement arrangement = UIGridArrangement::Horizontal;
    float cellWidth = 200;
    float cellHeight = 200;
    int maxPerLine = 0;  // 0: one line
    bool hideInactive = true;
    bool sorted = false;  // by name
    bool repositionNow = false;

    void Start() override { Reposition(); }
    void Update() override;
    void Reposition();
};

// Rows of cells sized to the widgets of the children; columns 0 puts every child in one column.
class UITable : public Component {
    TV_COMPONENT(UITable)
public:
    int columns = 0;
    Vector2 padding;
    bool hideInactive = true;
    bool sorted = false;
    bool repositionNow = false;

    void Start() override { Reposition(); }
    void Update() override;
    void Reposition();
};

// Moves a transform by drags, within bounds around where it started.
class UIDragMover : public Component {
    TV_COMPONENT(UIDragMover)
public:
    UIDragMovement movement = UIDragMovement::Vertical;
    Vector2 boundsMin{-1000, -1000};  // offsets from the starting local position
    Vector2 boundsMax{1000, 1000};

    void Start() override;
    void Drag(Vector2 screenDelta);
    void SetDragging(bool d) { dragging_ = d; }
    bool isDragging() const { return dragging_; }
    Vector2 offset() const;
    // Stops a drag and puts the transform back where it started.
    void ResetPosition();

protected:
    virtual Transform* Moved() { return transform(); }
    virtual float Sign() const { return 1; }
    // Local units per screen pixel.
    virtual float UnitsPerPixel() const;

private:
    void Capture();
    bool captured_ = false;
    bool dragging_ = false;
    Vector3 start_;
};

// Scrolls its content (the first child when not set) with the drag.
class UIScrollView : public UIDragMover {
    TV_COMPONENT(UIScrollView)
public:
    Ref<Transform> content;

protected:
    Transform* Moved() override;
};

// Moves its camera against the drag, so the view follows the finger.
class UIDraggableCamera : public UIDragMover {
    TV_COMPONENT(UIDraggableCamera)
protected:
    float Sign() const override { return -1; }
    float UnitsPerPixel() const override;
};

// On an item: its drags move a scroll view (found in the parents when not set).
class UIDragScrollView : public Component, public UIPointerHandler {
    TV_COMPONENT(UIDragScrollView)
public:
    Ref<UIScrollView> scrollView;
    void OnUIDragStart(const UIPointerEvent&) override;
    void OnUIDrag(const UIPointerEvent& e) override;
    void OnUIDragEnd(const UIPointerEvent&) override;

private:
    UIDragMover* Mover();
};

// On an item: its drags move a draggable camera.
class UIDragCamera : public Component, public UIPointerHandler {
    TV_COMPONENT(UIDragCamera)
public:
    Ref<UIDraggableCamera> draggableCamera;
    void OnUIDragStart(const UIPointerEvent&) override;
    void OnUIDrag(const UIPointerEvent& e) override;
    void OnUIDragEnd(const UIPointerEvent&) override;
};

// The virtual joystick: axes from -1 to 1 while a finger that pressed inside its widget drags, back
// to 0 on release. Full deflection at `radius` virtual pixels from the widget's centre.
class UIJoystick : public Component, public UIPointerHandler {
    TV_COMPONENT(UIJoystick)
public:
    float radius = 0;  // 0: half the smaller side of the widget
    float deadZone = 0;
    Ref<Transform> thumb;

    Vector2 value() const { return value_; }
    float x() const { return value_.x; }
    float y() const { return value_.y; }
    bool isHeld() const { return pointer_ != kNone; }
    // The joystick on an active object of that name, or null.
    static UIJoystick* Find(const std::string& name);

    void OnUIPress(bool pressed, const UIPointerEvent& e) override;
    void OnUIPointerMove(const UIPointerEvent& e) override;
    void OnDisable() override { Release(); }

private:
    static constexpr int kNone = -1000;
    void Follow(Vector2 screen);
    void Release();
    Vector2 value_;
    int pointer_ = kNone;
};

template <>
struct EnumNames<UIGridArrangement> {
    static constexpr std::array<const char*, 2> names = {"Horizontal", "Vertical"};
};
template <>
struct EnumNames<UIDragMovement> {
    static constexpr std::array<const char*, 3> names = {"Horizontal", "Vertical", "Unrestricted"};
};

}  // namespace tv
