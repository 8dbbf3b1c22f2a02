/*
 * Queues injected touches, keys and mouse moves, then turns them into one steady picture per frame
 * for the game to query. The Inject methods append to pending_; OnFrameStart replays that queue
 * into the touches, the held, down and up key sets and the mouse position. Events that would
 * change the same finger or key twice in a frame go back into the queue, so a quick tap stays
 * visible. Buttons and axes hold no state of their own: they look up key names in the maps and ask
 * the key sets.
 */
#include "platform/input/Input.h"

#include <algorithm>

namespace tv {

// Clears the outcome of the previous session too, so done() and wasCanceled() speak only of the
// text being edited now.
void PhoneKeyboard::Open(std::string text, Type type, bool autoCorrect, bool /*multiLine*/, bool secure) {
    text_ = std::move(text);
    type_ = type;
    autoCorrect_ = autoCorrect;
    secure_ = secure;
    active_ = true;
    done_ = canceled_ = false;
}

Input::Input(Device& device) : device_(device) {
    // The default map; a game may remap with MapButton and MapAxis.
    MapButton("Jump", {"space"});
    MapButton("Fire1", {"left ctrl", "mouse 0"});
    MapButton("Fire2", {"left alt", "mouse 1"});
    MapButton("Submit", {"return", "enter"});
    MapButton("Cancel", {"escape"});
    // Keys go in the order of AxisKeys: negative, positive, then the alternative pair. Here "left"
    // and "a" give -1, "right" and "d" give +1.
    MapAxis("Horizontal", {"left", "right", "a", "d"});
    MapAxis("Vertical", {"down", "up", "s", "w"});
    MapAxis("Rotate Camera Horizontal Buttons", {"q", "e", "", ""});
    MapAxis("Rotate Camera Vertical Buttons", {"page down", "page up", "", ""});
}

// An index out of range yields a default Touch, whose phase is Began, so check touchCount() first.
Touch Input::GetTouch(int index) const {
    if (index < 0 || index >= touchCount()) return Touch{};
    return touches_[static_cast<size_t>(index)];
}

// The pointer goes into touches_ and holds only until the next OnFrameStart, which erases and adds
// elements.
const Touch* Input::FindTouch(int fingerId) const {
    for (const Touch& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

bool Input::GetButton(std::string_view button) const {
    auto it = buttons_.find(std::string(button));
    if (it == buttons_.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(), [&](const std::string& k) { return GetKey(k); });
}

// Each key counts by itself: pressing "mouse 0" while "left ctrl" is held reports Fire1 as down
// again. GetButtonUp likewise fires while another key still holds the button.
bool Input::GetButtonDown(std::string_view button) const {
    auto it = buttons_.find(std::string(button));
    if (it == buttons_.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [&](const std::string& k) { return GetKeyDown(k); });
}

bool Input::GetButtonUp(std::string_view button) const {
    auto it = buttons_.find(std::string(button));
    if (it == buttons_.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [&](const std::string& k) { return GetKeyUp(k); });
}

// Mouse names are matched before the map, so mapping keys to "Mouse X" has no effect. "right" and
// "d" together still give 1, and "left" with "right" gives 0. The value from SetAxis is added
// without clamping: 1 from a key plus 0.5 gives 1.5.
float Input::GetAxis(std::string_view axis) const {
    std::string name(axis);
    float v = 0;
    if (name == "Mouse X")
        v = mouseDelta_.x * mouseSensitivity_;
    else if (name == "Mouse Y")
        v = mouseDelta_.y * mouseSensitivity_;
    else if (auto it = axes_.find(name); it != axes_.end()) {
        const AxisKeys& k = it->second;
        auto held = [&](const std::string& key) { return !key.empty() && GetKey(key); };
        if (held(k.positive) || held(k.altPositive)) v += 1;
        if (held(k.negative) || held(k.altNegative)) v -= 1;
    }
    if (auto it = setAxes_.find(name); it != setAxes_.end()) v += it->second;
    return v;
}

void Input::InjectTouch(int fingerId, TouchPhase phase, Vector2 position) {
    Event e;
    e.kind = Event::TouchEv;
    e.finger = fingerId;
    e.phase = phase;
    e.position = position;
    pending_.push_back(std::move(e));
}

void Input::InjectKey(const std::string& key, bool down) {
    Event e;
    e.kind = Event::KeyEv;
    e.key = key;
    e.down = down;
    pending_.push_back(std::move(e));
}

void Input::InjectMouseMove(Vector2 position) {
    Event e;
    e.kind = Event::MouseMove;
    e.position = position;
    pending_.push_back(std::move(e));
}

// Skips the event queue: the value counts at once and outlives frames, as OnFrameStart leaves
// setAxes_ alone.
void Input::SetAxis(const std::string& axis, float value) {
    if (value == 0)
        setAxes_.erase(axis);
    else
        setAxes_[axis] = value;
}

void Input::OnFrameStart() {
    // Last frame's ended fingers leave; the others stand still until an event moves them.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                  }),
                   touches_.end());
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    down_.clear();
    up_.clear();
    typed_ = std::move(pendingText_);
    pendingText_.clear();
    Vector2 mouseBefore = mousePosition_;

    std::set<int> fingersChanged;
    std::set<std::string> keysChanged;
    std::vector<Event> later;
    for (Event& e : pending_) {
        switch (e.kind) {
            case Event::TouchEv: {
                auto it = std::find_if(touches_.begin(), touches_.end(),
                                       [&](const Touch& t) { return t.fingerId == e.finger; });
                bool changesPhase = it == touches_.end() || e.phase == TouchPhase::Ended ||
                                    e.phase == TouchPhase::Canceled || e.phase == TouchPhase::Began;
                // Moves of one finger merge within a frame, but a phase change waits for the next.
                // Began, Moved, Ended injected together therefore take three frames. An unknown
                // finger makes changesPhase true, which keeps `it` from being dereferenced at the
                // end.
                if (fingersChanged.count(e.finger) && (changesPhase || it->phase != TouchPhase::Moved)) {
                    later.push_back(std::move(e));
                    break;
                }
                if (it == touches_.end()) {
                    // A release of an unknown finger is dropped; a move of one starts a new touch.
                    if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled) break;
                    touches_.push_back(Touch{e.finger, e.position, {}, TouchPhase::Began, 1});
                } else {
                    // Summed because several moves may merge: 10 to 14 to 20 gives a delta of 10.
                    it->deltaPosition = it->deltaPosition + (e.position - it->position);
                    it->position = e.position;
                    it->phase = e.phase == TouchPhase::Began ? TouchPhase::Moved : e.phase;
                }
                fingersChanged.insert(e.finger);
                break;
            }
            case Event::KeyEv:
                if (keysChanged.count(e.key)) {
                    later.push_back(std::move(e));
                    break;
                }
                if (e.down && !held_.count(e.key)) {
                    held_.insert(e.key);
                    down_.insert(e.key);
                } else if (!e.down && held_.count(e.key)) {
                    held_.erase(e.key);
                    up_.insert(e.key);
                }
                // Marked even when nothing changed, so later events of this key wait and keep
                // their order.
                keysChanged.insert(e.key);
                break;
            case Event::MouseMove:
                mousePresent_ = true;
                mousePosition_ = e.position;
                break;
        }
    }
    pending_ = std::move(later);
    // Taken once after the loop, so it spans all the mouse moves of the frame.
    mouseDelta_ = mousePosition_ - mouseBefore;
}

}  // namespace tv
