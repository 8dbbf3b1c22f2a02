#pragma once
// The 2D UI toolkit's widgets. Each is a component; every field is in the field registry, so
// layouts are templates and scenes. Coordinates are virtual pixels below a UIRoot.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Camera.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Value.h"
#include "platform/ui/Markup.h"

namespace tv {

template <class S>
class RecordBuilder;
template <class E>
struct EnumNames;

enum class UIPivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// A call by name that a widget makes when something happens (click, change, submit, finish).
struct UINotify {
    Ref<GameObject> target;
    std::string method;
    static void DescribeRecord(RecordBuilder<UINotify>& r);
};
// Calls each target's method (with `arg` when the method takes one); null targets are skipped.
void CallNotify(const std::vector<UINotify>& list, const Value& arg = {});

// Where a pointer is, for the widgets that follow it.
struct UIPointerEvent {
    int pointerId = 0;
    Vector2 position;       // screen pixels, bottom left
    Vector2 delta;          // since the last event
    Vector2 pressPosition;  // where the press began
};

// Implemented by the toolkit's components that take pointer and keyboard events. Game components
// receive the same events by name: "OnPress" (bool), "OnClick", "OnDragStart", "OnDragEnd",
// "OnHover" (bool), "OnSelect" (bool), "OnInput" (text).
class UIPointerHandler {
public:
    virtual ~UIPointerHandler() = default;
    virtual void OnUIPress(bool /*pressed*/, const UIPointerEvent&) {}
    // Every move of a pressed pointer, below the drag threshold too.
    virtual void OnUIPointerMove(const UIPointerEvent&) {}
    virtual void OnUIClick(const UIPointerEvent&) {}
    virtual void OnUIDragStart(const UIPointerEvent&) {}
    virtual void OnUIDrag(const UIPointerEvent&) {}
    virtual void OnUIDragEnd(const UIPointerEvent&) {}
    virtual void OnUIHover(bool /*over*/) {}
    virtual void OnUISelect(bool /*selected*/) {}
    virtual void OnUIInput(const std::string& /*typed*/) {}
};

// The top of a UI tree: the virtual resolution and its scale to the real screen. Widgets map to
// the screen through the root's UI camera (an orthographic camera below the root, sized here to
// the virtual height) or, without one, with the root's centre at the screen's centre.
class UIRoot : public Component {
    TV_COMPONENT(UIRoot)
public:
    int manualWidth = 1280;
    int manualHeight = 720;
    bool fitWidth = false;  // keep the virtual width instead of the height

    void Awake() override;
    void Update() override;
    // Screen pixels per virtual pixel.
    float pixelScale() const;
    float activeHeight() const;
    Camera* uiCamera() const;
    Vector2 WorldToScreen(Vector3 world) const;
    Vector3 ScreenToWorld(Vector2 screen, float worldZ) const;
    static UIRoot* Of(const GameObject* go);

private:
    void FitCamera();
    mutable Ref<Camera> camera_;
    mutable uint64_t cameraVersion_ = 0;  // the world's hierarchy version of the last search
    mutable bool hadCamera_ = false;      // found one then (and it may since have gone)
};

// Groups widgets: its alpha multiplies theirs; its depth orders them before their own depths;
// a disabled panel hides them and they take no events.
class UIPanel : public Component {
    TV_COMPONENT(UIPanel)
public:
    float alpha = 1;
    int depth = 0;

    float finalAlpha() const;
    // The panel on this object or the nearest above it.
    static UIPanel* Of(const GameObject* go);
};

// A rectangle with a depth, pivot, colour and alpha. Plain widgets serve as hit areas.
class UIWidget : public Component {
    TV_COMPONENT(UIWidget)
public:
    int depth = 0;
    int width = 100;
    int height = 100;
    UIPivot pivot = UIPivot::Center;
    Color color = Color::White();
    bool raycastTarget = true;

    // Enabled widgets on active objects are the event system's candidates.
    void OnEnable() override;
    void OnDisable() override;
    float alpha() const { return color.a; }
    void SetAlpha(float a);
    // Alpha times every panel above.
    float finalAlpha() const;
    UIPanel* panel() const { return UIPanel::Of(gameObject()); }
    UIRoot* root() const { return UIRoot::Of(gameObject()); }
    // Shown: active, enabled, every panel above enabled.
    bool isVisible() const;

    // Corners bottom left, top left, top right, bottom right.
    std::array<Vector3, 4> LocalCorners() const;
    std::array<Vector3, 4> WorldCorners() const;
    std::array<Vector2, 4> ScreenCorners() const;
    Vector2 ScreenCenter() const;
    bool ContainsScreenPoint(Vector2 screen) const;
    // A screen point in this widget's local space (virtual pixels, origin at the transform).
    Vector2 ScreenToLocal(Vector2 screen) const;
    Vector2 LocalCenter() const;

    // Forces a redraw; counts changes so drawing code knows what to rebuild.
    void MarkAsChanged() { ++changeCount_; }
    int changeCount() const { return changeCount_; }
    // What the `ui` console command shows for this widget.
    virtual std::string DebugText() const { return {}; }

protected:
    int changeCount_ = 0;
};

enum class UITextAlignment { Left, Center, Right };
enum class UILabelOverflow { ShrinkContent, ClampContent, ResizeFreely, ResizeHeight };

class UILabel : public UIWidget {
    TV_COMPONENT(UILabel)
public:
    UILabel() { raycastTarget = false; }

    const std::string& text() const { return text_; }
    void SetText(std::string t);
    int fontSize = 20;
    std::string font;
    UITextAlignment alignment = UITextAlignment::Left;
    UILabelOverflow overflow = UILabelOverflow::ShrinkContent;
    bool multiLine = true;  // word wrap at the width
    int maxLineCount = 0;   // 0: no limit
    int spacingY = 0;
    bool supportEncoding = true;  // colour markup
    bool password = false;        // shows one "*" per code point

    // The laid out text: lines joined with "\n", tags removed, clamped where the overflow says.
    std::string processedText() const;
    // Coloured runs of the laid out text, in the label's colour where untagged.
    std::vector<TextRun> runs() const;
    std::vector<std::string> lines() const;
    // Font size after shrinking; the size of the laid out text.
    int printedFontSize() const;
    Vector2 printedSize() const;
    // False when clamping cut text off.
    bool fits() const;
    // Width of `text` at this label's font size (markup ignored).
    float MeasureWidth(const std::string& text) const { return MeasureText(StripMarkup(text), fontSize); }
    std::string DebugText() const override { return text_; }

private:
    struct Layout {
        std::vector<std::vector<TextRun>> lines;
        int fontSize = 0;
        Vector2 size;
        bool fits = true;
    };
    // Laid out once per distinct text and layout: the HUD asks every frame of labels that rarely change.
    const Layout& Build() const;
    Layout Lay() const;
    Layout BuildAt(int size, float maxWidth, int maxLines) const;
    std::string text_;
    // What a layout was made from: its text, the fields it reads and the glyph measure of the time.
    struct LayoutKey {
        Color color;
        int fontSize, width, height, maxLineCount, spacingY;
        UILabelOverflow overflow;
        bool multiLine, supportEncoding, password;
        uint64_t advance;
        bool operator==(const LayoutKey&) const = default;
    };
    mutable std::optional<LayoutKey> builtFor_;
    mutable std::string builtText_;
    mutable Layout built_;
};

enum class UISpriteType { Simple, Sliced, Tiled, Filled };
enum class UIFillDirection { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class UISprite : public UIWidget {
    TV_COMPONENT(UISprite)
public:
    std::string atlas;
    const std::string& spriteName() const { return spriteName_; }
    void SetSpriteName(std::string name);
    UISpriteType type = UISpriteType::Simple;
    UIFillDirection fillDirection = UIFillDirection::Horizontal;
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float f);
    bool invert = false;
    std::string DebugText() const override { return spriteName_; }

private:
    std::string spriteName_;
    float fillAmount_ = 1;
};

class UITexture : public UIWidget {
    TV_COMPONENT(UITexture)
public:
    const std::string& mainTexture() const { return mainTexture_; }
    void SetMainTexture(std::string t);
    Vector2 uvOffset{0, 0};
    Vector2 uvSize{1, 1};
    std::string DebugText() const override { return mainTexture_; }

private:
    std::string mainTexture_;
};

// A clickable object. A disabled button takes presses (nothing under it gets them) but delivers
// nothing: no click, no press, no notification.
class UIButton : public Component, public UIPointerHandler {
    TV_COMPONENT(UIButton)
public:
    std::vector<UINotify> onClick;
    // Listeners in code, called after the calls by name.
    std::vector<std::function<void()>> clickListeners;

    bool isEnabled() const { return isEnabled_; }
    void SetIsEnabled(bool e);
    bool isPressed() const { return pressed_; }
    bool isHovered() const { return hovered_; }

    void OnUIPress(bool pressed, const UIPointerEvent&) override;
    void OnUIHover(bool over) override;
    void OnUIClick(const UIPointerEvent&) override;
    void OnDisable() override;

protected:
    virtual void UpdateState() {}
    bool isEnabled_ = true;
    bool pressed_ = false;
    bool hovered_ = false;
};

// A button that shows one sprite per state on its target sprite (its own or its first child's).
class UIImageButton : public UIButton {
    TV_COMPONENT(UIImageButton)
public:
    Ref<UISprite> target;
    std::string normalSprite, hoverSprite, pressedSprite, disabledSprite;

    void Awake() override;
    UISprite* targetSprite();
    void SetNormalSprite(std::string s);

protected:
    void UpdateState() override;
};

// A checkbox. In a group (non-zero) ticking one unticks the others.
class UIToggle : public Component, public UIPointerHandler {
    TV_COMPONENT(UIToggle)
public:
    int group = 0;
    bool optionCanBeNone = false;
    Ref<UIWidget> activeSprite;  // shown while ticked
    std::vector<UINotify> onChange;
    std::vector<std::function<void(bool)>> changeListeners;

    bool value() const { return value_; }
    // Notifies once when the value changes; setting the same value notifies nothing.
    void SetValue(bool v);
    void Awake() override;
    void OnUIClick(const UIPointerEvent&) override;

private:
    void Apply(bool v, bool notify);
    bool value_ = false;
};

enum class UISliderDirection { Horizontal, Vertical };

// A value from 0 to 1 set by pressing or dragging along the widget on its object.
class UISlider : public Component, public UIPointerHandler {
    TV_COMPONENT(UISlider)
public:
    UISliderDirection direction = UISliderDirection::Horizontal;
    int numberOfSteps = 0;           // 0 or 1: continuous
    Ref<UIWidget> foreground;        // filled to the value (sprite fill or width)
    Ref<Transform> thumb;            // moved along the track
    std::vector<UINotify> onChange;  // called with the value
    std::vector<std::function<void(float)>> changeListeners;

    float value() const { return value_; }
    void SetValue(float v);
    void Start() override;
    void OnUIPress(bool pressed, const UIPointerEvent& e) override;
    void OnUIPointerMove(const UIPointerEvent& e) override;

private:
    void SetFromScreen(Vector2 screen);
    void ShowValue();
    float value_ = 1;
};

// A text field: a label that shows the text (or the default text when empty), a caret while
// selected, typed characters or the phone keyboard, a limit in code points and submit on Return.
class UIInput : public Component, public UIPointerHandler {
    TV_COMPONENT(UIInput)
public:
    Ref<UILabel> label;  // its own or the first in its children
    int maxChars = 0;    // 0: no limit
    std::string defaultText;
    std::string caret = "|";
    bool isPassword = false;
    bool submitOnReturn = true;
    bool deselectOnSubmit = true;
    std::vector<UINotify> onSubmit;  // called with the text
    std::vector<std::function<void(const std::string&)>> submitListeners;
    // Filters each typed code point; returning empty text rejects it.
    std::function<std::string(const std::string& text, const std::string& typed)> validator;

    const std::string& value() const { return value_; }
    void SetValue(std::string v);
    bool selected() const { return selected_; }
    void SetSelected(bool s);
    void Submit();
    // Types text as the keyboard would: "\n" submits, "\b" erases, other control characters are dropped.
    void Type(const std::string& utf8);

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnUISelect(bool selected) override;
    void OnUIInput(const std::string& typed) override;

private:
    UILabel* Label();
    void ShowText();
    std::string value_;
    bool selected_ = false;
    bool keyboardOpen_ = false;
};

}  // namespace tv

namespace tv {
template <>
struct EnumNames<UIPivot> {
    static constexpr std::array<const char*, 9> names = {
        "TopLeft", "Top", "TopRight", "Left", "Center", "Right", "BottomLeft", "Bottom", "BottomRight"};
};
template <>
struct EnumNames<UITextAlignment> {
    static constexpr std::array<const char*, 3> names = {"Left", "Center", "Right"};
};
template <>
struct EnumNames<UILabelOverflow> {
    static constexpr std::array<const char*, 4> names = {"ShrinkContent", "ClampContent", "ResizeFreely",
                                                         "ResizeHeight"};
};
template <>
struct EnumNames<UISpriteType> {
    static constexpr std::array<const char*, 4> names = {"Simple", "Sliced", "Tiled", "Filled"};
};
template <>
struct EnumNames<UIFillDirection> {
    static constexpr std::array<const char*, 5> names = {"Horizontal", "Vertical", "Radial90", "Radial180",
                                                         "Radial360"};
};
template <>
struct EnumNames<UISliderDirection> {
    static constexpr std::array<const char*, 2> names = {"Horizontal", "Vertical"};
};
}  // namespace tv
