#pragma once
// The immediate-mode GUI: components draw labels, boxes, buttons and textures from OnGUI in screen
// coordinates that run top-down (origin top left). Every frame's drawing is recorded per device;
// the windowed client draws the record and headless tests read it or press a drawn button.
#include <set>
#include <string>
#include <vector>

#include "platform/core/Device.h"
#include "platform/core/Math.h"

namespace tv {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct GUIStyle {
    TextAnchor alignment = TextAnchor::UpperLeft;
    int fontSize = 0;        // 0: the default
    std::string background;  // texture name
};

struct GUICommand {
    enum Kind { Label, Box, Button, Texture } kind = Label;
    Rect rect;
    std::string text;  // caption or texture name
    Color color;       // the GUI colour when drawn
    GUIStyle style;
};

class GUIRecorder : public DeviceService {
public:
    explicit GUIRecorder(Device& device) : device_(device) {}
    static GUIRecorder& Of(Device& device) { return device.Service<GUIRecorder>(); }

    // What the last frame drew, in order.
    const std::vector<GUICommand>& commands() const { return commands_; }
    const GUICommand* FindButton(const std::string& caption) const;
    // The next frame's Button with this caption returns true once.
    void PressButton(const std::string& caption) { presses_.insert(caption); }

    Color color = Color::White();

    void OnFrameStart() override;
    void Record(GUICommand c);
    bool ConsumePress(const std::string& caption, const Rect& r);

private:
    Device& device_;
    std::vector<GUICommand> commands_;
    std::set<std::string> presses_, pressesThisFrame_;
};

namespace GUI {
void Label(const Rect& r, const std::string& text, const GUIStyle& style = {});
void Box(const Rect& r, const std::string& text = {}, const GUIStyle& style = {});
// True in the frame a finger or the mouse is released inside it, or when pressed from a test.
bool Button(const Rect& r, const std::string& text, const GUIStyle& style = {});
void DrawTexture(const Rect& r, const std::string& texture);
Color color();
void SetColor(Color c);
// Screen pixels (origin bottom left) to GUI coordinates (origin top left), and back.
Vector2 ScreenToGUIPoint(Vector2 screen);
Vector2 GUIToScreenPoint(Vector2 gui);
}  // namespace GUI

}  // namespace tv
