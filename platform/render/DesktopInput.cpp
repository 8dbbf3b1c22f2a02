/*
 * Handle translates each SDL event as it arrives and passes it straight to Input, and BeforeFrame
 * turns the keys that are down at that moment into one more finger. The two share held_, which
 * Handle fills and BeforeFrame reads, and touchSeen_, which switches the keyboard finger off.
 * Finger ids stay apart by range: the mouse is 0, real touches count up from 1 and the keyboard
 * uses 90. Each kind keeps its own record of being down, so that a Moved or Ended touch follows a
 * Began.
 */
#include "platform/render/DesktopInput.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Widgets.h"

namespace tv {

DesktopInput::DesktopInput(Device& device) : device_(device), input_(Input::Of(device)) {}

std::string DesktopInput::KeyName(int sym) {
    std::string n = SDL_GetKeyName(static_cast<SDL_Keycode>(sym));
    // SDL's "Left Ctrl" becomes "left ctrl". The lambda takes unsigned char because tolower is
    // undefined for negative values, which the bytes of a non-ASCII key name can be.
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
    if (n == "pageup") return "page up";
    if (n == "pagedown") return "page down";
    if (n == "keypad enter") return "enter";
    return n;
}

Vector2 DesktopInput::ToScreen(float nx, float ny) const {
    // SDL counts from the top left in window units; the game's screen points from the bottom left
    // in pixels.
    return {nx * device_.screenWidth(), (1 - ny) * device_.screenHeight()};
}

bool DesktopInput::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            touchSeen_ = true;
            long long sdlId = static_cast<long long>(e.tfinger.fingerId);
            // A new finger gets the lowest id from 1 that is not in use: with 1 and 2 down,
            // lifting 1 gives the next finger 1 again. A second down event for a known finger
            // keeps its id.
            if (e.type == SDL_FINGERDOWN && !fingers_.count(sdlId)) {
                int id = 1;
                while (std::any_of(fingers_.begin(), fingers_.end(), [&](auto& f) { return f.second == id; }))
                    ++id;
                fingers_[sdlId] = id;
            }
            auto it = fingers_.find(sdlId);
            // A motion or lift whose press was not seen has no id to report, so it is consumed
            // without a touch.
            if (it == fingers_.end()) return true;
            TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
            input_.InjectTouch(it->second, phase, ToScreen(e.tfinger.x, e.tfinger.y));
            if (phase == TouchPhase::Ended) fingers_.erase(it);
            return true;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;  // already a touch
            int w = 0, h = 0;
            SDL_GetWindowSize(SDL_GetWindowFromID(e.motion.windowID), &w, &h);
            // The sizes are divisors below, so a window without an area ends the event here.
            if (w <= 0 || h <= 0) return true;
            Vector2 p = ToScreen(static_cast<float>(e.motion.x) / w, static_cast<float>(e.motion.y) / h);
            input_.InjectMouseMove(p);
            if (mouseDown_) input_.InjectTouch(kMouseFinger, TouchPhase::Moved, p);
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            int w = 0, h = 0;
            SDL_GetWindowSize(SDL_GetWindowFromID(e.button.windowID), &w, &h);
            if (w <= 0 || h <= 0) return true;
            Vector2 p = ToScreen(static_cast<float>(e.button.x) / w, static_cast<float>(e.button.y) / h);
            input_.InjectMouseMove(p);
            if (e.button.button == SDL_BUTTON_LEFT) {
                // The left button is finger 0 only: as a mouse button too, the UI would see every
                // click twice.
                if (down == mouseDown_) return true;
                // Reached only when the state changes, so a repeated press or release cannot begin
                // or end finger 0 twice.
                mouseDown_ = down;
                input_.InjectTouch(kMouseFinger, down ? TouchPhase::Began : TouchPhase::Ended, p);
            } else {
                // Right is button 1; the middle button and any side buttons all arrive as 2.
                input_.InjectMouseButton(e.button.button == SDL_BUTTON_RIGHT ? 1 : 2, down);
            }
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = e.type == SDL_KEYDOWN;
            SDL_Keycode sym = e.key.keysym.sym;
            // Erasing and submitting are typed characters too, repeated while held.
            if (down && sym == SDLK_BACKSPACE) input_.InjectText("\b");
            // Return gives one newline per press, while a held backspace erases again on each
            // repeat.
            if (down && !e.key.repeat && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER))
                input_.InjectText("\n");
            // Repeats stop here, so held_ and InjectKey see one press and one release.
            if (e.key.repeat) return true;
            std::string name = KeyName(sym);
            if (name.empty()) return true;
            if (down)
                held_.insert(name);
            else
                held_.erase(name);
            input_.InjectKey(name, down);
            return true;
        }
        case SDL_TEXTINPUT:
            input_.InjectText(e.text.text);
            return true;
        default:
            return false;
    }
}

void DesktopInput::BeforeFrame() {
    Vector2 dir;
    auto held = [&](const char* a, const char* b) { return held_.count(a) || held_.count(b); };
    if (held("a", "left")) dir.x -= 1;
    if (held("d", "right")) dir.x += 1;
    if (held("w", "up")) dir.y += 1;
    if (held("s", "down")) dir.y -= 1;
    // Keys type into a selected text field instead.
    if (auto* es = device_.FindService<UIEventSystem>();
        es && es->selectedObject() && es->selectedObject()->GetComponent<UIInput>())
        dir = {};
    // touchSeen_ is not cleared again, so after the first touch event the keys stop steering for
    // the life of this object.
    if (touchSeen_) dir = {};

    UIJoystick* stick = nullptr;
    UIWidget* area = nullptr;
    // The world is searched only when a direction is wanted or the finger is still down. The first
    // enabled joystick with a visible widget is used.
    if (dir.x != 0 || dir.y != 0 || stickHeld_) {
        for (UIJoystick* j : device_.world().FindObjectsOfType<UIJoystick>()) {
            UIWidget* w = j->gameObject()->GetComponent<UIWidget>();
            if (j->enabled() && w && w->isVisible()) {
                stick = j;
                area = w;
                break;
            }
        }
    }
    // The finger lifts where it last was, both when the keys are released and when the joystick
    // disappears under it.
    if (!stick || (dir.x == 0 && dir.y == 0)) {
        if (stickHeld_) input_.InjectTouch(kKeyboardFinger, TouchPhase::Ended, stickLast_);
        stickHeld_ = false;
        return;
    }
    // The touch begins at the centre and moves out further down in the same call, so it reads as a
    // drag. The centre stays fixed until the finger lifts.
    if (!stickHeld_) {
        stickCentre_ = area->ScreenCenter();
        stickLast_ = stickCentre_;
        input_.InjectTouch(kKeyboardFinger, TouchPhase::Began, stickCentre_);
        stickHeld_ = true;
    }
    auto c = area->ScreenCorners();
    // Half the shorter side, so a 200 by 160 widget gives a reach of 80 pixels.
    float radius = std::min((c[3] - c[0]).Length(), (c[1] - c[0]).Length()) * 0.5f;
    if (stick->radius > 0) {
        UIRoot* root = area->root();
        radius = stick->radius * (root ? root->pixelScale() : 1);
    }
    float len = dir.Length();
    // Dividing by the length keeps diagonals on the same circle: (1, 1) with radius 80 moves about
    // 57 pixels each way. len is not zero, since a zero direction returned above.
    Vector2 target = stickCentre_ + dir * (radius / len);
    if (!(target == stickLast_)) {
        input_.InjectTouch(kKeyboardFinger, TouchPhase::Moved, target);
        stickLast_ = target;
    }
}

}  // namespace tv
