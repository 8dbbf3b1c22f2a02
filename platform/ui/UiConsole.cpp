/*
 * Registers the toolkit's component types, lists UI objects as text and adds console commands that
 * drive the UI. DescribeUi walks the object tree and writes a line for each object with a toolkit
 * component; the ui command prints those lines. The tap, touch, key and axis commands go through
 * the event system or the injected input, while type works directly on a text input. Commands
 * check their arguments first and return a failure with a message before changing anything. Only
 * tap steps frames itself; injected touches and keys wait for the next one.
 */
#include <fmt/format.h>

#include "platform/core/Console.h"
#include "platform/core/Text.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/ui/Ui.h"

namespace tv {

// A new toolkit component type needs a line here as well as its own definition.
void RegisterUiComponents() {
    RegisterComponent<UIRoot>();
    RegisterComponent<UIPanel>();
    RegisterComponent<UIWidget>();
    RegisterComponent<UILabel>();
    RegisterComponent<UISprite>();
    RegisterComponent<UITexture>();
    RegisterComponent<UIButton>();
    RegisterComponent<UIImageButton>();
    RegisterComponent<UIToggle>();
    RegisterComponent<UISlider>();
    RegisterComponent<UIInput>();
    RegisterComponent<UIGrid>();
    RegisterComponent<UITable>();
    RegisterComponent<UIDragMover>();
    RegisterComponent<UIScrollView>();
    RegisterComponent<UIDraggableCamera>();
    RegisterComponent<UIDragScrollView>();
    RegisterComponent<UIDragCamera>();
    RegisterComponent<UIJoystick>();
    RegisterComponent<UITweener>();
    RegisterComponent<TweenAlpha>();
    RegisterComponent<TweenPosition>();
    RegisterComponent<TweenScale>();
}

namespace {

// Goes by the registered type name, so any component whose name starts with "UI" or "Tween" is
// listed, whichever module defines it.
bool IsToolkitType(const Component& c) {
    return StartsWith(c.Type().name, "UI") || StartsWith(c.Type().name, "Tween");
}

// Builds the path from the leaf upwards by putting each parent's name in front: C under B under A
// gives "A/B/C".
std::string PathOf(const GameObject* go) {
    std::string p = go->name();
    for (const Transform* t = go->transform()->parent(); t; t = t->parent())
        p = t->gameObject()->name() + "/" + p;
    return p;
}

// Writes an object before its children, so the output follows the tree from the top down. Children
// are visited even when the object itself has no toolkit component and gets no line.
void Describe(GameObject* go, std::vector<std::string>& out) {
    std::string types, text;
    bool enabled = true, any = false;
    for (const auto& c : go->components()) {
        if (!IsToolkitType(*c)) continue;
        any = true;
        types += (types.empty() ? "" : ",") + c->Type().name;
        // The first widget with a non-empty text supplies it; later widgets only fill in while it
        // is still empty.
        if (auto* w = dynamic_cast<UIWidget*>(c.get()); w && text.empty()) text = w->DebugText();
        // An input's value replaces text found so far, even when the value is empty.
        if (auto* in = dynamic_cast<UIInput*>(c.get())) text = in->value();
        // The flag is combined over the components: one disabled button or one switched-off
        // non-tween component makes the whole line read enabled=0.
        if (auto* b = dynamic_cast<UIButton*>(c.get())) enabled = enabled && b->isEnabled();
        // A finished tween switches itself off; that says nothing about the widget.
        if (!StartsWith(c->Type().name, "Tween")) enabled = enabled && c->enabled();
    }
    if (any)
        out.push_back(fmt::format("{} [{}] \"{}\" enabled={} active={}", PathOf(go), types, text,
                                  enabled ? 1 : 0, go->activeInHierarchy() ? 1 : 0));
    for (Transform* c : go->transform()->children()) Describe(c->gameObject(), out);
}

// Unknown words become an error that the touch command passes on, so no event is injected for
// them.
Result<TouchPhase> PhaseOf(const std::string& s) {
    if (s == "down") return TouchPhase::Began;
    if (s == "move") return TouchPhase::Moved;
    if (s == "up") return TouchPhase::Ended;
    if (s == "cancel") return TouchPhase::Canceled;
    return Fail("touch takes down, move, up or cancel, not '" + s + "'");
}

}  // namespace

std::vector<std::string> DescribeUi(Device& device, GameObject* root) {
    std::vector<std::string> out;
    if (root)
        Describe(root, out);
    else
        for (GameObject* r : device.world().Roots()) Describe(r, out);
    return out;
}

void RegisterUiConsoleCommands() {
    Console::RegisterCommand(
        "tap",
        [](Console& c, const std::vector<std::string>& a) -> Result<void> {
            // a[0] is the command's own name, so arguments start at a[1] and the expected sizes
            // count one more than the arguments.
            if (a.size() != 2) return Fail("usage: tap UIPATH");
            GameObject* go = c.FindObject(a[1]);
            if (!go) return Fail("no object '" + a[1] + "'");
            // Tap must succeed before any frame is run; a failed tap leaves the game where it was.
            if (!UIEventSystem::Of(c.device()).Tap(go)) return Fail("'" + a[1] + "' has no visible widget");
            // The press frame and the release frame.
            c.device().StepFrames(2);
            return {};
        },
        "tap UIPATH: press and release on the widget's centre (runs two frames)");
    Console::RegisterCommand(
        "touch",
        [](Console& c, const std::vector<std::string>& a) -> Result<void> {
            if (a.size() != 5) return Fail("usage: touch down|move|up ID X Y");
            auto phase = PhaseOf(a[1]);
            if (!phase) return Fail(phase.error());
            auto id = ParseInt32(a[2]);
            auto x = ParseFloat(a[3]), y = ParseFloat(a[4]);
            // All three parses are checked together before any is dereferenced below.
            if (!id || !x || !y) return Fail("touch: ID is an integer, X and Y are numbers");
            Input::Of(c.device()).InjectTouch(*id, *phase, {*x, *y});
            return {};
        },
        "touch down|move|up ID X Y: a finger event in screen pixels (origin bottom left), seen next frame");
    Console::RegisterCommand(
        "key",
        [](Console& c, const std::vector<std::string>& a) -> Result<void> {
            // Extra words are accepted because the name is taken with Rest(2), not from a[2]
            // alone.
            if (a.size() < 3 || (a[1] != "down" && a[1] != "up")) return Fail("usage: key down|up NAME");
            Input::Of(c.device()).InjectKey(c.Rest(2), a[1] == "down");
            return {};
        },
        "key down|up NAME: a key event, seen next frame");
    Console::RegisterCommand(
        "axis",
        [](Console& c, const std::vector<std::string>& a) -> Result<void> {
            if (a.size() < 3) return Fail("usage: axis NAME VALUE");
            // The value is the last word and everything between it and the command is the name, so
            // names may hold spaces: "axis Mouse X 0.5" sets "Mouse X" to 0.5.
            auto v = ParseFloat(a.back());
            if (!v) return Fail("axis: '" + a.back() + "' is not a number");
            std::string name;
            for (size_t i = 1; i + 1 < a.size(); ++i) name += (i > 1 ? " " : "") + a[i];
            Input::Of(c.device()).SetAxis(name, *v);
            return {};
        },
        "axis NAME VALUE: holds a value on a named axis until set again (0 clears)");
    Console::RegisterCommand(
        "type",
        [](Console& c, const std::vector<std::string>& a) -> Result<void> {
            if (a.size() < 2) return Fail("usage: type UIPATH TEXT");
            GameObject* go = c.FindObject(a[1]);
            if (!go) return Fail("no object '" + a[1] + "'");
            UIInput* in = go->GetComponent<UIInput>();
            // An input on the object itself is preferred; otherwise one below it is used, so the
            // path may name a container.
            if (!in) in = go->GetComponentInChildren<UIInput>();
            if (!in || !in->isActiveAndEnabled()) return Fail("'" + a[1] + "' has no active text input");
            std::string text = a.size() > 2 ? c.Rest(2) : std::string();
            // Strips one pair of surrounding quotes. The size check keeps a lone quote character
            // as text, while two quotes alone give an empty string.
            if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
                text = text.substr(1, text.size() - 2);
            // The input is focused before typing, and the submit comes last so that it acts on the
            // typed text. With no TEXT, an empty string is typed and still submitted.
            in->SetSelected(true);
            in->Type(text);
            in->Submit();
            return {};
        },
        "type UIPATH TEXT: focus the text input, type the text and submit it");
    Console::RegisterCommand(
        "ui",
        [](Console& c, const std::vector<std::string>& a) -> Result<void> {
            // Stays null without a PATH, which makes DescribeUi start from every root; a PATH that
            // is not found fails instead of listing everything.
            GameObject* root = nullptr;
            if (a.size() > 1) {
                root = c.FindObject(a[1]);
                if (!root) return Fail("no object '" + a[1] + "'");
            }
            for (const std::string& line : DescribeUi(c.device(), root)) c.Print(line);
            return {};
        },
        "ui [PATH]: the widgets below PATH with their text, enabled and active flags");
}

}  // namespace tv
