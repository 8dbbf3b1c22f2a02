/*
 * Arranges UI children and turns pointer events into movement. UIGrid and UITable place children
 * when Reposition is called or on the next Update after repositionNow is set. The drag components
 * pass the event system's drag events through Forward to a UIDragMover, which shifts a transform
 * within bounds around its captured start position. UIJoystick follows one pointer at a time and
 * turns its position into an axis value of length at most 1.
 */
#include "platform/ui/Layout.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Camera.h"
#include "platform/core/Device.h"
#include "platform/core/Fields.h"
#include "platform/core/World.h"

namespace tv {

namespace {

std::vector<Transform*> LaidOutChildren(Transform* t, bool hideInactive, bool sorted) {
    std::vector<Transform*> out;
    for (Transform* c : t->children())
        if (!hideInactive || c->gameObject()->activeSelf()) out.push_back(c);
    if (sorted)
        std::stable_sort(out.begin(), out.end(), [](Transform* a, Transform* b) {
            return a->gameObject()->name() < b->gameObject()->name();
        });
    return out;
}

}  // namespace

// ---- UIGrid ----

TV_DEFINE_COMPONENT(UIGrid)
void UIGrid::Describe(TypeBuilder<UIGrid>& t) {
    t.Field("arrangement", &UIGrid::arrangement)
        .Field("cellWidth", &UIGrid::cellWidth)
        .Field("cellHeight", &UIGrid::cellHeight)
        .Field("maxPerLine", &UIGrid::maxPerLine)
        .Field("hideInactive", &UIGrid::hideInactive)
        .Field("sorted", &UIGrid::sorted)
        .Field("repositionNow", &UIGrid::repositionNow)
        .Method("Reposition", &UIGrid::Reposition);
}

void UIGrid::Update() {
    if (!repositionNow) return;
    repositionNow = false;
    Reposition();
}

void UIGrid::Reposition() {
    int i = 0;
    for (Transform* c : LaidOutChildren(transform(), hideInactive, sorted)) {
        // along counts within a line and across counts lines. With maxPerLine 3, item 5 has along
        // 2 and across 1: horizontally that is column 2, row 1, which for cells of 100 by 50 is
        // (200, -50). A maxPerLine of 0 or less puts everything on one line.
        int along = maxPerLine > 0 ? i % maxPerLine : i;
        int across = maxPerLine > 0 ? i / maxPerLine : 0;
        int col = arrangement == UIGridArrangement::Horizontal ? along : across;
        int row = arrangement == UIGridArrangement::Horizontal ? across : along;
        Vector3 p = c->localPosition();
        // Rows grow downward, hence the minus. z is kept, so a reposition doesn't change depth.
        c->SetLocalPosition({col * cellWidth, -row * cellHeight, p.z});
        ++i;
    }
}

// ---- UITable ----

TV_DEFINE_COMPONENT(UITable)
void UITable::Describe(TypeBuilder<UITable>& t) {
    t.Field("columns", &UITable::columns)
        .Field("padding", &UITable::padding)
        .Field("hideInactive", &UITable::hideInactive)
        .Field("sorted", &UITable::sorted)
        .Field("repositionNow", &UITable::repositionNow)
        .Method("Reposition", &UITable::Reposition);
}

void UITable::Update() {
    if (!repositionNow) return;
    repositionNow = false;
    Reposition();
}

void UITable::Reposition() {
    auto items = LaidOutChildren(transform(), hideInactive, sorted);
    int cols = columns > 0 ? columns : 1;
    // Rounds up so that a part-filled last row counts: 7 items in 3 columns give (7 + 2) / 3 = 3
    // rows.
    size_t rows = (items.size() + static_cast<size_t>(cols) - 1) / static_cast<size_t>(cols);
    std::vector<float> colWidth(static_cast<size_t>(cols), 0), rowHeight(rows, 0);
    // Each item's rectangle relative to its transform, from its own widget.
    std::vector<std::array<Vector3, 4>> rects;
    // All items are measured before one is placed, because a column's width depends on every row.
    for (size_t i = 0; i < items.size(); ++i) {
        UIWidget* w = items[i]->gameObject()->GetComponent<UIWidget>();
        // An item without a widget keeps an all-zero rectangle: it adds no size, and its origin
        // goes to the cell's corner.
        std::array<Vector3, 4> r{};
        if (w) r = w->LocalCorners();
        rects.push_back(r);
        colWidth[i % static_cast<size_t>(cols)] =
            std::max(colWidth[i % static_cast<size_t>(cols)], r[2].x - r[0].x);
        rowHeight[i / static_cast<size_t>(cols)] =
            std::max(rowHeight[i / static_cast<size_t>(cols)], r[2].y - r[0].y);
    }
    float y = 0;
    for (size_t row = 0; row < rows; ++row) {
        float x = 0;
        for (size_t col = 0; col < static_cast<size_t>(cols); ++col) {
            size_t i = row * static_cast<size_t>(cols) + col;
            if (i >= items.size()) break;
            // The item's top left goes to the cell's top left.
            Vector3 p = items[i]->localPosition();
            // Subtracting the corner makes up for the widget's pivot. A top left corner at (-40,
            // 15) in a cell at (100, -50) puts the transform at (140, -65).
            items[i]->SetLocalPosition({x - rects[i][1].x, y - rects[i][1].y, p.z});
            x += colWidth[col] + padding.x;
        }
        y -= rowHeight[row] + padding.y;
    }
}

// ---- drag movers ----

TV_DEFINE_COMPONENT(UIDragMover)
void UIDragMover::Describe(TypeBuilder<UIDragMover>& t) {
    t.Field("movement", &UIDragMover::movement)
        .Field("boundsMin", &UIDragMover::boundsMin)
        .Field("boundsMax", &UIDragMover::boundsMax)
        .Method("ResetPosition", &UIDragMover::ResetPosition);
}

void UIDragMover::Start() {
    Capture();
}

void UIDragMover::Capture() {
    // The start is taken once, since bounds and ResetPosition refer to it. If there was nothing to
    // move yet, the next Drag tries again.
    if (captured_) return;
    if (Transform* t = Moved()) {
        start_ = t->localPosition();
        captured_ = true;
    }
}

float UIDragMover::UnitsPerPixel() const {
    UIRoot* r = UIRoot::Of(gameObject());
    // At a pixel scale of 2 one screen pixel is half a unit. Without a UI root, pixels and units
    // are taken as equal.
    return r ? 1 / r->pixelScale() : 1;
}

Vector2 UIDragMover::offset() const {
    // The cast is needed because Moved isn't const: UIScrollView fills in its content there.
    Transform* t = const_cast<UIDragMover*>(this)->Moved();
    if (!t || !captured_) return {};
    Vector3 d = t->localPosition() - start_;
    return {d.x, d.y};
}

void UIDragMover::Drag(Vector2 screenDelta) {
    Capture();
    Transform* t = Moved();
    if (!t) return;
    float k = UnitsPerPixel() * Sign();
    Vector2 d{screenDelta.x * k, screenDelta.y * k};
    if (movement == UIDragMovement::Horizontal) d.y = 0;
    if (movement == UIDragMovement::Vertical) d.x = 0;
    // The offset is read from the transform each time, so travel beyond a bound isn't stored up.
    // At 90 with a maximum of 100, a drag of 20 stops at 100, and dragging back moves the content
    // at once.
    Vector2 o = offset() + d;
    o.x = Clamp(o.x, boundsMin.x, boundsMax.x);
    o.y = Clamp(o.y, boundsMin.y, boundsMax.y);
    t->SetLocalPosition({start_.x + o.x, start_.y + o.y, t->localPosition().z});
}

void UIDragMover::ResetPosition() {
    // Clearing the flag makes Forward ignore the rest of a drag in progress, which would otherwise
    // pull the content away again.
    dragging_ = false;
    if (Transform* t = Moved(); t && captured_) t->SetLocalPosition(start_);
}

TV_DEFINE_COMPONENT(UIScrollView)
void UIScrollView::Describe(TypeBuilder<UIScrollView>& t) {
    t.Base<UIDragMover>().Field("content", &UIScrollView::content);
}

Transform* UIScrollView::Moved() {
    // The first child found is remembered, so adding another child in front later doesn't change
    // what scrolls.
    if (!content && transform()->childCount() > 0) content = transform()->GetChild(0);
    return content.get();
}

TV_DEFINE_COMPONENT(UIDraggableCamera)
void UIDraggableCamera::Describe(TypeBuilder<UIDraggableCamera>& t) {
    t.Base<UIDragMover>();
}

float UIDraggableCamera::UnitsPerPixel() const {
    if (Camera* cam = gameObject()->GetComponent<Camera>();
        cam && cam->orthographic && cam->pixelHeight() > 0)
        return 2 * cam->orthographicSize / cam->pixelHeight();
    return UIDragMover::UnitsPerPixel();
}

namespace {

enum class DragPhase { Start, Move, End };

void Forward(UIDragMover* m, DragPhase phase, const UIPointerEvent& e) {
    if (!m || !m->isActiveAndEnabled()) return;
    if (phase == DragPhase::Start) m->SetDragging(true);
    // Moves count only after a start, so a mover reset in mid-drag stays still until the next drag
    // begins.
    if (phase == DragPhase::Move && m->isDragging()) m->Drag(e.delta);
    if (phase == DragPhase::End) m->SetDragging(false);
}

}  // namespace

TV_DEFINE_COMPONENT(UIDragScrollView)
void UIDragScrollView::Describe(TypeBuilder<UIDragScrollView>& t) {
    t.Field("scrollView", &UIDragScrollView::scrollView);
}

UIDragMover* UIDragScrollView::Mover() {
    // Looked up on first use and then kept, so moving this object under another scroll view later
    // doesn't switch it.
    if (!scrollView) scrollView = gameObject()->GetComponentInParent<UIScrollView>();
    return scrollView.get();
}
void UIDragScrollView::OnUIDragStart(const UIPointerEvent& e) {
    Forward(Mover(), DragPhase::Start, e);
}
void UIDragScrollView::OnUIDrag(const UIPointerEvent& e) {
    Forward(Mover(), DragPhase::Move, e);
}
void UIDragScrollView::OnUIDragEnd(const UIPointerEvent& e) {
    Forward(Mover(), DragPhase::End, e);
}

TV_DEFINE_COMPONENT(UIDragCamera)
void UIDragCamera::Describe(TypeBuilder<UIDragCamera>& t) {
    t.Field("draggableCamera", &UIDragCamera::draggableCamera);
}

void UIDragCamera::OnUIDragStart(const UIPointerEvent& e) {
    // Unlike UIDragScrollView this has no search for a mover: until draggableCamera is set, drags
    // do nothing.
    Forward(draggableCamera.get(), DragPhase::Start, e);
}
void UIDragCamera::OnUIDrag(const UIPointerEvent& e) {
    Forward(draggableCamera.get(), DragPhase::Move, e);
}
void UIDragCamera::OnUIDragEnd(const UIPointerEvent& e) {
    Forward(draggableCamera.get(), DragPhase::End, e);
}

// ---- UIJoystick ----

TV_DEFINE_COMPONENT(UIJoystick)
void UIJoystick::Describe(TypeBuilder<UIJoystick>& t) {
    // x and y read the axes; writes are ignored (the finger sets them).
    t.Field("radius", &UIJoystick::radius)
        .Field("deadZone", &UIJoystick::deadZone)
        .Field("thumb", &UIJoystick::thumb)
        .Property<float>(
            "x", [](const UIJoystick& j) { return j.x(); }, [](UIJoystick&, const float&) {})
        .Property<float>(
            "y", [](const UIJoystick& j) { return j.y(); }, [](UIJoystick&, const float&) {});
}

UIJoystick* UIJoystick::Find(const std::string& name) {
    for (UIJoystick* j : CurrentWorld().FindObjectsOfType<UIJoystick>())
        if (j->gameObject()->name() == name) return j;
    return nullptr;
}

void UIJoystick::OnUIPress(bool pressed, const UIPointerEvent& e) {
    // The first pointer down owns the stick. Further presses are ignored, and only the owner's
    // release lets go.
    if (pressed && pointer_ == kNone) {
        pointer_ = e.pointerId;
        Follow(e.position);
    } else if (!pressed && e.pointerId == pointer_) {
        Release();
    }
}

void UIJoystick::OnUIPointerMove(const UIPointerEvent& e) {
    if (e.pointerId == pointer_) Follow(e.position);
}

void UIJoystick::Follow(Vector2 screen) {
    UIWidget* area = gameObject()->GetComponent<UIWidget>();
    if (!area) return;
    Vector2 centre = area->LocalCenter();
    Vector2 local = area->ScreenToLocal(screen) - centre;
    // Without a radius, half the shorter side is used: an area of 200 by 120 gives 60. The check
    // below keeps a zero size from dividing by zero.
    float r = radius > 0 ? radius : 0.5f * static_cast<float>(std::min(area->width, area->height));
    if (r <= 0) return;
    Vector2 v = local * (1 / r);
    float len = v.Length();
    // Past the rim the direction is kept and the length cut to 1: with radius 50, an offset of
    // (60, 80) gives (1.2, 1.6) of length 2, then (0.6, 0.8).
    if (len > 1) v = v * (1 / len);
    // Inside the dead zone the value and the thumb both snap to the centre. Outside it the value
    // isn't rescaled, so with a dead zone of 0.2 it starts at 0.2, not at 0.
    if (len < deadZone) v = {};
    value_ = v;
    if (Transform* th = thumb.get())
        th->SetLocalPosition({centre.x + v.x * r, centre.y + v.y * r, th->localPosition().z});
}

void UIJoystick::Release() {
    pointer_ = kNone;
    value_ = {};
    // The pointer and value are reset even without a game object; only the thumb needs one.
    if (!gameObject()) return;
    if (Transform* th = thumb.get()) {
        UIWidget* area = gameObject()->GetComponent<UIWidget>();
        Vector2 c = area ? area->LocalCenter() : Vector2{};
        th->SetLocalPosition({c.x, c.y, th->localPosition().z});
    }
}

}  // namespace tv
