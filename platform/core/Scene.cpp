/*
 * Turns JSON scenes and templates into live object trees, and live objects back into JSON so that
 * they can be cloned. Builder creates each tree pending, sets aside the object references it meets
 * and resolves them once all the objects exist; a failure discards what was built, so the running
 * scene stays as it was. LoadSceneFromJson then swaps the old scene for the new one, while Spawn
 * places and wakes a single tree. LoadScene only records a name, which ProcessPendingLoad acts on
 * later. The scene index and the templates are read on first use and kept.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/core/Device.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonText.h"
#include "platform/core/Text.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace tv {

namespace {

// Deeper trees are refused: building them recurses once per level.
constexpr int kMaxNesting = 256;

// An empty prefix adds no slash: "" and "Door" give "Door", "Room" and "Door" give "Room/Door".
std::string Join(const std::string& where, const std::string& name) { return where.empty() ? name : where + "/" + name; }

// Climbs from the object to its root, putting each parent's name in front, as in "Room/Door/Knob".
// Siblings may share a name, so a path alone need not identify one object.
std::string PathOf(const GameObject* go) {
    std::string p = go->name();
    for (const Transform* t = go->transform()->parent(); t; t = t->parent()) p = t->gameObject()->name() + "/" + p;
    return p;
}

GameObject* FindByUid(World& w, uint64_t uid) {
    // Walk the roots; clones are rare, so no index is kept for this.
    std::vector<GameObject*> stack = w.Roots();
    // An explicit stack instead of recursion, so the depth of the live tree does not matter here.
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        if (go->creationIndex() == uid) return go;
        for (Transform* c : go->transform()->children()) stack.push_back(c->gameObject());
    }
    return nullptr;
}

// The name a template's clone is given: its root's, else the template's own.
std::string TemplateObjectName(const Template& t) {
    // find() on a JSON value that is not an object gives end(), so calling it ahead of the
    // is_object() test does no harm.
    if (auto n = t.root.find("name"); t.root.is_object() && n != t.root.end() && n->is_string())
        return n->get<std::string>();
    return t.name;
}

// Writes the shape that Builder::Build reads, children included. Position, rotation and scale are
// the local ones, so the copy keeps them relative to whatever parent it is given. The uid is what
// lets references inside the copy find their new targets.
json SerializeObject(const GameObject* go) {
    json j = json::object();
    j["name"] = go->name();
    j["uid"] = go->creationIndex();
    j["tag"] = go->tag();
    j["layer"] = go->layer();
    j["active"] = go->activeSelf();
    const Transform* t = go->transform();
    j["position"] = FieldTraits<Vector3>::ToJson(t->localPosition());
    j["rotation"] = FieldTraits<Quaternion>::ToJson(t->localRotation());
    j["scale"] = FieldTraits<Vector3>::ToJson(t->localScale());
    json comps = json::array();
    for (auto& c : go->components()) {
        json cj = json::object();
        cj["type"] = c->Type().name;
        cj["enabled"] = c->enabled();
        // Fields share one object with "type" and "enabled", which AddComponent handles before it
        // looks for a field, so those two names are taken.
        for (const FieldInfo* f : c->Type().AllFields()) cj[f->name] = f->get(*c);
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    json kids = json::array();
    for (const Transform* c : t->children()) kids.push_back(SerializeObject(c->gameObject()));
    j["children"] = std::move(kids);
    return j;
}

}  // namespace

// Writes the target twice: the path is what ResolvePath looks up, the uid is what a clone matches
// exactly. No object becomes JSON null.
json ObjectRefJson(const GameObject* go) {
    if (!go) return nullptr;
    return json{{"ref", PathOf(go)}, {"uid", go->creationIndex()}};
}

json FieldTraits<Ref<GameObject>>::ToJson(const Ref<GameObject>& r) { return ObjectRefJson(r.get()); }
json FieldTraits<Ref<Transform>>::ToJson(const Ref<Transform>& r) {
    return ObjectRefJson(r ? r->gameObject() : nullptr);
}
json FieldTraits<TemplateRef>::ToJson(const TemplateRef& t) {
    if (!t) return nullptr;
    return json{{"template", t->name}};
}
Result<void> FieldTraits<TemplateRef>::FromJson(TemplateRef& v, const json& j, LoadContext& ctx) {
    // A null clears the reference and counts as success.
    if (j.is_null()) return v.reset(), Result<void>{};
    std::string name;
    // Both {"template": "Door"} and plain "Door" are accepted. The template is loaded at once
    // rather than deferred, because loading only parses its file and builds no objects; two
    // templates that refer to each other through fields therefore do not recurse.
    if (j.is_object() && j.contains("template") && j["template"].is_string()) name = j["template"].get<std::string>();
    else if (j.is_string()) name = j.get<std::string>();
    else return Fail("expected a template reference");
    auto t = ctx.LoadTemplate(name);
    if (!t) return Fail(t.error());
    v = *t;
    return {};
}

// Builds object trees from JSON. References are resolved once the whole tree exists.
class SceneManager::Builder : public LoadContext {
public:
    Builder(SceneManager& sm, std::string origin) : sm_(sm), origin_(std::move(origin)) {}

    // A reference waiting for its target. The assign function writes into the owner's field, so an
    // entry must be dropped if that storage is replaced before ResolveAll runs.
    struct Deferred {
        json refJson;
        std::function<void(GameObject*)> assign;
        GameObject* scope;  // template root, or null for the scene's roots
        std::string where;  // the object whose field holds the reference
        const Component* owner = nullptr;  // the component and field being written
        std::string field;
    };

    // Reached from inside a field's setter during SetField, which is how the entry learns its
    // owner and field name. ScopeFrom fills in the scope later if the object turns out to come
    // from a template.
    void DeferObjectRef(const json& refJson, std::function<void(GameObject*)> assign) override {
        deferred_.push_back(Deferred{refJson, std::move(assign), scope_, here_, fieldOwner_, fieldName_});
    }

    // Writes one field, remembering whose field it is for the references it defers.
    Result<void> SetField(const FieldInfo& f, Component& c, const json& v) {
        fieldOwner_ = &c;
        fieldName_ = f.name;
        auto r = f.set(c, v, *this);
        fieldOwner_ = nullptr;
        fieldName_.clear();
        return r;
    }

    // The template being instantiated from code, so that it cannot include itself either.
    void EnterTemplate(const std::string& name) { chain_.push_back(name); }
    Result<std::shared_ptr<const Template>> LoadTemplate(const std::string& name) override {
        return sm_.LoadTemplate(name);
    }

    // Builds one object (and its children) under `parent`, pending.
    Result<GameObject*> Build(const json& j, Transform* parent, const std::string& where) {
        if (!j.is_object()) return Fail((where.empty() ? "objects" : where) + ": expected an object");
        // BuildInstance calls back into this method with the template's root, so a template's root
        // may itself be an instance of another template.
        if (auto it = j.find("template"); it != j.end()) return BuildInstance(j, parent, where);
        auto nameIt = j.find("name");
        if (nameIt == j.end() || !nameIt->is_string())
            return Fail(where.empty() ? "an object without a name" : where + ": a child without a name");
        std::string name = nameIt->get<std::string>();
        std::string here = Join(where, name);
        // Tested before the object is created. The root sees a depth of 0 and the 256th level sees
        // 255, so both pass; the 257th sees 256 and is refused.
        if (depth_ >= kMaxNesting)
            return Fail(here + ": objects nested deeper than " + std::to_string(kMaxNesting) + " levels");
        // Lowers the depth again on each way out, the early error returns included.
        struct Nest {
            int& d;
            explicit Nest(int& depth) : d(depth) { ++d; }
            ~Nest() { --d; }
        } nest(depth_);
        GameObject* go = sm_.device_.world().CreateObject(name, parent);
        sm_.device_.world().MarkPending(go, true);
        // Listed before its fields are read, so that a failure further down still finds this
        // object to discard.
        built_.push_back(go);
        if (!parent) roots_.push_back(go);
        if (auto r = ApplyObjectFields(go, j, here); !r) return Fail(r.error());
        // Maps the uid in the JSON to the new object, which has a creation index of its own.
        // ResolveAll reads the map only when cloning.
        if (auto it = j.find("uid"); it != j.end() && it->is_number_unsigned()) uidMap_[it->get<uint64_t>()] = go;

        if (auto it = j.find("components"); it != j.end()) {
            if (!it->is_array()) return Fail(here + ": 'components' must be an array");
            for (const json& cj : *it) {
                auto r = AddComponent(go, cj, here);
                if (!r) return Fail(r.error());
            }
        }
        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array()) return Fail(here + ": 'children' must be an array");
            for (const json& ch : *it) {
                auto r = Build(ch, go->transform(), here);
                if (!r) return r;
            }
        }
        return go;
    }

    // Shared by plain objects and template instances; for an instance, the keys given here
    // overwrite what the template set. An unknown key is an error, so a misspelt field stops the
    // load instead of being ignored.
    Result<void> ApplyObjectFields(GameObject* go, const json& j, const std::string& here) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            const json& v = it.value();
            Transform* t = go->transform();
            // The callers deal with these keys, so they are passed over rather than reported as
            // unknown.
            if (k == "name" || k == "components" || k == "children" || k == "uid" || k == "template" || k == "set") {
                continue;
            } else if (k == "tag") {
                if (!v.is_string()) return Fail(here + ": field 'tag': expected a text");
                go->SetTag(v.get<std::string>());
            } else if (k == "layer") {
                if (!v.is_number_integer()) return Fail(here + ": field 'layer': expected an integer from 0 to 31");
                // The range is tested at full width before narrowing to int; otherwise 4294967299
                // could come out as layer 3. Unsigned values are read as uint64_t because the
                // largest do not fit in int64_t.
                if (v.is_number_unsigned() ? v.get<uint64_t>() > 31 : (v.get<int64_t>() < 0 || v.get<int64_t>() > 31))
                    return Fail(here + ": field 'layer': " + v.dump() + " is out of range 0 to 31");
                go->SetLayer(v.get<int>());
            } else if (k == "active") {
                if (!v.is_boolean()) return Fail(here + ": field 'active': expected a bool");
                go->activeSelf_ = v.get<bool>();
            } else if (k == "position" || k == "scale") {
                Vector3 p;
                auto r = FieldTraits<Vector3>::FromJson(p, v, *this);
                if (!r) return Fail(here + ": field '" + k + "': " + r.error());
                if (k == "position") t->SetLocalPosition(p);
                else t->SetLocalScale(p);
            } else if (k == "rotation") {
                Quaternion q;
                auto r = FieldTraits<Quaternion>::FromJson(q, v, *this);
                if (!r) return Fail(here + ": field 'rotation': " + r.error());
                t->SetLocalRotation(q);
            } else if (k == "euler") {
                Vector3 e;
                auto r = FieldTraits<Vector3>::FromJson(e, v, *this);
                if (!r) return Fail(here + ": field 'euler': " + r.error());
                t->SetLocalEulerAngles(e);
            } else {
                return Fail(here + ": unknown field '" + k + "'");
            }
        }
        return {};
    }

    // Creates the component, then writes its fields one at a time. On failure the half-filled
    // component stays on its pending object and goes when the caller discards the tree.
    Result<void> AddComponent(GameObject* go, const json& cj, const std::string& here) {
        // References deferred by this component's fields carry this path into their error
        // messages.
        here_ = here;
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
            return Fail(here + ": component without a type");
        std::string type = cj["type"].get<std::string>();
        const TypeInfo* info = TypeRegistry::Find(type);
        if (!info) return Fail(here + ": unknown component type '" + type + "'");
        if (!info->create) return Fail(here + ": component type '" + type + "' cannot be created");
        Component* c = go->AddComponent(*info);  // pending: no hooks run yet
        for (auto it = cj.begin(); it != cj.end(); ++it) {
            if (it.key() == "type") continue;
            if (it.key() == "enabled") {
                if (!it->is_boolean()) return Fail(here + ": component " + type + " field 'enabled': expected a bool");
                c->enabled_ = it->get<bool>();
                continue;
            }
            const FieldInfo* f = info->FindField(it.key());
            if (!f) return Fail(here + ": component " + type + ": unknown field '" + it.key() + "'");
            auto r = SetField(*f, *c, it.value());
            if (!r) return Fail(here + ": component " + type + " field '" + it.key() + "': " + r.error());
        }
        return {};
    }

    // Builds the template, then lays the instance's changes over it: name, object fields, 'set'
    // overrides, and last its extra children. References in the template's own file are scoped
    // before those changes are applied, so references written by the instance belong to the
    // surrounding template or scene instead.
    Result<GameObject*> BuildInstance(const json& j, Transform* parent, const std::string& where) {
        const json& tj = j["template"];
        // Until the template is built, the instance goes by its own name or its template's.
        std::string named = tj.is_string() ? "<" + tj.get<std::string>() + ">" : "<instance>";
        if (auto n = j.find("name"); n != j.end() && n->is_string()) named = n->get<std::string>();
        if (!tj.is_string()) return Fail(Join(where, named) + ": 'template' must be a name");
        std::string tname = tj.get<std::string>();
        // The chain holds the templates now being built. With Hall, A and B open, B including A is
        // reported as "A -> B -> A", leaving out Hall, which is not part of the loop.
        if (std::find(chain_.begin(), chain_.end(), tname) != chain_.end()) {
            std::string cycle;
            for (auto it = std::find(chain_.begin(), chain_.end(), tname); it != chain_.end(); ++it) cycle += *it + " -> ";
            return Fail(Join(where, named) + ": template '" + tname + "' includes itself: " + cycle + tname);
        }
        auto t = sm_.LoadTemplate(tname);
        if (!t) return Fail(Join(where, named) + ": " + t.error());
        GameObject* saveScope = scope_;
        // The template's own references resolve inside the instance.
        scope_ = nullptr;
        // Entries from this index on come from the template; earlier ones belong to the
        // surroundings. The index stays valid because overrides inside the template erase only
        // entries of components built after it.
        size_t mark = deferred_.size();
        chain_.push_back(tname);
        auto r = Build((*t)->root, parent, where);
        // The chain and the scope are put back before the result is tested, so a failure restores
        // them too.
        chain_.pop_back();
        scope_ = saveScope;
        if (!r) return r;
        GameObject* go = *r;
        ScopeFrom(mark, go);
        std::string here = (where.empty() ? "" : where + "/") + go->name();
        if (auto n = j.find("name"); n != j.end()) {
            if (!n->is_string()) return Fail(here + ": field 'name': expected a text");
            go->SetName(n->get<std::string>());
            here = (where.empty() ? "" : where + "/") + go->name();
        }
        if (auto a = ApplyObjectFields(go, j, here); !a) return Fail(a.error());
        if (auto s = j.find("set"); s != j.end()) {
            if (!s->is_object()) return Fail(here + ": 'set' must be an object");
            for (auto it = s->begin(); it != s->end(); ++it) {
                auto a = ApplyOverride(go, it.key(), it.value(), here);
                if (!a) return Fail(a.error());
            }
        }
        // Built after 'set', so override paths are looked up while only the template's own objects
        // are there.
        if (auto ch = j.find("children"); ch != j.end() && ch->is_array())
            for (const json& c : *ch) {
                auto b = Build(c, go->transform(), here);
                if (!b) return b;
            }
        return go;
    }

    // "Child/Path:Component.field" (or "Component.field" on the instance root).
    Result<void> ApplyOverride(GameObject* root, const std::string& key, const json& v, const std::string& here) {
        here_ = here;
        std::string objPath, rest = key;
        // "Hinge/Knob:Light.color" splits at the first colon into the path "Hinge/Knob" and the
        // rest "Light.color", then at the first dot into component "Light" and field "color". No
        // path, or ".", means the instance root.
        if (auto c = key.find(':'); c != std::string::npos) {
            objPath = key.substr(0, c);
            rest = key.substr(c + 1);
        }
        GameObject* target = root;
        if (!objPath.empty() && objPath != ".") {
            Transform* t = root->transform()->Find(objPath);
            if (!t) return Fail(here + ": override '" + key + "': no object '" + objPath + "'");
            target = t->gameObject();
        }
        auto dot = rest.find('.');
        if (dot == std::string::npos) return Fail(here + ": override '" + key + "': expected Component.field");
        std::string type = rest.substr(0, dot), field = rest.substr(dot + 1);
        Component* c = target->GetComponent(type);
        if (!c) return Fail(here + ": override '" + key + "': no component '" + type + "'");
        if (field == "enabled") {
            if (!v.is_boolean()) return Fail(here + ": override '" + key + "': expected a bool");
            c->enabled_ = v.get<bool>();
            return {};
        }
        const FieldInfo* f = c->Type().FindField(field);
        if (!f) return Fail(here + ": override '" + key + "': unknown field '" + field + "'");
        // The override replaces the template's value whole: references the template's value deferred
        // would write into storage the new value no longer has.
        std::erase_if(deferred_, [&](const Deferred& d) { return d.owner == c && d.field == f->name; });
        // Must follow the erase: references deferred by this call carry the same owner and field
        // name, and would be dropped along with the old ones.
        auto r = SetField(*f, *c, v);
        if (!r) return Fail(here + ": override '" + key + "': " + r.error());
        return {};
    }

    // References made while building a template resolve from that template's root.
    void ScopeFrom(size_t mark, GameObject* root) {
        // Fills only empty scopes, so an inner template keeps its own. If Room includes Door, a
        // reference in Door's file resolves from the Door instance, and one in Room's 'set' for
        // Door resolves from Room.
        for (size_t i = mark; i < deferred_.size(); ++i)
            if (!deferred_[i].scope) deferred_[i].scope = root;
    }

    // With a scope, the path is looked up inside that tree and nowhere else. Without one, the
    // roots of this build come before live objects, so a scene loaded again links to its new
    // objects and not to those about to be unloaded.
    GameObject* ResolvePath(const std::string& path, GameObject* scope) {
        if (scope) {
            if (path.empty() || path == ".") return scope;
            if (Transform* t = scope->transform()->Find(path)) return t->gameObject();
            // The path may also begin with the scope's own name: in scope "Door", "Door/Knob" is
            // first tried as a child called Door, then cut after five characters to "Knob".
            auto parts = Split(path, '/');
            if (!parts.empty() && parts[0] == scope->name()) {
                if (parts.size() == 1) return scope;
                if (Transform* t = scope->transform()->Find(path.substr(parts[0].size() + 1))) return t->gameObject();
            }
            return nullptr;
        }
        auto parts = Split(path, '/');
        if (parts.empty()) return nullptr;
        // Roots may share a name, so a longer path that is not found under one match goes on to
        // the next.
        for (GameObject* r : roots_)
            if (r->name() == parts[0]) {
                if (parts.size() == 1) return r;
                if (Transform* t = r->transform()->Find(path.substr(parts[0].size() + 1))) return t->gameObject();
            }
        // Objects kept from earlier scenes, or anything already live.
        return sm_.device_.world().Find(path);
    }

    // Stops at the first failure. Fields assigned by then belong to pending objects, which the
    // caller must discard.
    Result<void> ResolveAll() {
        // Deferred from the top so that template instances inside templates are scoped already.
        for (auto& d : deferred_) {
            GameObject* target = nullptr;
            // The uid counts only when cloning; otherwise the path decides, even if the JSON holds
            // both.
            if (auto u = d.refJson.find("uid"); u != d.refJson.end() && u->is_number_unsigned() && cloning_) {
                uint64_t uid = u->get<uint64_t>();
                auto it = uidMap_.find(uid);
                // The map comes first because the original is still in the world and would be
                // found too. When an object with uid 12 and child 13 is cloned, a reference to 13
                // goes to the new child, while one to 40 stays on live object 40. A uid found in
                // neither place gives null, not an error.
                target = it != uidMap_.end() ? it->second : FindByUid(sm_.device_.world(), uid);
            } else if (auto p = d.refJson.find("ref"); p != d.refJson.end() && p->is_string()) {
                target = ResolvePath(p->get<std::string>(), d.scope);
                if (!target)
                    return Fail(origin_ + ": " + d.where + ": reference to a missing object '" +
                                p->get<std::string>() + "'");
            } else {
                return Fail(origin_ + ": " + d.where + ": a reference needs \"ref\": \"path\"");
            }
            d.assign(target);
        }
        return {};
    }

    // Covers only objects built without a parent. Spawn may build under an existing parent, which
    // leaves roots_ empty, so it discards the top object itself.
    void DiscardAll() {
        for (GameObject* r : roots_) sm_.device_.world().DiscardPending(r);
        roots_.clear();
    }

    // A clone keeps its references into its own copy; others stay on the originals.
    void SetCloning(bool c) { cloning_ = c; }

    std::vector<GameObject*> roots_;
    // In order of creation, so the first entry is the top of the tree even when it has a parent.
    std::vector<GameObject*> built_;

private:
    SceneManager& sm_;
    std::string origin_;
    std::vector<Deferred> deferred_;
    // Set only while SetField runs, together with the field name; ApplyOverride uses the pair to
    // find the entries it must drop.
    const Component* fieldOwner_ = nullptr;
    std::string fieldName_;
    GameObject* scope_ = nullptr;
    std::string here_;
    std::vector<std::string> chain_;  // templates being built, outermost first
    int depth_ = 0;
    bool cloning_ = false;
    std::map<uint64_t, GameObject*> uidMap_;
};

GameObject* FindObjectIncludingInactive(Device& device, std::string_view path) {
    World& w = device.world();
    if (GameObject* go = w.Find(path)) return go;
    auto parts = Split(path, '/');
    if (parts.empty()) return nullptr;
    // Second attempt, by name from the roots down. If the rest of the path is missing under one
    // match, the next root of that name is tried.
    for (GameObject* r : w.Roots())
        if (r->name() == parts[0]) {
            if (parts.size() == 1) return r;
            if (Transform* t = r->transform()->Find(path.substr(parts[0].size() + 1))) return t->gameObject();
        }
    return nullptr;
}

// No tree is being built here, so the target is looked up and assigned at once. A missing object
// assigns null instead of failing, unlike in ResolveAll.
void LiveLoadContext::DeferObjectRef(const json& refJson, std::function<void(GameObject*)> assign) {
    GameObject* go = nullptr;
    if (auto p = refJson.find("ref"); p != refJson.end() && p->is_string())
        go = FindObjectIncludingInactive(device_, p->get<std::string>());
    assign(go);
}

Result<std::shared_ptr<const Template>> LiveLoadContext::LoadTemplate(const std::string& name) {
    return device_.scenes().LoadTemplate(name);
}

SceneManager::SceneManager(Device& device) : device_(device) {
    assetsDir_ = device.options().assetsDir;
    // Without a configured folder, the assets are taken from the source tree whose path was fixed
    // at compile time.
    if (assetsDir_.empty()) assetsDir_ = std::filesystem::path(TOLVAR_SOURCE_DIR) / "assets";
}

SceneManager::~SceneManager() = default;

Result<json> SceneManager::ReadJson(const std::filesystem::path& file) {
    // Binary mode hands the parser the bytes as stored, with no line-end translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) return Fail(file.string() + ": cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    auto j = ParseJsonText(ss.str());
    if (!j) return Fail(file.string() + ": " + j.error());
    return j;
}

Result<void> SceneManager::LoadIndex() {
    // Only success sets the flag, so a failed read is tried again on the next call. Nothing is
    // added to the lists until the shape has been checked, so such a retry cannot leave
    // duplicates.
    if (indexLoaded_) return {};
    auto file = assetsDir_ / "scenes" / "index.json";
    auto j = ReadJson(file);
    if (!j) return Fail(j.error());
    // Indexing a missing "scenes" key inserts a null, which then fails the array test. The object
    // test has to come first, because indexing a number or text by key throws.
    if (!j->is_object() || !(*j)["scenes"].is_array()) return Fail(file.string() + ": expected {\"scenes\": [...]}");
    for (auto& s : (*j)["scenes"])
        if (s.is_string()) scenes_.push_back(s.get<std::string>());
    if (auto a = j->find("aliases"); a != j->end() && a->is_object())
        for (auto it = a->begin(); it != a->end(); ++it)
            if (it->is_string()) aliases_[it.key()] = it->get<std::string>();
    indexLoaded_ = true;
    return {};
}

const std::vector<std::string>& SceneManager::sceneNames() {
    (void)LoadIndex();
    // If the index could not be read, this is an empty list, and the failure is not reported here.
    return scenes_;
}

// Compares exact names and does not follow aliases; -1 means the name is not listed.
int SceneManager::IndexOf(std::string_view name) {
    (void)LoadIndex();
    for (size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i] == name) return static_cast<int>(i);
    return -1;
}

std::string SceneManager::Resolve(std::string_view name) {
    (void)LoadIndex();
    std::string n(name);
    // An alias may point to another alias. The limit of eight hops ends the loop when aliases form
    // a circle; a name without an alias comes back unchanged.
    for (int hops = 0; hops < 8; ++hops) {
        auto it = aliases_.find(n);
        if (it == aliases_.end()) break;
        n = it->second;
    }
    return n;
}

void SceneManager::LoadScene(std::string_view name) {
    if (name.empty()) return;
    // Nothing is loaded yet. A second request before ProcessPendingLoad replaces the first.
    pending_ = std::string(name);
}

void SceneManager::LoadScene(int buildIndex) {
    const auto& names = sceneNames();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(names.size())) {
        device_.log().Warning("Scene with build index " + std::to_string(buildIndex) + " does not exist");
        return;
    }
    pending_ = names[static_cast<size_t>(buildIndex)];
}

void SceneManager::ProcessPendingLoad() {
    if (!pending_) return;
    // The request is taken and cleared before loading, so a LoadScene call made while the new
    // scene wakes is kept for the next pass instead of being wiped.
    std::string name = std::move(*pending_);
    pending_.reset();
    auto r = LoadSceneNow(name);
    if (!r) device_.log().Error(r.error());
}

Result<void> SceneManager::LoadSceneNow(std::string_view requested) {
    // Aliases are followed first, so the checks below apply to the name that will form the file
    // path.
    std::string name = Resolve(requested);
    // Scene names are plain names: nothing from outside may walk the file system.
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos)
        return Fail("Scene '" + std::string(requested) + "' couldn't be loaded: not a scene name");
    auto file = assetsDir_ / "scenes" / (name + ".json");
    if (!std::filesystem::exists(file))
        return Fail("Scene '" + std::string(requested) + "' couldn't be loaded: " + file.string() + " does not exist");
    auto j = ReadJson(file);
    if (!j) return Fail(j.error());
    return LoadSceneFromJson(name, *j, file.string());
}

Result<void> SceneManager::LoadSceneFromJson(const std::string& name, const json& scene, const std::string& origin) {
    if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array())
        return Fail(origin + ": expected {\"objects\": [...]}");
    Builder b(*this, origin);
    for (const json& o : scene["objects"]) {
        auto r = b.Build(o, nullptr, "");
        if (!r) {
            // Discards the roots already finished as well as the one that failed.
            b.DiscardAll();
            return Fail(origin + ": " + r.error());
        }
    }
    if (auto r = b.ResolveAll(); !r) {
        b.DiscardAll();
        return r;
    }
    // The new scene is complete: now the old one goes, then the new one wakes.
    device_.NotifySceneUnloading();
    device_.world().UnloadSceneObjects();
    // Name, index, count and load time change before the new scene is activated, so code that runs
    // on waking reads the new values. The index is -1 for a scene not in the list.
    currentName_ = name;
    currentIndex_ = IndexOf(name);
    ++loadCount_;
    device_.time().levelLoadTime_ = device_.time().time();
    device_.world().ActivateScene(b.roots_);
    device_.NotifySceneLoaded();
    device_.log().Info("Scene '" + name + "' loaded");
    return {};
}

Result<TemplateRef> SceneManager::LoadTemplate(const std::string& name) {
    // Kept templates come before the name check and the file, so those registered through
    // AddTemplate need no file. Failures are not kept, so a later call reads the file again.
    if (auto it = templates_.find(name); it != templates_.end()) return it->second;
    if (name.empty() || name.find("..") != std::string::npos || name.find('\\') != std::string::npos)
        return Fail("template '" + name + "': not a template name");
    auto file = assetsDir_ / "templates" / (name + ".json");
    auto j = ReadJson(file);
    if (!j) return Fail("template '" + name + "': " + j.error());
    auto t = std::make_shared<Template>();
    t->name = name;
    t->file = file;
    t->root = std::move(*j);
    templates_[name] = t;
    return TemplateRef(t);
}

// Replaces an earlier template of the same name; references already handed out keep the old one
// alive. The JSON is not checked until something is built from it.
TemplateRef SceneManager::AddTemplate(const std::string& name, json root) {
    auto t = std::make_shared<Template>();
    t->name = name;
    t->root = std::move(root);
    templates_[name] = t;
    return t;
}

// Common path of all the Instantiate forms: build pending, scope, resolve, rename, place, wake. A
// failure is logged and returns null after the partial tree is discarded.
GameObject* SceneManager::Spawn(const json& root, const std::string& name, const std::string& origin,
                                Transform* parent, const std::optional<Vector3>& pos,
                                const std::optional<Quaternion>& rot, const std::string& templateName) {
    Builder b(*this, origin);
    // Lets references that carry a uid be matched through the uid map; template references with
    // only a path still go through ResolvePath.
    b.SetCloning(true);
    if (!templateName.empty()) b.EnterTemplate(templateName);
    auto r = b.Build(root, parent, "");
    if (!r) {
        // The build can fail before any object exists, in which case there is nothing to discard.
        if (!b.built_.empty() && b.built_[0]->lifeToken()->alive) device_.world().DiscardPending(b.built_[0]);
        device_.log().Error(origin + ": " + r.error());
        return nullptr;
    }
    b.ScopeFrom(0, *r);
    GameObject* go = *r;
    if (auto rr = b.ResolveAll(); !rr) {
        device_.world().DiscardPending(go);
        device_.log().Error(rr.error());
        return nullptr;
    }
    // Renamed only after resolving, because a path may start with the root's own name and would no
    // longer match once "(Clone)" is added.
    go->SetName(name + "(Clone)");
    // Placed before activation, so code that runs on waking already finds the object in position.
    if (pos) go->transform()->SetPosition(*pos);
    if (rot) go->transform()->SetRotation(*rot);
    device_.world().ActivateTree(go);
    return go;
}

GameObject* SceneManager::Instantiate(const TemplateRef& t, Transform* parent) {
    if (!t) return nullptr;
    return Spawn(t->root, TemplateObjectName(*t), "template '" + t->name + "'", parent, std::nullopt,
                 std::nullopt, t->name);
}

GameObject* SceneManager::Instantiate(const TemplateRef& t, Vector3 position, const Quaternion& rotation,
                                      Transform* parent) {
    if (!t) return nullptr;
    return Spawn(t->root, TemplateObjectName(*t), "template '" + t->name + "'", parent, position, rotation,
                 t->name);
}

// Copies the original through JSON, so what is not written there does not carry over. The name
// grows with each generation: a clone of "Orc(Clone)" is called "Orc(Clone)(Clone)".
GameObject* SceneManager::Instantiate(GameObject* original, Vector3 position, const Quaternion& rotation,
                                      Transform* parent) {
    if (!original) return nullptr;
    json j = SerializeObject(original);
    std::string base = original->name();
    return Spawn(j, base, "clone of '" + base + "'", parent, position, rotation, {});
}

// Stays under the original's parent with the same local position, rotation and scale, so the copy
// starts exactly where the original is.
GameObject* SceneManager::Instantiate(GameObject* original) {
    if (!original) return nullptr;
    json j = SerializeObject(original);
    std::string base = original->name();
    return Spawn(j, base, "clone of '" + base + "'", original->transform()->parent(), std::nullopt, std::nullopt,
                 {});
}

}  // namespace tv
