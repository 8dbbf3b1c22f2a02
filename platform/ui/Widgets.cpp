/*
 * Lays out, hit-tests and updates a tree of 2D interface components. Sizes are in virtual pixels;
 * a root turns them into screen pixels and back, and widgets go through it for their corners and
 * pointer positions. Enabled widgets register with the device's event system, while buttons,
 * toggles, sliders and text fields take pointer, selection and typing events through the handler
 * methods. Those handlers change a stored value or state, refresh the widget that shows it, then
 * tell receivers by name and afterwards listeners in code. Label layouts are cached and rebuilt
 * when the text or a field they depend on differs.
 */
#include "platform/ui/Widgets.h"

#include <cmath>
#include <limits>

#include "platform/core/Device.h"
#include "platform/core/Fields.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"

namespace tv {

void UINotify::DescribeRecord(RecordBuilder<UINotify>& r) {
    r.Field("target", &UINotify::target).Field("method", &UINotify::method);
}

// Every component on the target that has the method is called, not just the first one found. The
// component list is indexed and its size read again on each pass, because a called method may add
// or remove components and would invalidate an iterator. Entries with an empty method name are
// skipped like null targets.
void CallNotify(const std::vector<UINotify>& list, const Value& arg) {
    // Copied: a receiver may change the list it was called from.
    std::vector<UINotify> calls = list;
    for (const UINotify& n : calls) {
        GameObject* go = n.target.get();
        if (!go || n.method.empty()) continue;
        for (size_t i = 0; i < go->components().size(); ++i) {
            Component* c = go->components()[i].get();
            const MethodInfo* m = c->Type().FindMethod(n.method);
            if (!m) continue;
            c->CallMethod(n.method, m->arg == ArgKind::None ? Value{} : arg);
        }
    }
}

// ---- UIRoot ----

TV_DEFINE_COMPONENT(UIRoot)
void UIRoot::Describe(TypeBuilder<UIRoot>& t) {
    t.Field("manualWidth", &UIRoot::manualWidth)
        .Field("manualHeight", &UIRoot::manualHeight)
        .Field("fitWidth", &UIRoot::fitWidth);
}

void UIRoot::Awake() {
    // The event system must exist before the first frame that has touches.
    UIEventSystem::Of(gameObject()->world().device());
    FitCamera();
}
void UIRoot::Update() {
    FitCamera();
}

// A 1920 by 1080 screen with manualHeight 720 gives 1080 / 720 = 1.5 screen pixels per virtual
// pixel. A manual size of zero or less gives 1, which avoids dividing by zero.
float UIRoot::pixelScale() const {
    const Device& d = gameObject()->world().device();
    if (fitWidth) return manualWidth > 0 ? static_cast<float>(d.screenWidth()) / manualWidth : 1;
    return manualHeight > 0 ? static_cast<float>(d.screenHeight()) / manualHeight : 1;
}

// With fitWidth the visible height follows the screen's shape: 1280 by 960 with manualWidth 1280
// has scale 1, so 960 virtual pixels are visible whatever manualHeight says.
float UIRoot::activeHeight() const {
    return gameObject()->world().device().screenHeight() / pixelScale();
}

Camera* UIRoot::uiCamera() const {
    // Every widget corner of every hit test and drawing asks for it: searched again only when the
    // hierarchy has changed. A root without a camera (headless devices) is not searched each frame.
    uint64_t version = gameObject()->world().hierarchyVersion();
    // The second test covers a camera that was found earlier and whose reference has since become
    // null, even when the hierarchy version is the same. Both remembered values must be stored
    // with each search, or the next call would search again or keep a stale result.
    if (version != cameraVersion_ || (hadCamera_ && !camera_)) {
        camera_ = gameObject()->GetComponentInChildren<Camera>();
        hadCamera_ = static_cast<bool>(camera_);
        cameraVersion_ = version;
    }
    return camera_.get();
}

// An orthographic size is half the visible height, so 720 virtual pixels need 360. Running it from
// Update as well as Awake lets a changed screen size or manual size take effect without any
// notice. A perspective camera is left alone.
void UIRoot::FitCamera() {
    if (Camera* cam = uiCamera(); cam && cam->orthographic) cam->orthographicSize = activeHeight() * 0.5f;
}

Vector2 UIRoot::WorldToScreen(Vector3 world) const {
    if (Camera* cam = uiCamera()) {
        Vector3 s = cam->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // Without a camera the root's position lands on the middle of the screen. At 1920 by 1080 and
    // scale 1.5, a point 100 units right of the root is at x = 960 + 100 * 1.5 = 1110.
    const Device& d = gameObject()->world().device();
    float s = pixelScale();
    Vector3 o = gameObject()->transform()->position();
    return {d.screenWidth() * 0.5f + (world.x - o.x) * s, d.screenHeight() * 0.5f + (world.y - o.y) * s};
}

Vector3 UIRoot::ScreenToWorld(Vector2 screen, float worldZ) const {
    if (Camera* cam = uiCamera()) {
        // UI cameras look along +Z: the plane of the widget is this far in front.
        float dist = worldZ - cam->transform()->position().z;
        return cam->ScreenToWorldPoint({screen.x, screen.y, dist});
    }
    // Exact inverse of the fallback in WorldToScreen; the two must change together or presses will
    // miss what is drawn. Screen x 1110 gives back (1110 - 960) / 1.5 = 100 units right of the
    // root.
    const Device& d = gameObject()->world().device();
    float s = pixelScale();
    Vector3 o = gameObject()->transform()->position();
    return {o.x + (screen.x - d.screenWidth() * 0.5f) / s, o.y + (screen.y - d.screenHeight() * 0.5f) / s,
            worldZ};
}

UIRoot* UIRoot::Of(const GameObject* go) {
    return go ? go->GetComponentInParent<UIRoot>() : nullptr;
}

// ---- UIPanel ----

TV_DEFINE_COMPONENT(UIPanel)
void UIPanel::Describe(TypeBuilder<UIPanel>& t) {
    t.Field("alpha", &UIPanel::alpha).Field("depth", &UIPanel::depth);
}

// Multiplies up the chain of panels by recursion. The search starts at the parent because Of also
// finds a panel on the object it is given, so starting here would find this panel again without
// end. Two nested panels of 0.5 give 0.25, and a widget of alpha 0.8 in the inner one ends at 0.2.
float UIPanel::finalAlpha() const {
    float a = Clamp01(alpha);
    if (const Transform* p = transform()->parent())
        if (UIPanel* up = Of(p->gameObject())) a *= up->finalAlpha();
    return a;
}

UIPanel* UIPanel::Of(const GameObject* go) {
    return go ? go->GetComponentInParent<UIPanel>() : nullptr;
}

// ---- UIWidget ----

TV_DEFINE_COMPONENT(UIWidget)
void UIWidget::Describe(TypeBuilder<UIWidget>& t) {
    // Alpha has no storage of its own: it is the a of color. It is registered with a getter and
    // setter so that a write from a scene is clamped and counted as a change by SetAlpha.
    t.Field("depth", &UIWidget::depth)
        .Field("width", &UIWidget::width)
        .Field("height", &UIWidget::height)
        .Field("pivot", &UIWidget::pivot)
        .Field("color", &UIWidget::color)
        .Property<float>(
            "alpha", [](const UIWidget& w) { return w.alpha(); },
            [](UIWidget& w, const float& a) { w.SetAlpha(a); })
        .Field("raycastTarget", &UIWidget::raycastTarget);
}

// The event system is handed this raw pointer, so each registration here has to be matched by the
// removal in OnDisable.
void UIWidget::OnEnable() {
    UIEventSystem::Of(gameObject()->world().device()).AddWidget(this);
}
void UIWidget::OnDisable() {
    UIEventSystem::Of(gameObject()->world().device()).RemoveWidget(this);
}

void UIWidget::SetAlpha(float a) {
    color.a = Clamp01(a);
    MarkAsChanged();
}

float UIWidget::finalAlpha() const {
    UIPanel* p = panel();
    return Clamp01(color.a) * (p ? p->finalAlpha() : 1);
}

// Walks all the way to the top instead of stopping at the nearest panel, since a disabled panel at
// any level hides the widget. Alpha plays no part: a fully transparent widget still counts as
// visible here.
bool UIWidget::isVisible() const {
    if (!isActiveAndEnabled()) return false;
    for (const Transform* t = transform(); t; t = t->parent())
        if (UIPanel* p = t->gameObject()->GetComponent<UIPanel>(); p && !p->enabled()) return false;
    return true;
}

// The table holds, in the order of UIPivot, where the pivot lies as a fraction of width and height
// from the bottom left; reordering the enum means reordering the table. TopRight is {1, 1}, so a
// 200 by 100 widget spans x from -200 to 0 and y from -100 to 0. A value outside the enum is
// treated as Center, which keeps the index inside the table.
std::array<Vector3, 4> UIWidget::LocalCorners() const {
    static constexpr float kPivot[9][2] = {{0, 1},    {0.5f, 1}, {1, 1},    {0, 0.5f}, {0.5f, 0.5f},
                                           {1, 0.5f}, {0, 0},    {0.5f, 0}, {1, 0}};
    int i = static_cast<int>(pivot);
    if (i < 0 || i > 8) i = 4;
    float x0 = -kPivot[i][0] * width, y0 = -kPivot[i][1] * height;
    float x1 = x0 + width, y1 = y0 + height;
    return {Vector3{x0, y0, 0}, Vector3{x0, y1, 0}, Vector3{x1, y1, 0}, Vector3{x1, y0, 0}};
}

Vector2 UIWidget::LocalCenter() const {
    auto c = LocalCorners();
    return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
}

std::array<Vector3, 4> UIWidget::WorldCorners() const {
    auto c = LocalCorners();
    for (auto& p : c) p = transform()->TransformPoint(p);
    return c;
}

// A widget with no root above it uses its world x and y directly as screen coordinates.
// ScreenToLocal makes the same assumption in reverse, so hit tests and local positions agree in
// both cases.
std::array<Vector2, 4> UIWidget::ScreenCorners() const {
    auto w = WorldCorners();
    std::array<Vector2, 4> out;
    UIRoot* r = root();
    for (size_t i = 0; i < 4; ++i) out[i] = r ? r->WorldToScreen(w[i]) : Vector2{w[i].x, w[i].y};
    return out;
}

Vector2 UIWidget::ScreenCenter() const {
    auto c = ScreenCorners();
    return {(c[0].x + c[1].x + c[2].x + c[3].x) * 0.25f, (c[0].y + c[1].y + c[2].y + c[3].y) * 0.25f};
}

// Works on the projected corners, so rotated and scaled widgets are tested by their real outline.
// For an upright widget from (0, 0) to (10, 10), the point (5, 5) gives -50 on each edge; a
// mirrored widget gives positive values instead, which is why either sign is accepted as long as
// all edges agree.
bool UIWidget::ContainsScreenPoint(Vector2 p) const {
    auto c = ScreenCorners();
    // Inside a convex quad: on the same side of every edge (edges included).
    int sign = 0;
    for (size_t i = 0; i < 4; ++i) {
        Vector2 a = c[i], b = c[(i + 1) % 4];
        float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        int s = cross > 1e-4f ? 1 : (cross < -1e-4f ? -1 : 0);
        // A point on the line through an edge has no side there and leaves the decision to the
        // other edges. If no edge gives a side, as when all corners coincide, sign stays 0 and the
        // point is outside.
        if (s == 0) continue;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return sign != 0;
}

// The screen point is put on the plane at the widget's own world z before it is taken into local
// space. Sliders rely on this to compare a press with LocalCorners.
Vector2 UIWidget::ScreenToLocal(Vector2 screen) const {
    UIRoot* r = root();
    float z = transform()->position().z;
    Vector3 world = r ? r->ScreenToWorld(screen, z) : Vector3{screen.x, screen.y, z};
    Vector3 local = transform()->InverseTransformPoint(world);
    return {local.x, local.y};
}

// ---- UILabel ----

TV_DEFINE_COMPONENT(UILabel)
void UILabel::Describe(TypeBuilder<UILabel>& t) {
    t.Base<UIWidget>()
        .Property<std::string>(
            "text", [](const UILabel& l) { return l.text(); },
            [](UILabel& l, const std::string& s) { l.SetText(s); })
        .Field("fontSize", &UILabel::fontSize)
        .Field("font", &UILabel::font)
        .Field("alignment", &UILabel::alignment)
        .Field("overflow", &UILabel::overflow)
        .Field("multiLine", &UILabel::multiLine)
        .Field("maxLineCount", &UILabel::maxLineCount)
        .Field("spacingY", &UILabel::spacingY)
        .Field("supportEncoding", &UILabel::supportEncoding)
        .Field("password", &UILabel::password);
}

// Setting the same text again leaves the change count alone, so a caller may set it every frame
// without causing redraws.
void UILabel::SetText(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    MarkAsChanged();
}

namespace {

struct Glyph {
    std::string cp;
    Color color;
};

// Joins neighbouring pieces of equal colour, so text that was split into single code points comes
// back as few runs.
void AppendRun(std::vector<TextRun>& runs, const std::string& text, Color c) {
    if (!runs.empty() && runs.back().color == c)
        runs.back().text += text;
    else
        runs.push_back(TextRun{text, c});
}

}  // namespace

// Splits the text into coloured code points, wraps them into lines, cuts what exceeds the limits
// and joins the rest into runs again. There is at least one line even for empty text, so the
// reported height is then one font size. The result depends on the arguments and label fields
// alone; any further field read here must also go into LayoutKey, or Build will return old
// layouts.
UILabel::Layout UILabel::BuildAt(int size, float maxWidth, int maxLines) const {
    std::vector<TextRun> source;
    // The password test comes first, so markup in a password is not parsed: each code point of a
    // tag gets its own star too.
    if (password)
        source.push_back({std::string(CodePointCount(text_), '*'), color});
    else if (supportEncoding)
        source = ParseMarkup(text_, color);
    else
        source.push_back({text_, color});

    std::vector<std::vector<Glyph>> lines(1);
    std::vector<float> widths(1, 0);
    // lines and widths run in parallel, one width per line, and must grow and shrink together.
    auto newLine = [&] {
        lines.emplace_back();
        widths.push_back(0);
    };
    for (const TextRun& run : source) {
        for (std::string& cp : SplitCodePoints(run.text)) {
            if (cp == "\r") continue;
            if (cp == "\n") {
                newLine();
                continue;
            }
            float adv = MeasureText(cp, size);
            auto& line = lines.back();
            // The small tolerance keeps rounding in the summed advances from wrapping a line that
            // just fits. A code point wider than the whole line is still placed when the line is
            // empty; otherwise it would start new lines without being placed.
            if (multiLine && widths.back() + adv > maxWidth + 1e-3f && !line.empty()) {
                // A blank that would overflow becomes the line break itself and is dropped, so the
                // next line does not begin with it.
                if (cp == " ") {
                    newLine();
                    continue;
                }
                // Carry the last word over to the next line when there is a blank to break at.
                size_t blank = line.size();
                // Looks backwards for the last blank. With glyphs 10 wide and a width of 50, "ab
                // cdef" overflows at "e": the line becomes "ab", "cd" is carried over, the blank
                // disappears, and the second line grows to "cdef" with width 40. Without a blank
                // nothing is carried, and the word is broken at this point.
                for (size_t i = line.size(); i-- > 0;)
                    if (line[i].cp == " ") {
                        blank = i;
                        break;
                    }
                std::vector<Glyph> carried;
                if (blank < line.size()) {
                    carried.assign(line.begin() + static_cast<long>(blank) + 1, line.end());
                    line.erase(line.begin() + static_cast<long>(blank), line.end());
                    float w = 0;
                    for (auto& g : line) w += MeasureText(g.cp, size);
                    widths.back() = w;
                }
                newLine();
                float w = 0;
                for (auto& g : carried) w += MeasureText(g.cp, size);
                lines.back() = std::move(carried);
                widths.back() = w;
            }
            lines.back().push_back(Glyph{cp, run.color});
            widths.back() += adv;
        }
    }

    Layout out;
    out.fontSize = size;
    // Lines beyond the limit are dropped whole. The cleared fits flag is what makes ShrinkContent
    // try a smaller size.
    if (maxLines > 0 && static_cast<int>(lines.size()) > maxLines) {
        lines.resize(static_cast<size_t>(maxLines));
        widths.resize(static_cast<size_t>(maxLines));
        out.fits = false;
    }
    // A single line that is too wide is cut at the width.
    if (!multiLine && maxWidth < std::numeric_limits<float>::max())
        for (size_t l = 0; l < lines.size(); ++l) {
            // Keeps the leading glyphs that fit: at 10 per glyph and a width of 45, four stay and
            // the width becomes 40. Lines that came from "\n" are each cut separately.
            float w = 0;
            size_t keep = 0;
            for (; keep < lines[l].size(); ++keep) {
                float adv = MeasureText(lines[l][keep].cp, size);
                if (w + adv > maxWidth + 1e-3f) break;
                w += adv;
            }
            if (keep < lines[l].size()) {
                lines[l].resize(keep);
                widths[l] = w;
                out.fits = false;
            }
        }
    float maxW = 0;
    for (float w : widths) maxW = std::max(maxW, w);
    // Spacing lies between lines and not after the last: three lines of size 20 with spacing 4
    // give 3 * 24 - 4 = 68.
    out.size = {maxW, static_cast<float>(lines.size() * static_cast<size_t>(size + spacingY) -
                                         static_cast<size_t>(spacingY))};
    for (auto& line : lines) {
        std::vector<TextRun> runs;
        for (auto& g : line) AppendRun(runs, g.cp, g.color);
        out.lines.push_back(std::move(runs));
    }
    return out;
}

// The returned reference points at the cache, so its contents are replaced by a later call made
// after the label changed. Fields are compared here because they are public and can be written
// without any setter. The glyph advance version is in the key since new glyph measures can wrap
// the same text differently.
const UILabel::Layout& UILabel::Build() const {
    const LayoutKey key{color,     fontSize,        width,    height, maxLineCount, spacingY, overflow,
                        multiLine, supportEncoding, password, GlyphAdvanceVersion()};
    if (!builtFor_ || !(*builtFor_ == key) || builtText_ != text_) {
        built_ = Lay();
        builtFor_ = key;
        builtText_ = text_;
    }
    return built_;
}

// Chooses width, line limit and font size for BuildAt by overflow mode. ResizeFreely passes the
// largest float as width, so lines break at "\n" alone. ResizeHeight wraps at the width and leaves
// the height out of account.
UILabel::Layout UILabel::Lay() const {
    const float inf = std::numeric_limits<float>::max();
    switch (overflow) {
        case UILabelOverflow::ResizeFreely:
            return BuildAt(fontSize, multiLine ? inf : inf, maxLineCount);
        case UILabelOverflow::ResizeHeight:
            return BuildAt(fontSize, static_cast<float>(width), maxLineCount);
        case UILabelOverflow::ClampContent:
        case UILabelOverflow::ShrinkContent: {
            // Shrinking goes down one size at a time until the text fits or size 1 is reached,
            // while ClampContent accepts the first result. A height of 50 with spacing 5 allows 50
            // / 25 = 2 lines at size 20 and 50 / 16 = 3 at size 11. At least one line is allowed,
            // even in a box lower than the font.
            for (int size = fontSize; size >= 1; --size) {
                int byHeight = std::max(1, height / std::max(1, size + spacingY));
                int limit = maxLineCount > 0 ? std::min(maxLineCount, byHeight) : byHeight;
                Layout l = BuildAt(size, static_cast<float>(width), limit);
                if (l.fits || overflow == UILabelOverflow::ClampContent || size == 1) return l;
            }
        }
    }
    // Reached when the font size is below 1, so that the loop above does not run, or when overflow
    // holds a value outside the enum.
    return BuildAt(fontSize, static_cast<float>(width), maxLineCount);
}

std::vector<std::string> UILabel::lines() const {
    std::vector<std::string> out;
    for (auto& line : Build().lines) {
        std::string s;
        for (auto& r : line) s += r.text;
        out.push_back(std::move(s));
    }
    return out;
}

std::string UILabel::processedText() const {
    std::string s;
    for (auto& l : lines()) s += l + "\n";
    // Each line was given a line break, so the one after the last line is taken off again.
    if (!s.empty()) s.pop_back();
    return s;
}

std::vector<TextRun> UILabel::runs() const {
    std::vector<TextRun> out;
    const Layout& l = Build();
    for (size_t i = 0; i < l.lines.size(); ++i) {
        for (auto& r : l.lines[i]) AppendRun(out, r.text, r.color);
        // The line break takes the colour of the text before it, so it joins that run instead of
        // starting a new one. When the text begins with an empty line there is no run yet, and the
        // label's colour is used.
        if (i + 1 < l.lines.size()) AppendRun(out, "\n", out.empty() ? color : out.back().color);
    }
    return out;
}

int UILabel::printedFontSize() const {
    return Build().fontSize;
}
Vector2 UILabel::printedSize() const {
    return Build().size;
}
bool UILabel::fits() const {
    return Build().fits;
}

// ---- UISprite, UITexture ----

TV_DEFINE_COMPONENT(UISprite)
void UISprite::Describe(TypeBuilder<UISprite>& t) {
    t.Base<UIWidget>()
        .Field("atlas", &UISprite::atlas)
        .Property<std::string>(
            "spriteName", [](const UISprite& s) { return s.spriteName(); },
            [](UISprite& s, const std::string& n) { s.SetSpriteName(n); })
        .Field("spriteType", &UISprite::type)  // "type" names the component in scene files
        .Field("fillDirection", &UISprite::fillDirection)
        .Property<float>(
            "fillAmount", [](const UISprite& s) { return s.fillAmount(); },
            [](UISprite& s, const float& f) { s.SetFillAmount(f); })
        .Field("invert", &UISprite::invert);
}

void UISprite::SetSpriteName(std::string name) {
    if (name == spriteName_) return;
    spriteName_ = std::move(name);
    MarkAsChanged();
}

void UISprite::SetFillAmount(float f) {
    // Infinity becomes 0 just as NaN does. A stored NaN would differ from itself in the next test,
    // and each later call would count as a change.
    f = std::isfinite(f) ? Clamp01(f) : 0;
    if (f == fillAmount_) return;
    fillAmount_ = f;
    MarkAsChanged();
}

TV_DEFINE_COMPONENT(UITexture)
void UITexture::Describe(TypeBuilder<UITexture>& t) {
    t.Base<UIWidget>()
        .Property<std::string>(
            "mainTexture", [](const UITexture& x) { return x.mainTexture(); },
            [](UITexture& x, const std::string& n) { x.SetMainTexture(n); })
        .Field("uvOffset", &UITexture::uvOffset)
        .Field("uvSize", &UITexture::uvSize);
}

// Unlike SetSpriteName, this counts a change even when the name is the same.
void UITexture::SetMainTexture(std::string t) {
    mainTexture_ = std::move(t);
    MarkAsChanged();
}

// ---- UIButton, UIImageButton ----

TV_DEFINE_COMPONENT(UIButton)
void UIButton::Describe(TypeBuilder<UIButton>& t) {
    t.Property<bool>(
         "isEnabled", [](const UIButton& b) { return b.isEnabled(); },
         [](UIButton& b, const bool& e) { b.SetIsEnabled(e); })
        .Field("onClick", &UIButton::onClick)
        .Method("SetIsEnabled", &UIButton::SetIsEnabled);
}

void UIButton::SetIsEnabled(bool e) {
    isEnabled_ = e;
    // Dropping press and hover here keeps a button that is enabled again from returning in its
    // pressed look.
    if (!e) pressed_ = hovered_ = false;
    UpdateState();
}

void UIButton::OnUIPress(bool pressed, const UIPointerEvent&) {
    pressed_ = pressed;
    UpdateState();
}

void UIButton::OnUIHover(bool over) {
    hovered_ = over;
    UpdateState();
}

void UIButton::OnUIClick(const UIPointerEvent&) {
    CallNotify(onClick);
    // The listeners are copied so that one of them may add or remove listeners while they run.
    // Empty functions are skipped because calling one would throw.
    auto listeners = clickListeners;
    for (auto& l : listeners)
        if (l) l();
}

void UIButton::OnDisable() {
    pressed_ = hovered_ = false;
    UpdateState();
}

TV_DEFINE_COMPONENT(UIImageButton)
void UIImageButton::Describe(TypeBuilder<UIImageButton>& t) {
    t.Base<UIButton>()
        .Field("target", &UIImageButton::target)
        .Property<std::string>(
            "normalSprite", [](const UIImageButton& b) { return b.normalSprite; },
            [](UIImageButton& b, const std::string& s) { b.SetNormalSprite(s); })
        .Field("hoverSprite", &UIImageButton::hoverSprite)
        .Field("pressedSprite", &UIImageButton::pressedSprite)
        .Field("disabledSprite", &UIImageButton::disabledSprite);
}

// Shows the sprite for the state the button starts in, once its fields have been filled in. Of the
// four names, normalSprite alone refreshes the picture when it is written through its property.
void UIImageButton::Awake() {
    UpdateState();
}

// The found sprite is stored in target, so the search runs again only while the reference is null.
// A sprite on the button's own object is preferred to one below it.
UISprite* UIImageButton::targetSprite() {
    if (!target && gameObject()) {
        target = gameObject()->GetComponent<UISprite>();
        if (!target) target = gameObject()->GetComponentInChildren<UISprite>(true);
    }
    return target.get();
}

void UIImageButton::SetNormalSprite(std::string s) {
    normalSprite = std::move(s);
    UpdateState();
}

// UIButton calls this after each change of state. Disabled outranks pressed, and pressed outranks
// hovered. A state without a sprite name falls back to the normal one, not to the next state:
// pressing a hovered button that has no pressedSprite shows normalSprite, even if hoverSprite is
// set. If the normal name is empty too, the sprite keeps what it shows.
void UIImageButton::UpdateState() {
    if (!gameObject()) return;
    UISprite* sprite = targetSprite();
    if (!sprite) return;
    const std::string* name = &normalSprite;
    if (!isEnabled_)
        name = &disabledSprite;
    else if (pressed_)
        name = &pressedSprite;
    else if (hovered_)
        name = &hoverSprite;
    const std::string& chosen = name->empty() ? normalSprite : *name;
    if (!chosen.empty()) sprite->SetSpriteName(chosen);
}

// ---- UIToggle ----

TV_DEFINE_COMPONENT(UIToggle)
void UIToggle::Describe(TypeBuilder<UIToggle>& t) {
    t.Property<bool>(
         "value", [](const UIToggle& x) { return x.value(); },
         [](UIToggle& x, const bool& v) { x.SetValue(v); })
        .Field("group", &UIToggle::group)
        .Field("optionCanBeNone", &UIToggle::optionCanBeNone)
        .Field("activeSprite", &UIToggle::activeSprite)
        .Field("onChange", &UIToggle::onChange);
}

// Brings the sprite in line with the starting value, because the value may have been set before
// activeSprite was.
void UIToggle::Awake() {
    if (UIWidget* w = activeSprite.get()) w->SetAlpha(value_ ? 1 : 0);
}

// Values written before the object wakes (scene loading) are the starting state, not changes.
void UIToggle::SetValue(bool v) {
    Apply(v, gameObject() && gameObject()->activeInHierarchy());
}

// The value is stored before the group is handled, so receivers of the others' changes already see
// this toggle ticked. With A ticked, ticking B of the same group notifies A's receivers with false
// first and B's with true afterwards. Unticking does not touch the group, so the recursion goes
// one level deep. notify is passed on, which keeps the whole group silent during loading.
void UIToggle::Apply(bool v, bool notify) {
    if (v == value_) return;
    value_ = v;
    if (UIWidget* w = activeSprite.get()) w->SetAlpha(v ? 1 : 0);
    if (v && group != 0 && gameObject())
        for (UIToggle* other : gameObject()->world().FindObjectsOfType<UIToggle>())
            if (other != this && other->group == group && other->value_) other->Apply(false, notify);
    if (!notify) return;
    CallNotify(onChange, v);
    auto listeners = changeListeners;
    for (auto& l : listeners)
        if (l) l(v);
}

void UIToggle::OnUIClick(const UIPointerEvent&) {
    // A click cannot untick the ticked member of a group unless none is allowed. SetValue has no
    // such rule, so code can still leave a group without a choice.
    if (value_ && group != 0 && !optionCanBeNone) return;
    SetValue(!value_);
}

// ---- UISlider ----

TV_DEFINE_COMPONENT(UISlider)
void UISlider::Describe(TypeBuilder<UISlider>& t) {
    t.Property<float>(
         "value", [](const UISlider& s) { return s.value(); },
         [](UISlider& s, const float& v) { s.SetValue(v); })
        .Field("direction", &UISlider::direction)
        .Field("numberOfSteps", &UISlider::numberOfSteps)
        .Field("foreground", &UISlider::foreground)
        .Field("thumb", &UISlider::thumb)
        .Field("onChange", &UISlider::onChange);
}

void UISlider::SetValue(float v) {
    v = std::isfinite(v) ? Clamp01(v) : 0;
    // Steps include both ends: five steps give 0, 0.25, 0.5, 0.75 and 1, and 0.6 becomes
    // round(2.4) / 4 = 0.5. Snapping before the comparison means a drag within one step notifies
    // nobody.
    if (numberOfSteps > 1) v = std::round(v * (numberOfSteps - 1)) / (numberOfSteps - 1);
    if (v == value_) return;
    value_ = v;
    // The display is updated before the activity test, so a value set on an inactive slider is
    // shown without a notification.
    ShowValue();
    if (!gameObject() || !gameObject()->activeInHierarchy()) return;
    CallNotify(onChange, v);
    auto listeners = changeListeners;
    for (auto& l : listeners)
        if (l) l(v);
}

// Needed because SetValue returns early for an unchanged value: a slider left at its initial 1
// would otherwise not have its foreground and thumb placed.
void UISlider::Start() {
    ShowValue();
}

void UISlider::ShowValue() {
    if (!gameObject()) return;
    if (auto* s = dynamic_cast<UISprite*>(foreground.get())) s->SetFillAmount(value_);
    UIWidget* track = gameObject()->GetComponent<UIWidget>();
    if (Transform* th = thumb.get(); th && track) {
        // The track's local corners go straight into the thumb's local position, so the thumb has
        // to be a direct child of the slider's object. A centred track 200 wide at value 0.25 puts
        // it at x = -100 + 0.25 * 200 = -50; the other axis is kept.
        auto c = track->LocalCorners();
        Vector3 p = th->localPosition();
        if (direction == UISliderDirection::Horizontal)
            p.x = Lerp(c[0].x, c[2].x, value_);
        else
            p.y = Lerp(c[0].y, c[2].y, value_);
        th->SetLocalPosition(p);
    }
}

void UISlider::SetFromScreen(Vector2 screen) {
    UIWidget* track = gameObject()->GetComponent<UIWidget>();
    if (!track) return;
    Vector2 local = track->ScreenToLocal(screen);
    auto c = track->LocalCorners();
    // The inverse of the thumb placement: local x 50 on a centred track 200 wide gives (50 + 100)
    // / 200 = 0.75. The lower bound on the length avoids dividing by zero, and points beyond the
    // ends are clamped by SetValue.
    float f = direction == UISliderDirection::Horizontal
                  ? (local.x - c[0].x) / std::max(1e-3f, c[2].x - c[0].x)
                  : (local.y - c[0].y) / std::max(1e-3f, c[2].y - c[0].y);
    SetValue(f);
}

void UISlider::OnUIPress(bool pressed, const UIPointerEvent& e) {
    if (pressed) SetFromScreen(e.position);
}
void UISlider::OnUIPointerMove(const UIPointerEvent& e) {
    SetFromScreen(e.position);
}

// ---- UIInput ----

TV_DEFINE_COMPONENT(UIInput)
void UIInput::Describe(TypeBuilder<UIInput>& t) {
    t.Field("label", &UIInput::label)
        .Property<std::string>(
            "value", [](const UIInput& i) { return i.value(); },
            [](UIInput& i, const std::string& v) { i.SetValue(v); })
        .Field("maxChars", &UIInput::maxChars)
        .Field("defaultText", &UIInput::defaultText)
        .Field("caret", &UIInput::caret)
        .Field("isPassword", &UIInput::isPassword)
        .Field("submitOnReturn", &UIInput::submitOnReturn)
        .Field("deselectOnSubmit", &UIInput::deselectOnSubmit)
        .Field("onSubmit", &UIInput::onSubmit)
        .Method("Submit", &UIInput::Submit);
}

UILabel* UIInput::Label() {
    if (!label && gameObject()) label = gameObject()->GetComponentInChildren<UILabel>(true);
    return label.get();
}

void UIInput::Awake() {
    // Text already in the label becomes the default text. This must come before ShowText, which
    // overwrites the label.
    if (UILabel* l = Label(); l && defaultText.empty() && value_.empty()) defaultText = l->text();
    ShowText();
}

void UIInput::SetValue(std::string v) {
    if (maxChars > 0) v = TruncateCodePoints(v, static_cast<size_t>(maxChars));
    value_ = std::move(v);
    ShowText();
}

void UIInput::ShowText() {
    UILabel* l = Label();
    if (!l) return;
    // An empty field shows its default text until it is selected; then the caret stands alone. The
    // default text is not masked in a password field.
    if (value_.empty() && !selected_) {
        l->SetText(defaultText);
        return;
    }
    std::string shown = isPassword ? std::string(CodePointCount(value_), '*') : value_;
    l->SetText(selected_ ? shown + caret : shown);
}

// Does not touch selected_ itself: the event system holds the selection, and OnUISelect records
// the result. Deselecting does nothing when another object is selected, so it cannot take the
// selection from a different field.
void UIInput::SetSelected(bool s) {
    if (!gameObject()) return;
    UIEventSystem& es = UIEventSystem::Of(gameObject()->world().device());
    if (s)
        es.Select(gameObject());
    else if (es.selectedObject() == gameObject())
        es.Select(nullptr);
}

void UIInput::OnUISelect(bool s) {
    if (s == selected_) return;
    selected_ = s;
    Input& in = Input::Of(gameObject()->world().device());
    if (s && in.isPhone()) {
        in.keyboard().Open(value_, PhoneKeyboard::Type::Default, !isPassword, false, isPassword);
        // While this flag is set, Update copies the text from the phone keyboard and OnUIInput
        // ignores typed text, so nothing is entered twice.
        keyboardOpen_ = true;
    } else if (!s && keyboardOpen_) {
        in.keyboard().Close();
        keyboardOpen_ = false;
    } else if (!in.isPhone()) {
        // Composed text (desktop input methods) is placed at the label's top left.
        in.imeCompositionOn = s;
        if (UILabel* l = Label(); l && s) in.compositionCursorPos = l->ScreenCorners()[1];
    }
    ShowText();
}

void UIInput::OnDisable() {
    SetSelected(false);
}

void UIInput::Update() {
    if (!selected_ || !keyboardOpen_) return;
    PhoneKeyboard& kb = Input::Of(gameObject()->world().device()).keyboard();
    std::string text = kb.text();
    if (maxChars > 0 && CodePointCount(text) > static_cast<size_t>(maxChars)) {
        text = TruncateCodePoints(text, static_cast<size_t>(maxChars));
        // The shortened text is written back, so the keyboard and the field hold the same text.
        kb.SetText(text);
    }
    // The text is taken over before the end is handled, so Submit sends the last edit. Cancelling
    // is tested first and so wins over done, leaving the field without submitting.
    if (text != value_) SetValue(text);
    if (kb.wasCanceled())
        SetSelected(false);
    else if (kb.done())
        Submit();
}

void UIInput::OnUIInput(const std::string& typed) {
    if (selected_ && !keyboardOpen_) Type(typed);
}

void UIInput::Type(const std::string& utf8) {
    for (const std::string& cp : SplitCodePoints(utf8)) {
        if (cp == "\n" || cp == "\r") {
            if (submitOnReturn) {
                Submit();
                // When submitting deselected the field, the rest of the typed text is dropped
                // instead of going into a field that has been left.
                if (!selected_) return;
            } else if (maxChars <= 0 || CodePointCount(value_) < static_cast<size_t>(maxChars)) {
                value_ += "\n";
            }
            continue;
        }
        // Handled before the length test, so erasing works in a full field. With maxChars 3 and
        // "abc", typing "d\be" drops the "d", erases the "c" and ends with "abe".
        if (cp == "\b") {
            PopCodePoint(value_);
            continue;
        }
        if (cp.size() == 1 && static_cast<unsigned char>(cp[0]) < 32) continue;
        if (maxChars > 0 && CodePointCount(value_) >= static_cast<size_t>(maxChars)) continue;
        std::string accepted = validator ? validator(value_, cp) : cp;
        value_ += accepted;
    }
    ShowText();
}

void UIInput::Submit() {
    // Works on a copy, so a receiver may clear or change the value and those after it still get
    // the submitted text. Deselection comes last, after all receivers have run. The value itself
    // is not cleared here.
    std::string text = value_;
    CallNotify(onSubmit, text);
    auto listeners = submitListeners;
    for (auto& l : listeners)
        if (l) l(text);
    if (deselectOnSubmit) SetSelected(false);
}

}  // namespace tv
