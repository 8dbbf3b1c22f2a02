#pragma once
// Input per device: touches with phases, keys, named buttons and axes through a key map, typed
// characters and the phone keyboard. The windowed client feeds it from the platform; tests and the
// console inject the same events. Injected events take effect at the start of the next frame.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Device.h"
#include "platform/core/Math.h"

namespace tv {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;       // pixels, origin bottom left
    Vector2 deltaPosition;  // since the previous frame
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

// The on-screen keyboard of phones. The windowed client on a desktop backs it with the keyboard;
// headless runs drive it from tests.
class PhoneKeyboard {
public:
    enum class Type { Default, ASCII, NumberPad, Email, URL };
    void Open(std::string text, Type type = Type::Default, bool autoCorrect = true, bool multiLine = false,
              bool secure = false);
    void Close() { active_ = false; }
    bool active() const { return active_; }
    const std::string& text() const { return text_; }
    void SetText(std::string t) { text_ = std::move(t); }
    bool done() const { return done_; }
    bool wasCanceled() const { return canceled_; }
    bool secure() const { return secure_; }
    bool autoCorrect() const { return autoCorrect_; }
    Type type() const { return type_; }
    // What the player does on the keyboard.
    void Finish() {
        done_ = true;
        active_ = false;
    }
    void Cancel() {
        canceled_ = done_ = true;
        active_ = false;
    }

private:
    std::string text_;
    Type type_ = Type::Default;
    bool active_ = false, done_ = false, canceled_ = false, secure_ = false, autoCorrect_ = true;
};

class Input : public DeviceService {
public:
    explicit Input(Device& device);
    static Input& Of(Device& device) { return device.Service<Input>(); }
    static Input& Current() { return Of(Device::Current()); }

    // Touches of this frame, in the order their fingers went down.
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    Touch GetTouch(int index) const;
    const Touch* FindTouch(int fingerId) const;

    // Keys by name ("space", "return", "a", "left ctrl", "mouse 0").
    bool GetKey(std::string_view key) const { return held_.count(std::string(key)) > 0; }
    bool GetKeyDown(std::string_view key) const { return down_.count(std::string(key)) > 0; }
    bool GetKeyUp(std::string_view key) const { return up_.count(std::string(key)) > 0; }
    // Named buttons ("Jump") held, or pressed or released this frame, through the key map.
    bool GetButton(std::string_view button) const;
    bool GetButtonDown(std::string_view button) const;
    bool GetButtonUp(std::string_view button) const;
    // Named axes ("Horizontal", "Mouse Y"): keys of the map give -1..1, the mouse axes give the
    // mouse movement of this frame times their sensitivity, plus any value set from outside.
    float GetAxis(std::string_view axis) const;
    float GetAxisRaw(std::string_view axis) const { return GetAxis(axis); }
    bool anyKey() const { return !held_.empty(); }

    // The mouse (desktop, and the console's pointer); absent on phones until it moves.
    bool mousePresent() const { return mousePresent_; }
    Vector2 mousePosition() const { return mousePosition_; }
    Vector2 mouseDelta() const { return mouseDelta_; }
    bool GetMouseButton(int b) const { return GetKey(MouseKey(b)); }
    bool GetMouseButtonDown(int b) const { return GetKeyDown(MouseKey(b)); }
    bool GetMouseButtonUp(int b) const { return GetKeyUp(MouseKey(b)); }
    static std::string MouseKey(int button) { return "mouse " + std::to_string(button); }

    // Characters typed this frame (UTF-8): "\n" for Return, "\b" for Backspace.
    const std::string& inputString() const { return typed_; }
    bool ctrlHeld() const { return GetKey("left ctrl") || GetKey("right ctrl"); }

    int screenWidth() const { return device_.screenWidth(); }
    int screenHeight() const { return device_.screenHeight(); }
    // Phones open the phone keyboard for text fields; elsewhere characters are typed.
    bool isPhone() const { return isPhone_; }
    void SetPhone(bool phone) { isPhone_ = phone; }
    PhoneKeyboard& keyboard() { return keyboard_; }
    // Input-method composition (desktop): a text field turns it on while selected and places the
    // candidate window; the platform reports the text being composed.
    bool imeCompositionOn = false;
    Vector2 compositionCursorPos;  // screen pixels, origin bottom left
    std::string compositionString;

    // The key map.
    void MapButton(const std::string& button, std::vector<std::string> keys) {
        buttons_[button] = std::move(keys);
    }
    struct AxisKeys {
        std::string negative, positive, altNegative, altPositive;
    };
    void MapAxis(const std::string& axis, AxisKeys keys) { axes_[axis] = std::move(keys); }
    void SetMouseAxisSensitivity(float s) { mouseSensitivity_ = s; }
    bool HasButton(std::string_view button) const { return buttons_.count(std::string(button)) > 0; }

    // Injection (tests, the console, the windowed client). A finger changes phase at most once a
    // frame, so a down and an up injected together are a press in one frame and a release in the next.
    void InjectTouch(int fingerId, TouchPhase phase, Vector2 position);
    void InjectKey(const std::string& key, bool down);
    void InjectMouseMove(Vector2 position);
    void InjectMouseButton(int button, bool down) { InjectKey(MouseKey(button), down); }
    void InjectText(const std::string& utf8) { pendingText_ += utf8; }
    // Holds an axis value until set again (0 clears it).
    void SetAxis(const std::string& axis, float value);
    bool hasPendingEvents() const { return !pending_.empty() || !pendingText_.empty(); }

    void OnFrameStart() override;

private:
    struct Event {
        enum Kind { TouchEv, KeyEv, MouseMove } kind = TouchEv;
        int finger = 0;
        TouchPhase phase = TouchPhase::Began;
        Vector2 position;
        std::string key;
        bool down = false;
    };

    Device& device_;
    std::vector<Touch> touches_;
    std::set<std::string> held_, down_, up_;
    std::map<std::string, std::vector<std::string>> buttons_;
    std::map<std::string, AxisKeys> axes_;
    std::map<std::string, float> setAxes_;
    std::vector<Event> pending_;
    std::string pendingText_, typed_;
    bool mousePresent_ = false;
    Vector2 mousePosition_, mouseDelta_, mouseTarget_;
    float mouseSensitivity_ = 0.1f;
    bool isPhone_ = false;
    PhoneKeyboard keyboard_;
};

}  // namespace tv
