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

struct Command {
    Console::Handler handler;
    std::string help;
};

struct Commands {
    std::mutex mutex;
    std::map<std::string, Command, std::less<>> table;
};
Commands& commands() {
    static Commands c;
    return c;
}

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
    if (t.size() >= 2 && t.front() == '(' && t.back() == ')') {
        t.front() = '[';
        t.back() = ']';
    }
    json j = json::parse(t, nullptr, false);
    return j;
}

bool NumbersClose(double a, double b) { return std::fabs(a - b) <= 1e-4 * std::max(1.0, std::fabs(a)); }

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
        if (p.field == "localRotation" || p.field == "rotation") {
            Quaternion q;
            auto r = FieldTraits<Quaternion>::FromJson(q, v, ctx);
            if (!r) return r;
            p.field == "rotation" ? t->SetRotation(q) : t->SetLocalRotation(q);
            return {};
        }
        Vector3 x;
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
        if (p.field == "active" && v.is_boolean()) return go->SetActive(v.get<bool>()), Result<void>{};
        if (p.field == "name" && v.is_string()) return go->SetName(v.get<std::string>()), Result<void>{};
        if (p.field == "tag" && v.is_string()) return go->SetTag(v.get<std::string>()), Result<void>{};
        if (p.field == "layer" && v.is_number_integer()) {
            int32_t layer = 0;
            if (auto r = FieldTraits<int32_t>::FromJson(layer, v, ctx); !r || layer < 0 || layer > 31)
                return Fail(p.object + ":GameObject.layer: " + v.dump() + " is out of range 0 to 31");
            return go->SetLayer(layer), Result<void>{};
        }
    }
    return Fail("cannot set '" + p.field + "' on " + p.component + " of '" + p.object + "'");
}

struct Target {
    GameObject* go = nullptr;
    Component* component = nullptr;
    const FieldInfo* field = nullptr;
    FieldPath path;
};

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
        json j = json::parse(text, nullptr, false);
        return (!j.is_discarded() && j.is_string()) ? j : json(text);
    }
    json j = ParseValueText(text);
    if (j.is_discarded()) {
        if (auto b = ParseBool(text)) return *b;
        return json(text);
    }
    return j;
}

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

Result<void> NeedArgs(const std::vector<std::string>& a, size_t n, const char* usage) {
    if (a.size() < n) return Fail(std::string("usage: ") + usage);
    return {};
}

Result<void> Builtin(Console& c, const std::vector<std::string>& a, bool& handled) {
    handled = true;
    Device& d = c.device();
    const std::string& cmd = a[0];
    if (cmd == "load") {
        if (auto r = NeedArgs(a, 2, "load SCENE"); !r) return r;
        if (auto n = ParseInt32(a[1]); n && *n >= 0) {
            const auto& names = d.scenes().sceneNames();
            if (static_cast<size_t>(*n) >= names.size()) return Fail("no scene with index " + a[1]);
            return d.scenes().LoadSceneNow(names[static_cast<size_t>(*n)]);
        }
        return d.scenes().LoadSceneNow(a[1]);
    }
    if (cmd == "step") {
        int64_t n = 1;
        if (a.size() > 1) {
            auto v = ParseInt64(a[1]);
            if (!v || *v < 0) return Fail("step: not a frame count: '" + a[1] + "'");
            n = *v;
        }
        d.StepFrames(n);
        return {};
    }
    if (cmd == "run") {
        if (auto r = NeedArgs(a, 2, "run SECONDS"); !r) return r;
        auto s = ParseDouble(a[1]);
        if (!s || *s < 0) return Fail("run: not a number of seconds: '" + a[1] + "'");
        d.RunSeconds(*s);
        return {};
    }
    if (cmd == "get") {
        if (auto r = NeedArgs(a, 2, "get PATH:Component.field"); !r) return r;
        auto v = ReadField(c, a[1]);
        if (!v) return Fail(v.error());
        c.Print(JsonText(*v));
        return {};
    }
    if (cmd == "set") {
        if (auto r = NeedArgs(a, 3, "set PATH:Component.field VALUE"); !r) return r;
        auto t = Resolve(c, a[1]);
        if (!t) return Fail(t.error());
        std::string text = c.Rest(2);
        LiveLoadContext ctx(c.device());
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
    if (cmd == "expect") {
        if (auto r = NeedArgs(a, 3, "expect PATH:Component.field VALUE"); !r) return r;
        auto v = ReadField(c, a[1]);
        if (!v) return Fail(v.error());
        std::string want = c.Rest(2);
        if (!ValueMatches(*v, want)) return Fail("expected " + a[1] + " to be " + want + ", but it is " + JsonText(*v));
        return {};
    }
    if (cmd == "call") {
        if (auto r = NeedArgs(a, 3, "call PATH Method [ARGUMENT]"); !r) return r;
        GameObject* go = c.FindObject(a[1]);
        if (!go) return Fail("no object '" + a[1] + "'");
        const MethodInfo* m = nullptr;
        for (auto& comp : go->components())
            if ((m = comp->Type().FindMethod(a[2]))) break;
        if (!m) return Fail("no component of '" + a[1] + "' has a method '" + a[2] + "'");
        Value arg;
        if (a.size() > 3) {
            auto v = ParseArg(c.Rest(3), m->arg == ArgKind::None ? ArgKind::String : m->arg);
            if (!v) return Fail("method '" + a[2] + "' takes " + ArgKindName(m->arg) + ", not '" + c.Rest(3) + "'");
            arg = *v;
        } else if (m->arg != ArgKind::None) {
            return Fail("method '" + a[2] + "' takes " + std::string(ArgKindName(m->arg)));
        }
        if (go->activeInHierarchy()) {
            go->SendMessage(a[2], arg);
        } else {
            for (auto& comp : go->components()) comp->CallMethod(a[2], arg);
        }
        return {};
    }
    if (cmd == "find") {
        if (auto r = NeedArgs(a, 2, "find PATH"); !r) return r;
        GameObject* go = c.FindObject(a[1]);
        if (!go) return Fail("no object '" + a[1] + "'");
        std::string path = go->name();
        for (Transform* t = go->transform()->parent(); t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
        c.Print(path);
        return {};
    }
    if (cmd == "tree") {
        if (a.size() > 1) {
            GameObject* go = c.FindObject(a[1]);
            if (!go) return Fail("no object '" + a[1] + "'");
            PrintTree(c, go, 0);
        } else {
            for (GameObject* r : d.world().Roots()) PrintTree(c, r, 0);
        }
        return {};
    }
    if (cmd == "prefs") {
        if (auto r = NeedArgs(a, 2, "prefs get-int|get-float|get-string|set-int|set-float|set-string|delete|clear"); !r)
            return r;
        Prefs& p = d.prefs();
        const std::string& sub = a[1];
        if (sub == "clear") return p.DeleteAll();
        if (sub == "flush") return p.Flush(), Result<void>{};
        if (auto r = NeedArgs(a, 3, "prefs SUBCOMMAND KEY [VALUE]"); !r) return r;
        const std::string& key = a[2];
        if (sub == "delete") return p.DeleteKey(key);
        if (sub == "has") return c.Print(p.HasKey(key) ? "true" : "false"), Result<void>{};
        if (auto r = NeedArgs(a, 4, "prefs SUBCOMMAND KEY VALUE"); !r) return r;
        std::string value = c.Rest(3);
        if (sub == "get-int" || sub == "set-int") {
            auto v = ParseInt32(value);
            if (!v) return Fail("prefs " + sub + ": not an integer: '" + value + "'");
            if (sub == "get-int") c.Print(std::to_string(p.GetInt(key, *v)));
            else return p.SetInt(key, *v);
            return {};
        }
        if (sub == "get-float" || sub == "set-float") {
            auto v = ParseFloat(value);
            if (!v) return Fail("prefs " + sub + ": not a number: '" + value + "'");
            if (sub == "get-float") c.Print(FormatFloat(p.GetFloat(key, *v)));
            else return p.SetFloat(key, *v);
            return {};
        }
        if (sub == "get-string") return c.Print(p.GetString(key, value)), Result<void>{};
        if (sub == "set-string") return p.SetString(key, value);
        return Fail("unknown prefs command '" + sub + "'");
    }
    if (cmd == "log") {
        size_t n = 20;
        if (a.size() > 1) {
            auto v = ParseInt32(a[1]);
            if (!v || *v < 0) return Fail("log: not a line count: '" + a[1] + "'");
            n = static_cast<size_t>(*v);
        }
        for (auto& l : d.log().Last(n)) c.Print(std::string("[") + LogLevelName(l.level) + "] " + l.text);
        return {};
    }
    if (cmd == "expect-log") {
        if (auto r = NeedArgs(a, 2, "expect-log TEXT"); !r) return r;
        std::string text = c.Rest(1);
        if (!d.log().Contains(text)) return Fail("no log line '" + text + "'");
        return {};
    }
    if (cmd == "echo") return c.Print(c.Rest(1)), Result<void>{};
    handled = false;
    return {};
}

}  // namespace

std::string FieldText(const std::string& j) {
    json v = json::parse(j, nullptr, false);
    return v.is_discarded() ? j : JsonText(v);
}

void Console::RegisterCommand(const std::string& name, Handler handler, const std::string& help) {
    auto& c = commands();
    std::lock_guard lock(c.mutex);
    c.table[name] = Command{std::move(handler), help};
}

Console::Console(Device& device, std::ostream& out) : device_(device), out_(out) {}

void Console::Print(std::string_view line) { out_ << line << '\n' << std::flush; }

std::vector<std::string> Console::Tokenize(std::string_view line, std::vector<size_t>* starts) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= line.size() || line[i] == '#') break;
        if (starts) starts->push_back(i);
        std::string tok;
        if (line[i] == '"') {
            ++i;
            while (i < line.size() && line[i] != '"') {
                if (line[i] == '\\' && i + 1 < line.size()) ++i;
                tok += line[i++];
            }
            ++i;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') tok += line[i++];
        }
        out.push_back(std::move(tok));
    }
    return out;
}

std::string Console::Rest(size_t i) const {
    if (i >= starts_.size()) return {};
    std::string_view rest = Trim(std::string_view(line_).substr(starts_[i]));
    // A trailing comment is not part of the value.
    bool quoted = false;
    for (size_t k = 0; k < rest.size(); ++k) {
        if (rest[k] == '"') quoted = !quoted;
        if (rest[k] == '#' && !quoted && k > 0 && (rest[k - 1] == ' ' || rest[k - 1] == '\t')) {
            rest = Trim(rest.substr(0, k));
            break;
        }
    }
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"' &&
        rest.substr(1, rest.size() - 2).find('"') == std::string_view::npos)
        return std::string(rest.substr(1, rest.size() - 2));
    return std::string(rest);
}

GameObject* Console::FindObject(std::string_view path) const { return FindObjectIncludingInactive(device_, path); }

Result<void> Console::Execute(std::string_view line) {
    line_ = std::string(line);
    starts_.clear();
    auto args = Tokenize(line_, &starts_);
    if (args.empty()) return {};
    if (args[0] == "quit" || args[0] == "exit") {
        quit_ = true;
        return {};
    }
    bool handled = false;
    auto r = Builtin(*this, args, handled);
    if (handled) return r;
    Handler h;
    {
        auto& c = commands();
        std::lock_guard lock(c.mutex);
        auto it = c.table.find(args[0]);
        if (it != c.table.end()) h = it->second.handler;
    }
    if (!h) return Fail("unknown command '" + args[0] + "'");
    return h(*this, args);
}

int Console::RunScript(std::istream& in, const std::string& origin) {
    std::string line;
    int lineNo = 0;
    while (!quit_ && std::getline(in, line)) {
        ++lineNo;
        auto r = Execute(line);
        if (!r) {
            out_ << origin << ":" << lineNo << ": " << r.error() << '\n' << std::flush;
            return 1;
        }
    }
    return 0;
}

}  // namespace tv
