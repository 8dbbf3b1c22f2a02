/*
 * Records what GUI calls draw on the current device and decides whether a button was pressed.
 * OnFrameStart empties the record and hands over the requested presses; during the frame each
 * Button records itself and then asks ConsumePress.
 */
#include "platform/ui/Gui.h"

#include "platform/input/Input.h"

namespace tv {

const GUICommand* GUIRecorder::FindButton(const std::string& caption) const {
    for (const GUICommand& c : commands_)
        if (c.kind == GUICommand::Button && c.text == caption) return &c;
    return nullptr;
}

void GUIRecorder::OnFrameStart() {
    commands_.clear();
    // A press requested between frames is seen by the frame that follows.
    pressesThisFrame_ = std::move(presses_);
    presses_.clear();
    color = Color::White();
}

void GUIRecorder::Record(GUICommand c) {
    c.color = color;
    commands_.push_back(std::move(c));
}

bool GUIRecorder::ConsumePress(const std::string& caption, const Rect& r) {
    // Erasing the request means that of two buttons with the same caption only the first drawn
    // reports it. A real release isn't used up.
    if (pressesThisFrame_.erase(caption)) return true;
    const Input& in = Input::Of(device_);
    for (const Touch& t : in.touches())
        if (t.phase == TouchPhase::Ended && r.Contains(GUI::ScreenToGUIPoint(t.position))) return true;
    return in.mousePresent() && in.GetMouseButtonUp(0) &&
           r.Contains(GUI::ScreenToGUIPoint(in.mousePosition()));
}

namespace GUI {

namespace {
GUIRecorder& Rec() {
    return GUIRecorder::Of(Device::Current());
}
}  // namespace

void Label(const Rect& r, const std::string& text, const GUIStyle& style) {
    Rec().Record({GUICommand::Label, r, text, {}, style});
}

void Box(const Rect& r, const std::string& text, const GUIStyle& style) {
    Rec().Record({GUICommand::Box, r, text, {}, style});
}

bool Button(const Rect& r, const std::string& text, const GUIStyle& style) {
    GUIRecorder& rec = Rec();
    rec.Record({GUICommand::Button, r, text, {}, style});
    return rec.ConsumePress(text, r);
}

void DrawTexture(const Rect& r, const std::string& texture) {
    // The texture's name travels in the command's text field.
    Rec().Record({GUICommand::Texture, r, texture, {}, {}});
}

Color color() {
    return Rec().color;
}
void SetColor(Color c) {
    Rec().color = c;
}

Vector2 ScreenToGUIPoint(Vector2 screen) {
    // Flipping y is its own inverse: at height 720, 700 becomes 20 and 20 becomes 700, so
    // GUIToScreenPoint can reuse it.
    return {screen.x, static_cast<float>(Device::Current().screenHeight()) - screen.y};
}
Vector2 GUIToScreenPoint(Vector2 gui) {
    return ScreenToGUIPoint(gui);
}

}  // namespace GUI

}  // namespace tv
