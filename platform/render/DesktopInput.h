#pragma once
// Feeds the device's input from SDL events: touches as touches, the left mouse button as finger 0
// (so that a mouse drag on the right half of the screen looks around as a finger would), keys by
// name through the key map, typed text. Without a touch screen, WASD and the arrow keys drive the
// virtual joystick that the scene shows, as a finger held on it.
#include <map>
#include <set>
#include <string>

#include "platform/core/Device.h"
#include "platform/core/Math.h"

union SDL_Event;

namespace tv {

class Input;

class DesktopInput {
public:
    static constexpr int kMouseFinger = 0;
    static constexpr int kKeyboardFinger = 90;  // the finger WASD holds on the joystick

    explicit DesktopInput(Device& device);
    // True when the event was input for the device.
    bool Handle(const SDL_Event& e);
    // Before each step: moves the keyboard's finger on the joystick.
    void BeforeFrame();
    bool touchScreenSeen() const { return touchSeen_; }

    // SDL's key name in the key map's spelling ("left ctrl", "space", "page up").
    static std::string KeyName(int sdlKeycode);

private:
    Vector2 ToScreen(float nx, float ny) const;
    Device& device_;
    Input& input_;
    std::map<long long, int> fingers_;  // SDL finger ids to ours
    std::set<std::string> held_;
    bool mouseDown_ = false;
    bool touchSeen_ = false;
    bool stickHeld_ = false;
    Vector2 stickCentre_, stickLast_;
};

}  // namespace tv
