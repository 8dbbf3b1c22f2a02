/*
 * Turns touches, the mouse and typed text into calls on UI objects. Each frame OnInput feeds every
 * pointer through Press, Move and Release, then updates the hover and sends the typed text, so
 * text typed in the frame of a press reaches the newly selected object. A press fixes the
 * pointer's target by hit test, and later moves and the release go to that target wherever the
 * pointer is. Handlers run in the middle of these steps and may change selection, pointers or
 * scene, so state is stored before they are called and looked up again afterwards.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <tuple>

#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace tv {

namespace {

// A component with one of these methods makes its object an event target. OnInput isn't among
// them, so a component that has only OnInput doesn't attract presses.
constexpr const char* kPointerMethods[] = {"OnClick",   "OnPress",  "OnDragStart",
                                           "OnDragEnd", "OnSelect", "OnHover"};

bool TakesEvents(const GameObject* go) {
    for (const auto& c : go->components()) {
        if (dynamic_cast<const UIPointerHandler*>(c.get())) return true;
        for (const char* m : kPointerMethods)
            if (c->Type().FindMethod(m)) return true;
    }
    return false;
}

// Where an object is drawn: the sibling indices from its root down, the root's place first.
std::vector<int> DrawPath(const GameObject* go, const std::vector<GameObject*>& roots) {
    // Paths compare element by element. The second child of the third root gives {2, 1}, and its
    // own first child {2, 1, 0}, which sorts higher because a longer path beats its prefix, so
    // children count as above their parent.
    std::vector<int> path;
    const Transform* t = go->transform();
    for (; t->parent(); t = t->parent()) path.push_back(t->GetSiblingIndex());
    auto it = std::find(roots.begin(), roots.end(), t->gameObject());
    path.push_back(static_cast<int>(it - roots.begin()));
    std::reverse(path.begin(), path.end());
    return path;
}

// One disabled UIButton is enough to block the object, even if it has others that are enabled.
bool BlockedButton(const GameObject* go) {
    for (UIButton* b : go->GetComponents<UIButton>())
        if (!b->isEnabled()) return true;
    return false;
}

}  // namespace

UIEventSystem::UIEventSystem(Device& device) : device_(device), input_(Input::Of(device)) {}

void UIEventSystem::RemoveWidget(UIWidget* w) {
    // Handles whose widget is already gone are dropped in the same pass.
    widgets_.erase(std::remove_if(widgets_.begin(), widgets_.end(),
                                  [&](const Ref<UIWidget>& r) { return !r || r == w; }),
                   widgets_.end());
}

UIWidget* UIEventSystem::HitTest(Vector2 screen) const {
    struct Hit {
        UIWidget* widget;
        std::tuple<float, int, int> depth;
        std::vector<int> path;
    };
    std::vector<Hit> hits;
    for (const Ref<UIWidget>& ref : widgets_) {
        UIWidget* w = ref.get();
        if (!w || !w->raycastTarget || !w->isVisible()) continue;
        UIPanel* panel = w->panel();
        // A fully faded panel takes no touches; a transparent widget on a visible panel still does.
        if (panel && panel->finalAlpha() <= 0) continue;
        UIRoot* root = w->root();
        Camera* cam = root ? root->uiCamera() : nullptr;
        // A widget on a layer its UI camera doesn't draw can't be touched. Without a camera this
        // test is skipped and the camera depth counts as 0.
        if (cam && !(cam->cullingMask & (1 << w->gameObject()->layer()))) continue;
        if (!w->ContainsScreenPoint(screen)) continue;
        hits.push_back({w, {cam ? cam->depth : 0.f, panel ? panel->depth : 0, w->depth}, {}});
    }
    if (hits.empty()) return nullptr;
    // Equal depths: the one drawn later (further down the hierarchy) is on top.
    std::vector<GameObject*> roots = device_.world().Roots();
    // The paths are worked out only for widgets under the point, as each one walks up the
    // hierarchy and searches the roots.
    for (Hit& h : hits) h.path = DrawPath(h.widget->gameObject(), roots);
    auto top = std::max_element(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        // Camera depth decides first, then panel depth, then widget depth, and the path only on a
        // full tie: {0, 2, 5} beats {0, 1, 90}.
        return std::tie(a.depth, a.path) < std::tie(b.depth, b.path);
    });
    return top->widget;
}

GameObject* UIEventSystem::EventTarget(UIWidget* hit) {
    if (!hit) return nullptr;
    for (Transform* t = hit->transform(); t; t = t->parent()) {
        GameObject* go = t->gameObject();
        if (TakesEvents(go)) return go;
        // The search ends at the UI root, after the root itself has had its chance, so objects
        // above it never receive widget events.
        if (go->GetComponent<UIRoot>()) break;
    }
    // With no taker the hit object is still returned, so it can be selected and counts as pressed.
    return hit->gameObject();
}

template <class F>
void UIEventSystem::ForHandlers(GameObject* go, F&& f) {
    if (!go) return;
    // Index loop with weak handles: a handler may add components or deactivate the object.
    std::vector<Ref<Component>> list;
    for (const auto& c : go->components()) list.emplace_back(c.get());
    for (auto& ref : list) {
        Component* c = ref.get();
        // Checked just before each call, so a component that an earlier handler destroyed or
        // disabled is skipped.
        if (!c || !c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<UIPointerHandler*>(c)) go->world().SafeCall(c, "UI event", [&] { f(*h); });
    }
}

GameObject* UIEventSystem::PressedObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : it->second.target.get();
}

void UIEventSystem::Select(GameObject* go) {
    GameObject* old = selected_.get();
    if (old == go) return;
    // Stored before any message goes out, so a handler that asks for the selection sees the new
    // object, and one that calls Select again for go returns at once.
    selected_ = go;
    if (old) {
        ForHandlers(old, [](UIPointerHandler& h) { h.OnUISelect(false); });
        old->SendMessage("OnSelect", false);
    }
    // A deselect handler may have selected something else, and then go must not be told that it is
    // selected.
    if (go && selected_.get() == go) {
        ForHandlers(go, [](UIPointerHandler& h) { h.OnUISelect(true); });
        go->SendMessage("OnSelect", true);
    }
}

bool UIEventSystem::Tap(GameObject* go) {
    if (!go) return false;
    UIWidget* w = go->GetComponent<UIWidget>();
    if (!w || !w->isVisible()) w = go->GetComponentInChildren<UIWidget>();
    if (!w || !w->isVisible()) return false;
    // The injected touch takes the normal path with its own hit test, so a widget lying over this
    // centre receives the tap instead.
    Vector2 c = w->ScreenCenter();
    input_.InjectTouch(kTapFinger, TouchPhase::Began, c);
    input_.InjectTouch(kTapFinger, TouchPhase::Ended, c);
    return true;
}

int UIEventSystem::SubscribeFingerEvents(std::function<void(const FingerEvent&)> handler) {
    // Ids count up and aren't reused, so a stale id can't remove a later subscriber.
    int id = nextHandler_++;
    fingerHandlers_[id] = std::move(handler);
    return id;
}

void UIEventSystem::UnsubscribeFingerEvents(int id) {
    fingerHandlers_.erase(id);
}

void UIEventSystem::Finger(FingerEvent::Kind kind, int id, Vector2 pos, Vector2 delta, bool onWidget) {
    // The mouse has the id -1 and so produces no finger events.
    if (fingerHandlers_.empty() || id < 0) return;
    FingerEvent e{kind, id, pos, delta, onWidget};
    // The loop runs over a copy because a handler may subscribe or unsubscribe. The count check
    // skips handlers removed by an earlier one.
    auto handlers = fingerHandlers_;
    for (auto& [hid, h] : handlers)
        if (fingerHandlers_.count(hid) && h) h(e);
}

void UIEventSystem::Press(int id, Vector2 pos) {
    Pointer p;
    UIWidget* hit = HitTest(pos);
    GameObject* target = EventTarget(hit);
    p.target = target;
    p.onWidget = hit != nullptr;
    p.blocked = target && BlockedButton(target);
    p.pressPosition = p.lastPosition = pos;
    // Stored before the handlers run, so PressedObject already answers for this pointer inside
    // them. A blocked pointer is kept too, so the press doesn't fall through to what lies below.
    pointers_[id] = p;
    // Pressing empty space or a disabled button clears the selection.
    Select(p.blocked ? nullptr : target);
    if (target && !p.blocked) {
        UIPointerEvent e{id, pos, {}, pos};
        ForHandlers(target, [&](UIPointerHandler& h) { h.OnUIPress(true, e); });
        target->SendMessage("OnPress", true);
    }
    Finger(FingerEvent::Down, id, pos, {}, p.onWidget);
}

void UIEventSystem::Move(int id, Vector2 pos) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    Vector2 delta = pos - it->second.lastPosition;
    if (delta.x == 0 && delta.y == 0) return;
    it->second.lastPosition = pos;
    // Copies: a handler may load a scene, which forgets every pointer.
    const Pointer p = it->second;
    UIPointerEvent e{id, pos, delta, p.pressPosition};
    GameObject* target = p.blocked ? nullptr : p.target.get();
    ForHandlers(target, [&](UIPointerHandler& h) { h.OnUIPointerMove(e); });
    // The distance is measured from the press, not the last move, and must exceed the threshold.
    // With 10, a press at (100, 100) moved to (106, 108) is exactly 10 away and stays a press;
    // (107, 108) starts a drag.
    bool startsDrag = !p.dragging && (pos - p.pressPosition).Length() > dragThreshold;
    if (startsDrag) {
        // Looked up again because the move handlers above may have cleared the pointers.
        if (auto again = pointers_.find(id); again != pointers_.end()) again->second.dragging = true;
        ForHandlers(target, [&](UIPointerHandler& h) { h.OnUIDragStart(e); });
        if (target) target->SendMessage("OnDragStart");
        Finger(FingerEvent::DragBegin, id, pos, delta, p.onWidget);
    }
    // The move that starts a drag also delivers its first drag event, with the delta of that move
    // alone, not the whole way from the press.
    if (p.dragging || startsDrag) {
        ForHandlers(target, [&](UIPointerHandler& h) { h.OnUIDrag(e); });
        Finger(FingerEvent::DragMove, id, pos, delta, p.onWidget);
    }
}

void UIEventSystem::Release(int id, Vector2 pos, bool canceled) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    Pointer p = it->second;
    // Removed before the handlers run, so PressedObject gives null inside the release, drag end
    // and click handlers.
    pointers_.erase(it);
    GameObject* target = p.blocked ? nullptr : p.target.get();
    UIPointerEvent e{id, pos, pos - p.lastPosition, p.pressPosition};
    if (target) {
        ForHandlers(target, [&](UIPointerHandler& h) { h.OnUIPress(false, e); });
        target->SendMessage("OnPress", false);
    }
    if (p.dragging) {
        ForHandlers(target, [&](UIPointerHandler& h) { h.OnUIDragEnd(e); });
        if (target) target->SendMessage("OnDragEnd");
        Finger(FingerEvent::DragEnd, id, pos, e.delta, p.onWidget);
    } else if (!canceled && target && target->activeInHierarchy() && EventTarget(HitTest(pos)) == target) {
        ForHandlers(target, [&](UIPointerHandler& h) { h.OnUIClick(e); });
        target->SendMessage("OnClick");
    }
    Finger(FingerEvent::Up, id, pos, {}, p.onWidget);
}

void UIEventSystem::UpdateHover() {
    GameObject* now = nullptr;
    if (input_.mousePresent()) {
        now = EventTarget(HitTest(input_.mousePosition()));
        // A disabled button counts as nothing hovered, so a button disabled under the mouse gets
        // its hover end on the next update.
        if (now && BlockedButton(now)) now = nullptr;
    }
    GameObject* old = hovered_.get();
    if (now == old) return;
    hovered_ = now;
    if (old) {
        ForHandlers(old, [](UIPointerHandler& h) { h.OnUIHover(false); });
        old->SendMessage("OnHover", false);
    }
    if (now) {
        ForHandlers(now, [](UIPointerHandler& h) { h.OnUIHover(true); });
        now->SendMessage("OnHover", true);
    }
}

void UIEventSystem::SendTyped() {
    GameObject* go = selected_.get();
    if (!go) return;
    std::string typed = input_.inputString();
    // A Return key without its character (the console, some platforms) still submits.
    bool submitKey = std::any_of(submitKeys.begin(), submitKeys.end(),
                                 [&](const std::string& k) { return input_.GetKeyDown(k); });
    if (submitKey && typed.find('\n') == std::string::npos) typed += "\n";
    if (typed.empty()) return;
    ForHandlers(go, [&](UIPointerHandler& h) { h.OnUIInput(typed); });
    // A handler may have moved the selection, for example on submit, and then the old object
    // doesn't get the message.
    if (selected_.get() == go) go->SendMessage("OnInput", typed);
}

void UIEventSystem::OnInput() {
    std::vector<Touch> touches = input_.touches();
    for (const Touch& t : touches) {
        switch (t.phase) {
            case TouchPhase::Began:
                Press(t.fingerId, t.position);
                break;
            case TouchPhase::Moved:
                Move(t.fingerId, t.position);
                break;
            case TouchPhase::Stationary:
                break;
            case TouchPhase::Ended:
                // Moving to the final position first lets a last jump past the threshold become a
                // drag, so that the release doesn't click.
                Move(t.fingerId, t.position);
                Release(t.fingerId, t.position, false);
                break;
            case TouchPhase::Canceled:
                Release(t.fingerId, t.position, true);
                break;
        }
    }
    constexpr int kMouse = -1;
    if (input_.mousePresent()) {
        Vector2 m = input_.mousePosition();
        if (input_.GetMouseButtonDown(0))
            Press(kMouse, m);
        else if (input_.GetMouseButton(0))
            Move(kMouse, m);
        // Not an else branch: a button pressed and released within one frame must still run both
        // Press and Release.
        if (input_.GetMouseButtonUp(0)) {
            Move(kMouse, m);
            Release(kMouse, m, false);
        }
    }
    UpdateHover();
    SendTyped();
}

void UIEventSystem::OnSceneUnloading() {
    // No release or hover end is sent. Fingers still down are forgotten, and their later moves and
    // releases find no entry and do nothing.
    pointers_.clear();
    selected_.reset();
    hovered_.reset();
}

}  // namespace tv
