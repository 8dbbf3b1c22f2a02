/*
 * Drives a device through text commands that load scenes, advance frames, read, write and check
 * fields, call methods and edit prefs. Execute splits a line into words, looks for a built-in
 * first and a registered command second, and passes on the handler's Result. Field commands go
 * through Resolve, which turns PATH:Component.field into an object, a component and a field
 * description. The current line and its word offsets stay in the Console, so handlers can take raw
 * text with Rest until the next Execute replaces them. RunScript feeds lines in until quit or the
 * first failure.
 */
#include "platform/core/Console.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <map>
#include <mutex>
#include <ostream>

#include "platform/core/Device.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"

namespace tv {

namespace {

// Strings come out without quotes, and an array of numbers such as [1,2,3] as "(1, 2, 3)", the
// form ParseValueText reads back. An empty array or a mixed one stays JSON.
std::string JsonText(const json& j) {
    if (j.is_string()) return j.get<std::string>();
    if (j.is_boolean()) return j.get<bool>() ? "true" : "false";
    if (j.is_null()) return "null";
    if (j.is_number_float()) return FormatDouble(j.get<double>());
    if (j.is_array() && !j.empty() && std::all_of(j.begin(), j.end(), [](const json& e) { return e.is_number(); })) {
        // Vectors, quaternions and colours read as "(x, y, z)".
        std::string s = "(";
        for (size_t i = 0; i < j.size(); ++i) s += (i ? ", " : "") + JsonText(j[i]);
        return s + ")";
    }
    return j.dump();
}

// Console texts for vectors may be written "(1, 2, 3)".
json ParseValueText(const std::string& text) {
    std::string t(Trim(text));
    // Swapping the outer brackets turns "(1, 2, 3)" into "[1, 2, 3]", which the JSON parser
    // accepts.
    if (t.size() >= 2 && t.front() == '(' && t.back() == ')') {
        t.front() = '[';
        t.back() = ']';
    }
    // With exceptions turned off, bad text gives a discarded value, and callers must test for that
    // before using it.
    json j = json::parse(t, nullptr, false);
    return j;
}

// The tolerance scales with the first argument but never falls below 1e-4: 0.1 is allowed at 1000,
// 0.0001 at 0.5. Callers pass the actual value first.
bool NumbersClose(double a, double b) { return std::fabs(a - b) <= 1e-4 * std::max(1.0, std::fabs(a)); }

// Arrays must agree in length and in each element. Objects need only contain the expected keys, so
// extra keys in the actual value do not fail the match.
bool JsonMatches(const json& actual, const json& expected) {
    if (actual.is_number() && expected.is_number()) return NumbersClose(actual.get<double>(), expected.get<double>());
    if (actual.is_array() && expected.is_array()) {
        if (actual.size() != expected.size()) return false;
        for (size_t i = 0; i < actual.size(); ++i)
            if (!JsonMatches(actual[i], expected[i])) return false;
        return true;
    }
    if (actual.is_object() && expected.is_object()) {
        for (auto it = expected.begin(); it != expected.end(); ++it)
            if (!actual.contains(it.key()) || !JsonMatches(actual[it.key()], it.value())) return false;
        return true;
    }
    return actual == expected;
}

// The actual value's type decides how the text is read: against a string field "1" is compared as
// text, against a number as 1 within the tolerance. Text that cannot be read as that type is a
// mismatch, not an error.
bool ValueMatches(const json& actual, const std::string& expected) {
    if (actual.is_string()) return actual.get<std::string>() == expected;
    if (actual.is_boolean()) {
        auto b = ParseBool(expected);
        return b && *b == actual.get<bool>();
    }
    if (actual.is_number()) {
        auto d = ParseDouble(expected);
        return d && NumbersClose(actual.get<double>(), *d);
    }
    if (actual.is_null()) return expected == "null" || expected == "none";
    json e = ParseValueText(expected);
    return !e.is_discarded() && JsonMatches(actual, e);
}

struct FieldPath {
    std::string object, component, field;
};

// Splits at the last colon and then at the first dot after it, so an object path may contain
// colons and dots. "A/B:Light.color.r" gives object "A/B", component "Light" and field "color.r".
Result<FieldPath> ParseFieldPath(const std::string& s) {
    auto colon = s.rfind(':');
    if (colon == std::string::npos) return Fail("expected PATH:Component.field, got '" + s + "'");
    FieldPath p;
    p.object = s.substr(0, colon);
    std::string rest = s.substr(colon + 1);
    auto dot = rest.find('.');
    if (dot == std::string::npos) return Fail("expected PATH:Component.field, got '" + s + "'");
    p.component = rest.substr(0, dot);
    p.field = rest.substr(dot + 1);
    return p;
}

// Transform and object properties have no component of their own in the registry.
Result<json> GetBuiltin(GameObject* go, const FieldPath& p) {
    Transform* t = go->transform();
    if (p.component == "Transform") {
        if (p.field == "position") return FieldTraits<Vector3>::ToJson(t->position());
        if (p.field == "localPosition") return FieldTraits<Vector3>::ToJson(t->localPosition());
        if (p.field == "rotation") return FieldTraits<Quaternion>::ToJson(t->rotation());
        if (p.field == "localRotation") return FieldTraits<Quaternion>::ToJson(t->localRotation());
        if (p.field == "eulerAngles") return FieldTraits<Vector3>::ToJson(t->eulerAngles());
        if (p.field == "localEulerAngles") return FieldTraits<Vector3>::ToJson(t->localEulerAngles());
        if (p.field == "localScale") return FieldTraits<Vector3>::ToJson(t->localScale());
        if (p.field == "childCount") return json(t->childCount());
    } else if (p.component == "GameObject") {
        if (p.field == "name") return json(go->name());
        if (p.field == "tag") return json(go->tag());
        if (p.field == "layer") return json(go->layer());
        if (p.field == "active" || p.field == "activeSelf") return json(go->activeSelf());
        if (p.field == "activeInHierarchy") return json(go->activeInHierarchy());
    }
    return Fail("no field '" + p.field + "' on " + p.component + " of '" + p.object + "'");
}

Result<void> SetBuiltin(GameObject* go, const FieldPath& p, const json& v, LoadContext& ctx) {
    Transform* t = go->transform();
    if (p.component == "Transform") {
        // Rotations are read as quaternions and come first, because the code below reads whatever
        // else is set on Transform as a Vector3.
        if (p.field == "localRotation" || p.field == "rotation") {
            Quaternion q;
            auto r = FieldTraits<Quaternion>::FromJson(q, v, ctx);
            if (!r) return r;
            p.field == "rotation" ? t->SetRotation(q) : t->SetLocalRotation(q);
            return {};
        }
        Vector3 x;
        // The value is converted into a local before a setter runs, so a bad value leaves the
        // transform unchanged. The field name is checked after the conversion, so for an unknown
        // field a bad value is reported first.
        auto r = FieldTraits<Vector3>::FromJson(x, v, ctx);
        if (!r) return r;
        if (p.field == "position") t->SetPosition(x);
        else if (p.field == "localPosition") t->SetLocalPosition(x);
        else if (p.field == "eulerAngles") t->SetEulerAngles(x);
        else if (p.field == "localEulerAngles") t->SetLocalEulerAngles(x);
        else if (p.field == "localScale") t->SetLocalScale(x);
        else return Fail("no field '" + p.field + "' on Transform of '" + p.object + "'");
        return {};
    }
    if (p.component == "GameObject") {
        // The comma runs the setter and then returns success. A value of the wrong JSON type
        // matches none of these lines and falls through to the failure at the end.
        if (p.field == "active" && v.is_boolean()) return go->SetActive(v.get<bool>()), Result<void>{};
        if (p.field == "name" && v.is_string()) return go->SetName(v.get<std::string>()), Result<void>{};
        if (p.field == "tag" && v.is_string()) return go->SetTag(v.get<std::string>()), Result<void>{};
        if (p.field == "layer" && v.is_number_integer()) {
            int32_t layer = 0;
            // A failed conversion to int32 and a layer outside 0 to 31 share one message, and
            // SetLayer runs only when both checks pass.
            if (auto r = FieldTraits<int32_t>::FromJson(layer, v, ctx); !r || layer < 0 || layer > 31)
                return Fail(p.object + ":GameObject.layer: " + v.dump() + " is out of range 0 to 31");
            return go->SetLayer(layer), Result<void>{};
        }
    }
    return Fail("cannot set '" + p.field + "' on " + p.component + " of '" + p.object + "'");
}

// The null pointers carry meaning: without a component the path names a Transform or GameObject
// property, and with a component but no field it names the `enabled` flag. The pointers are
// borrowed, so a Target should not outlive the command that resolved it.
struct Target {
    GameObject* go = nullptr;
    Component* component = nullptr;
    const FieldInfo* field = nullptr;
    FieldPath path;
};

// Each step fails with its own message, so a script tells a missing object from a missing
// component or field. Built-in property names are not checked here but in GetBuiltin and
// SetBuiltin.
Result<Target> Resolve(Console& c, const std::string& fieldPath) {
    auto p = ParseFieldPath(fieldPath);
    if (!p) return Fail(p.error());
    Target t;
    t.path = *p;
    t.go = c.FindObject(p->object);
    if (!t.go) return Fail("no object '" + p->object + "'");
    if (p->component == "Transform" || p->component == "GameObject") return t;
    t.component = t.go->GetComponent(p->component);
    if (!t.component) return Fail("object '" + p->object + "' has no component '" + p->component + "'");
    // Handled before the lookup in the type's fields, so "enabled" means the component's own flag
    // whatever fields the type describes.
    if (p->field == "enabled") return t;
    t.field = t.component->Type().FindField(p->field);
    if (!t.field) return Fail("component " + p->component + " of '" + p->object + "' has no field '" + p->field + "'");
    return t;
}

Result<json> ReadField(Console& c, const std::string& fieldPath) {
    auto t = Resolve(c, fieldPath);
    if (!t) return Fail(t.error());
    if (!t->component) return GetBuiltin(t->go, t->path);
    if (!t->field) return json(t->component->enabled());
    return t->field->get(*t->component);
}

// A text value for a field: JSON where it parses, otherwise the bare text (for text fields).
json ValueFor(const std::string& text, const std::string& typeName) {
    if (typeName == "string") {
        // Only a quoted JSON string is decoded, so 123 written to a text field stays the text
        // "123". Rest keeps the outer quotes when more quotes lie inside, and this parse then
        // resolves the escapes: "say \"hi\"" becomes say "hi".
        json j = json::parse(text, nullptr, false);
        return (!j.is_discarded() && j.is_string()) ? j : json(text);
    }
    json j = ParseValueText(text);
    if (j.is_discarded()) {
        // Reached only by text that is not JSON; true and false have already parsed above. What
        // ParseBool does not take either is passed on as a string for the field's setter to accept
        // or refuse.
        if (auto b = ParseBool(text)) return *b;
        return json(text);
    }
    return j;
}

// Prints an object before its children and indents two spaces a level, so a grandchild of the
// starting object gets four.
void PrintTree(Console& c, GameObject* go, int depth) {
    std::string line(static_cast<size_t>(depth) * 2, ' ');
    line += go->name();
    std::string comps;
    for (auto& comp : go->components()) comps += (comps.empty() ? "" : ", ") + comp->Type().name;
    if (!comps.empty()) line += " [" + comps + "]";
    if (!go->activeSelf()) line += " (inactive)";
    c.Print(line);
    for (Transform* ch : go->transform()->children()) PrintTree(c, ch->gameObject(), depth + 1);
}

// Largest counts the console and the command line take: far past any test, short of a hang.
constexpr int64_t kMaxFrames = 100'000'000;
constexpr double kMaxSeconds = 1'000'000;

Result<int64_t> FrameCount(const std::string& text, const char* what) {
    auto v = ParseInt64(text);
    if (!v || *v < 0 || *v > kMaxFrames)
        return Fail(std::string(what) + ": expected a frame count from 0 to " + std::to_string(kMaxFrames) + ", got '" +
                    text + "'");
    return *v;
}

Result<double> SecondCount(const std::string& text, const char* what) {
    auto v = ParseDouble(text);
    // NaN compares false with both bounds, so it needs the isfinite test to be refused.
    if (!v || !std::isfinite(*v) || *v < 0 || *v > kMaxSeconds)
        return Fail(std::string(what) + ": expected seconds from 0 to " + std::to_string(int64_t(kMaxSeconds)) + ", got '" +
                    text + "'");
    return *v;
}

using Args = std::vector<std::string>;

// A non-negative integer is taken as a build index and not tried as a name. Other text, "-1"
// included, goes to the scene manager as a name. Reading a[1] relies on Execute having checked the
// word count first, as the other handlers do.
Result<void> Load(Console& c, const Args& a) {
    Device& d = c.device();
    if (auto n = ParseInt32(a[1]); n && *n >= 0) {
        const auto& names = d.scenes().sceneNames();
        if (static_cast<size_t>(*n) >= names.size()) return Fail("no scene with index " + a[1]);
        return d.scenes().LoadSceneNow(names[static_cast<size_t>(*n)]);
    }
    return d.scenes().LoadSceneNow(a[1]);
}

Result<void> Step(Console& c, const Args& a) {
    int64_t n = 1;
    if (a.size() > 1) {
        auto v = FrameCount(a[1], "step");
        if (!v) return Fail(v.error());
        n = *v;
    }
    c.device().StepFrames(n);
    return {};
}

Result<void> Run(Console& c, const Args& a) {
    auto s = SecondCount(a[1], "run");
    if (!s) return Fail(s.error());
    c.device().RunSeconds(*s);
    return {};
}

Result<void> Get(Console& c, const Args& a) {
    auto v = ReadField(c, a[1]);
    if (!v) return Fail(v.error());
    c.Print(JsonText(*v));
    return {};
}

Result<void> Set(Console& c, const Args& a) {
    auto t = Resolve(c, a[1]);
    if (!t) return Fail(t.error());
    // The raw rest of the line is used because a value may contain spaces: "(1, 2, 3)" would be
    // three separate words in `a`.
    std::string text = c.Rest(2);
    LiveLoadContext ctx(c.device());
    // Built-in properties have no type name to pass, so the text is tried as JSON, then as a
    // boolean, and otherwise kept as text.
    if (!t->component) return SetBuiltin(t->go, t->path, ValueFor(text, ""), ctx);
    if (!t->field) {
        auto b = ParseBool(text);
        if (!b) return Fail("enabled takes true or false");
        t->component->SetEnabled(*b);
        return {};
    }
    auto r = t->field->set(*t->component, ValueFor(text, t->field->typeName), ctx);
    if (!r) return Fail(a[1] + ": " + r.error());
    return {};
}

// A mismatch is returned as a failure that names the wanted and the actual value, which also makes
// RunScript stop at that line.
Result<void> Expect(Console& c, const Args& a) {
    auto v = ReadField(c, a[1]);
    if (!v) return Fail(v.error());
    std::string want = c.Rest(2);
    if (!ValueMatches(*v, want)) return Fail("expected " + a[1] + " to be " + want + ", but it is " + JsonText(*v));
    return {};
}

Result<void> Call(Console& c, const Args& a) {
    GameObject* go = c.FindObject(a[1]);
    if (!go) return Fail("no object '" + a[1] + "'");
    const MethodInfo* m = nullptr;
    // The first component that has the method settles which kind of argument is expected, even if
    // later components share the name.
    for (auto& comp : go->components())
        if ((m = comp->Type().FindMethod(a[2]))) break;
    if (!m) return Fail("no component of '" + a[1] + "' has a method '" + a[2] + "'");
    Value arg;
    if (a.size() > 3) {
        // The usage table cannot know whether a method wants an argument, so both cases are
        // checked here, before anything is called.
        if (m->arg == ArgKind::None) return Fail("method '" + a[2] + "' takes no argument");
        auto v = ParseArg(c.Rest(3), m->arg);
        if (!v) return Fail("method '" + a[2] + "' takes " + ArgKindName(m->arg) + ", not '" + c.Rest(3) + "'");
        arg = *v;
    } else if (m->arg != ArgKind::None) {
        return Fail("method '" + a[2] + "' takes " + std::string(ArgKindName(m->arg)));
    }
    if (go->activeInHierarchy()) {
        go->SendMessage(a[2], arg);
    } else {
        // For an inactive object the components are called directly instead of through
        // SendMessage. The results are ignored, since CallMethod also returns false for components
        // that lack the method.
        for (auto& comp : go->components()) comp->CallMethod(a[2], arg);
    }
    return {};
}

Result<void> Find(Console& c, const Args& a) {
    GameObject* go = c.FindObject(a[1]);
    if (!go) return Fail("no object '" + a[1] + "'");
    std::string path = go->name();
    // Climbs from the object to its root and puts each parent's name in front, giving a path such
    // as "Root/Arm/Hand".
    for (Transform* t = go->transform()->parent(); t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
    c.Print(path);
    return {};
}

Result<void> Tree(Console& c, const Args& a) {
    if (a.size() > 1) {
        GameObject* go = c.FindObject(a[1]);
        if (!go) return Fail("no object '" + a[1] + "'");
        PrintTree(c, go, 0);
    } else {
        for (GameObject* r : c.device().world().Roots()) PrintTree(c, r, 0);
    }
    return {};
}

// prefs get-* KEY DEFAULT and set-* KEY VALUE: args are {"prefs", sub, key, value}.
Result<void> PrefsInt(Console& c, const Args& a) {
    std::string value = c.Rest(3);
    // The same word is the value for set-int and the default for get-int, so a default that is not
    // an integer fails even when the key is stored.
    auto v = ParseInt32(value);
    if (!v) return Fail("prefs " + a[1] + ": expected an integer from -2147483648 to 2147483647, got '" + value + "'");
    if (a[1] == "set-int") return c.device().prefs().SetInt(a[2], *v);
    c.Print(std::to_string(c.device().prefs().GetInt(a[2], *v)));
    return {};
}

// Serves both get-float and set-float, told apart by a[1], as PrefsInt does for integers.
Result<void> PrefsFloat(Console& c, const Args& a) {
    std::string value = c.Rest(3);
    auto v = ParseFloat(value);
    if (!v) return Fail("prefs " + a[1] + ": expected a number, got '" + value + "'");
    if (a[1] == "set-float") return c.device().prefs().SetFloat(a[2], *v);
    c.Print(FormatFloat(c.device().prefs().GetFloat(a[2], *v)));
    return {};
}

// Takes the rest of the line, so a stored text or a default may hold spaces without quotes.
Result<void> PrefsString(Console& c, const Args& a) {
    if (a[1] == "set-string") return c.device().prefs().SetString(a[2], c.Rest(3));
    c.Print(c.device().prefs().GetString(a[2], c.Rest(3)));
    return {};
}

Result<void> LogLines(Console& c, const Args& a) {
    size_t n = 20;
    if (a.size() > 1) {
        auto v = ParseInt32(a[1]);
        if (!v || *v < 0) return Fail("log: expected a line count, got '" + a[1] + "'");
        n = static_cast<size_t>(*v);
    }
    for (auto& l : c.device().log().Last(n)) c.Print(std::string("[") + LogLevelName(l.level) + "] " + l.text);
    return {};
}

Result<void> ExpectLog(Console& c, const Args&) {
    std::string text = c.Rest(1);
    if (!c.device().log().Contains(text)) return Fail("no log line '" + text + "'");
    return {};
}

// Declared ahead because the table below points to it, while its body reads that table and the
// registered commands.
Result<void> Help(Console& c, const Args& a);

// The built-in commands. The usage says how many words each takes: words in capitals are
// arguments, "[X]" is optional, "X..." takes the rest of the line; the leading lower-case words
// are the command's name. Help prints the same table.
struct Builtin {
    const char* usage;
    const char* help;
    // A plain function pointer, so a lambda in the table must not capture anything.
    Result<void> (*run)(Console&, const Args&);
};

// Help prints the rows in this order. The usage texts are parsed by ShapeOf, so rewording one
// changes which lines are accepted. The null handler of "quit" is not called, because Execute
// deals with that word before it searches the table.
constexpr Builtin kBuiltins[] = {
    {"load SCENE", "loads a scene by name or build index, at once", Load},
    {"step [FRAMES]", "advances the device by FRAMES frames (1)", Step},
    {"run SECONDS", "advances the device by SECONDS of game time", Run},
    {"get PATH:Component.field", "prints a field's value", Get},
    {"set PATH:Component.field VALUE...", "writes a field; vectors as (1, 2, 3)", Set},
    {"expect PATH:Component.field VALUE...", "fails unless the field reads VALUE", Expect},
    {"call PATH Method [ARGUMENT...]", "calls a method by name on the object's components", Call},
    {"find PATH", "prints where an object is", Find},
    {"tree [PATH]", "prints the hierarchy with components", Tree},
    {"prefs get-int KEY DEFAULT", "prints a stored integer", PrefsInt},
    {"prefs get-float KEY DEFAULT", "prints a stored number", PrefsFloat},
    {"prefs get-string KEY DEFAULT...", "prints a stored text", PrefsString},
    {"prefs set-int KEY VALUE", "stores an integer", PrefsInt},
    {"prefs set-float KEY VALUE", "stores a number", PrefsFloat},
    {"prefs set-string KEY VALUE...", "stores a text", PrefsString},
    {"prefs has KEY", "prints whether a setting is stored",
     [](Console& c, const Args& a) { return c.Print(c.device().prefs().HasKey(a[2]) ? "true" : "false"), Result<void>{}; }},
    {"prefs delete KEY", "deletes a stored setting", [](Console& c, const Args& a) { return c.device().prefs().DeleteKey(a[2]); }},
    {"prefs clear", "deletes every stored setting", [](Console& c, const Args&) { return c.device().prefs().DeleteAll(); }},
    {"prefs flush", "writes the settings' log into the main file",
     [](Console& c, const Args&) { return c.device().prefs().Flush(), Result<void>{}; }},
    {"log [N]", "prints the last N log lines (20)", LogLines},
    {"expect-log TEXT...", "fails unless a log line equals TEXT", ExpectLog},
    {"echo [TEXT...]", "prints TEXT", [](Console& c, const Args&) { return c.Print(c.Rest(1)), Result<void>{}; }},
    {"help [COMMAND]", "lists the commands, or those named COMMAND", Help},
    {"quit", "ends the script", nullptr},
};

// The argument rule read from a usage text: the name's words, how many arguments are needed or
// allowed, and whether the last one may run on.
struct Shape {
    std::vector<std::string> name;
    size_t required = 0, optional = 0;
    bool rest = false;
};

// "prefs set-string KEY VALUE..." gives the name {prefs, set-string}, 2 required and rest set;
// "step [FRAMES]" gives the name {step} and 1 optional.
Shape ShapeOf(std::string_view usage) {
    Shape s;
    for (const auto& w : Split(usage, ' ')) {
        // Once an argument has been seen, later words no longer count as part of the name,
        // whatever their case.
        bool word = s.required + s.optional == 0 && !s.rest &&
                    std::all_of(w.begin(), w.end(), [](char ch) { return (ch >= 'a' && ch <= 'z') || ch == '-'; });
        if (word) s.name.emplace_back(w);
        else if (w.ends_with("...") || w.ends_with("...]")) s.rest = true, ++(w.front() == '[' ? s.optional : s.required);
        else if (w.front() == '[') ++s.optional;
        else ++s.required;
    }
    return s;
}

// The built-in whose name the line starts with, longest name first.
const Builtin* FindBuiltin(const Args& a, Shape* shape) {
    const Builtin* best = nullptr;
    for (const Builtin& b : kBuiltins) {
        Shape s = ShapeOf(b.usage);
        // The size test comes first because std::equal reads as many words from `a` as the name
        // has.
        if (s.name.size() > a.size() || !std::equal(s.name.begin(), s.name.end(), a.begin())) continue;
        // `shape` is written only together with `best`, so it describes the returned row and is
        // left alone when null is returned.
        if (!best || s.name.size() > shape->name.size()) best = &b, *shape = s;
    }
    return best;
}

std::string Plural(size_t n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

// "prefs set-int volume" has 3 words, 2 of them the name, so 1 is given where 2 are required and
// the line fails with "expected 2 arguments, got 1". The subtraction cannot wrap, since
// FindBuiltin matches only lines at least as long as the name.
Result<void> CheckCount(const Shape& s, const Args& a, const char* usage) {
    size_t given = a.size() - s.name.size();
    if (given >= s.required && (s.rest || given <= s.required + s.optional)) return {};
    std::string wanted = s.optional == 0 && !s.rest ? Plural(s.required, "argument")
                         : s.rest                   ? "at least " + Plural(s.required, "argument")
                         : s.required == 0          ? "at most " + Plural(s.optional, "argument")
                                           : std::to_string(s.required) + " to " +
                                                        Plural(s.required + s.optional, "argument");
    return Fail("usage: " + std::string(usage) + " (expected " + wanted + ", got " + std::to_string(given) + ")");
}

}  // namespace

// Belongs to Console, so it cannot be defined inside the unnamed namespace, and it has to be
// complete before the table below holds it by value.
struct Console::Registered {
    Handler handler;
    std::string help;
};

namespace {

// One table for all consoles of the process; the mutex must be held for each access to it.
struct Commands {
    std::mutex mutex;
    std::map<std::string, Console::Registered, std::less<>> table;
};
// Built on first use, so commands can be registered from static initialisers in other source
// files, whatever their order.
Commands& commands() {
    static Commands c;
    return c;
}

Result<void> Help(Console& c, const Args& a) {
    const std::string* only = a.size() > 1 ? &a[1] : nullptr;
    bool any = false;
    for (const Builtin& b : kBuiltins) {
        // Compares only the first word of the name, so "help prefs" lists all the prefs rows.
        if (only && ShapeOf(b.usage).name.front() != *only) continue;
        c.Print(std::string(b.usage) + "  - " + b.help);
        any = true;
    }
    auto& reg = commands();
    std::lock_guard lock(reg.mutex);
    for (const auto& [name, cmd] : reg.table) {
        if (only && name != *only) continue;
        any = true;
        if (cmd.help.empty()) {
            c.Print(name);
            continue;
        }
        // "net connect A | create B" lists one verb a line.
        std::string_view rest = cmd.help;
        // Steps over the three characters of " | ". For the command net, "net connect A | create
        // B" prints "net connect A" as it stands and then "net create B", with the name added
        // where a part lacks it.
        for (size_t bar; !rest.empty(); rest = bar == std::string_view::npos ? "" : rest.substr(bar + 3)) {
            bar = rest.find(" | ");
            std::string part(rest.substr(0, bar));
            c.Print(part.starts_with(name + " ") || part == name ? part : name + " " + part);
        }
    }
    if (!any) return Fail("help: no command '" + *only + "'");
    return {};
}

}  // namespace

// Takes JSON as text and returns the console's way of writing it; text that does not parse is
// returned unchanged.
std::string FieldText(const std::string& j) {
    json v = json::parse(j, nullptr, false);
    return v.is_discarded() ? j : JsonText(v);
}

// Registering a name again replaces its handler and help. Built-in names are matched first, so a
// command registered as "load" would not be reached through Execute.
void Console::RegisterCommand(const std::string& name, Handler handler, const std::string& help) {
    auto& c = commands();
    std::lock_guard lock(c.mutex);
    c.table[name] = Registered{std::move(handler), help};
}

Console::Console(Device& device, std::ostream& out) : Console(device, out, out) {}
// The streams are held by reference and must outlive the console.
Console::Console(Device& device, std::ostream& out, std::ostream& err) : device_(device), out_(out), err_(err) {}

// Flushes after each line, so output already printed is not lost in a buffer if a later command
// ends the process.
void Console::Print(std::string_view line) { out_ << line << '\n' << std::flush; }

// For the line echo "a b" # note it returns echo and a b, with starts 0 and 5. A start points at
// the opening quote, so Rest still sees the quotes that are dropped here.
std::vector<std::string> Console::Tokenize(std::string_view line, std::vector<size_t>* starts) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        // A # begins a comment only where a word would start; inside a word, as in a#b, it is
        // kept.
        if (i >= line.size() || line[i] == '#') break;
        if (starts) starts->push_back(i);
        std::string tok;
        if (line[i] == '"') {
            ++i;
            while (i < line.size() && line[i] != '"') {
                // A backslash makes the next character literal, so \" does not end the word, and
                // \n yields the letter n, not a line break.
                if (line[i] == '\\' && i + 1 < line.size()) ++i;
                tok += line[i++];
            }
            // Skips the closing quote. When it is missing, the word has run to the end of the line
            // and i lands one past it, which ends the outer loop.
            ++i;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') tok += line[i++];
        }
        out.push_back(std::move(tok));
    }
    return out;
}

// Returns the line's own text from word i on, with inner spacing and escapes as typed, or an empty
// string when there are not that many words.
std::string Console::Rest(size_t i) const {
    if (i >= starts_.size()) return {};
    std::string_view rest = Trim(std::string_view(line_).substr(starts_[i]));
    // A trailing comment is not part of the value.
    bool quoted = false;
    for (size_t k = 0; k < rest.size(); ++k) {
        if (rest[k] == '"') quoted = !quoted;
        // Only an unquoted # after a blank starts a comment: "(1, 2, 3)  # start" gives "(1, 2,
        // 3)". Testing k > 0 first keeps rest[k - 1] in range.
        if (rest[k] == '#' && !quoted && k > 0 && (rest[k - 1] == ' ' || rest[k - 1] == '\t')) {
            rest = Trim(rest.substr(0, k));
            break;
        }
    }
    // The outer quotes are removed only if no other quote lies between them. In "a" and "b" the
    // first and last quotes are no pair, so the text is left whole.
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"' &&
        rest.substr(1, rest.size() - 2).find('"') == std::string_view::npos)
        return std::string(rest.substr(1, rest.size() - 2));
    return std::string(rest);
}

// Inactive objects are found too, so a script can switch one on by setting its GameObject.active.
GameObject* Console::FindObject(std::string_view path) const { return FindObjectIncludingInactive(device_, path); }

Result<void> Console::Execute(std::string_view line) {
    // Rest reads this copy and the offsets below. A handler that calls Execute itself replaces
    // both, so it has to take its own text first.
    line_ = std::string(line);
    starts_.clear();
    auto args = Tokenize(line_, &starts_);
    // Blank lines and comment lines succeed without doing anything.
    if (args.empty()) return {};
    if (args[0] == "quit" || args[0] == "exit") {
        if (args.size() > 1) return Fail("usage: quit (expected 0 arguments, got " + std::to_string(args.size() - 1) + ")");
        // Only sets the flag that RunScript tests; Execute itself would still run further lines.
        quit_ = true;
        return {};
    }
    Shape shape;
    if (const Builtin* b = FindBuiltin(args, &shape)) {
        if (auto r = CheckCount(shape, args, b->usage); !r) return r;
        return b->run(*this, args);
    }
    // Reached when the second word is missing or names no prefs row, since the table holds no row
    // for "prefs" alone. Listing the forms helps more than "unknown command".
    if (args[0] == "prefs") {
        std::string usages;
        for (const Builtin& b : kBuiltins)
            if (ShapeOf(b.usage).name.front() == "prefs") usages += (usages.empty() ? "" : " | ") + std::string(b.usage);
        return Fail("usage: " + usages);
    }
    Handler h;
    {
        auto& c = commands();
        std::lock_guard lock(c.mutex);
        auto it = c.table.find(args[0]);
        // The handler is copied under the lock and run after its release. The mutex is not
        // recursive, so a handler that registers a command or calls Execute would otherwise block
        // on it.
        if (it != c.table.end()) h = it->second.handler;
    }
    if (!h) return Fail("unknown command '" + args[0] + "'; 'help' lists the commands");
    return h(*this, args);
}

// Returns 1 at the first failing line, after writing it as "origin:3: message", and 0 at the end
// of input or after quit. Blank and comment lines count too, so the number matches the script as
// an editor shows it.
int Console::RunScript(std::istream& in, const std::string& origin) {
    std::string line;
    int lineNo = 0;
    // The flag is tested before a line is read, so nothing after quit is consumed. It is not reset
    // here: another script run on the same console would end at once with 0.
    while (!quit_ && std::getline(in, line)) {
        ++lineNo;
        auto r = Execute(line);
        if (!r) {
            err_ << origin << ":" << lineNo << ": " << r.error() << '\n' << std::flush;
            return 1;
        }
    }
    return 0;
}

}  // namespace tv
