/*
 * Converts fields to and from JSON by their C++ type, and builds the TypeInfo tables through which
 * components are read, written and called by name. FieldTraits holds the conversions; TypeBuilder
 * and RecordBuilder wrap them in type-erased functions, so later code needs no knowledge of the
 * field type. BuildComponentType starts this by handing a builder to the component's own Describe.
 * Unsuitable JSON comes back as a failed Result, to which lists, arrays and records add the
 * position. Object references go through LoadContext, which may assign them after FromJson has
 * returned, so fields must stay at their address until then.
 */
#pragma once
// Field traits: how each field type reads from and writes to JSON (scene files, templates, the
// console). Include this in the .cpp that describes a component.
#include <array>
#include <charconv>
#include <limits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Result.h"
#include "platform/core/TypeRegistry.h"

namespace tv {

using json = nlohmann::json;
class Template;

// Resolves what a field value may point at while a scene, a template or a console write is applied.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // `refJson` is the JSON of a reference ({"ref": "A/B"} or {"uid": n}); `assign` is called with the
    // object once everything is built (with null when the target does not exist).
    virtual void DeferObjectRef(const json& refJson, std::function<void(GameObject*)> assign) = 0;
    virtual Result<std::shared_ptr<const Template>> LoadTemplate(const std::string& name) = 0;
};

class Device;

// Field writes made while the game runs (the console, the inspector): references resolve at once,
// by path among active objects first, then from a root through inactive children.
class LiveLoadContext : public LoadContext {
public:
    explicit LiveLoadContext(Device& device) : device_(device) {}
    void DeferObjectRef(const json& refJson, std::function<void(GameObject*)> assign) override;
    Result<std::shared_ptr<const Template>> LoadTemplate(const std::string& name) override;

private:
    Device& device_;
};

// The unnamed second parameter is the slot where partial specialisations put their enable_if
// condition. Keep those conditions disjoint: a type that two of them accept equally is ambiguous
// and does not compile.
template <class T, class = void>
struct FieldTraits;  // no traits: the field type cannot be described

// Empty on purpose: the enum traits test for a member called names, and without it they accept
// numbers alone.
template <class E>
struct EnumNames {
    // Specialise with `static constexpr std::array<const char*, N> names` in enum order from 0.
};

// Round-trips a float through its shortest text so that 0.1f reads back as 0.1, not 0.100000001.
namespace detail {
// A number too large for its field would be stored as infinity, then written back as 0.
template <class F>
Result<void> CheckFloat(double d) {
    // The order matters: once infinity and NaN are ruled out, the second test compares real
    // magnitudes. For a float field 1e39 fails, as the limit is about 3.40282e+38; for a double
    // field the second test cannot fail, since a finite double is never above its own maximum.
    if (!std::isfinite(d)) return Fail("expected a finite number");
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<F>::max())) {
        char lim[32];
        std::snprintf(lim, sizeof lim, "%g", static_cast<double>(std::numeric_limits<F>::max()));
        return Fail(json(d).dump() + " is out of range -" + lim + " to " + lim);
    }
    return {};
}
}  // namespace detail

inline json FloatJson(float v) {
    if (!std::isfinite(v)) return 0.0;
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    double d = 0;
    std::from_chars(buf, r.ptr, d);
    return d;
}

template <>
struct FieldTraits<bool> {
    static constexpr const char* kName = "bool";
    static json ToJson(bool v) { return v; }
    static Result<void> FromJson(bool& v, const json& j, LoadContext&) {
        if (j.is_boolean()) return v = j.get<bool>(), Result<void>{};
        // Whole numbers count as in C: 0 is false, anything else true. A number with a decimal
        // point, such as 1.0, is stored as a float by the JSON library and is refused.
        if (j.is_number_integer()) return v = j.get<int64_t>() != 0, Result<void>{};
        return Fail("expected a bool");
    }
};

template <class I>
struct FieldTraits<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static constexpr const char* kName = "int";
    static json ToJson(I v) { return v; }
    static Result<void> FromJson(I& v, const json& j, LoadContext&) {
        if (!j.is_number_integer()) return Fail("expected an integer");
        constexpr auto lo = std::numeric_limits<I>::min();
        constexpr auto hi = std::numeric_limits<I>::max();
        bool fits = j.is_number_unsigned() ? j.get<uint64_t>() <= static_cast<uint64_t>(hi)
                                           : std::cmp_greater_equal(j.get<int64_t>(), lo) &&
                                                 std::cmp_less_equal(j.get<int64_t>(), hi);
        if (!fits) return Fail(j.dump() + " is out of range " + std::to_string(lo) + " to " + std::to_string(hi));
        v = j.is_number_unsigned() ? static_cast<I>(j.get<uint64_t>()) : static_cast<I>(j.get<int64_t>());
        return {};
    }
};

template <class F>
struct FieldTraits<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static constexpr const char* kName = "float";
    static json ToJson(F v) {
        if constexpr (std::is_same_v<F, float>) return FloatJson(v);
        else return std::isfinite(v) ? json(v) : json(0.0);
    }
    // Reads by way of double so that the range is checked before the cast narrows the value. Whole
    // numbers are accepted too: 3 becomes 3.0. On failure v keeps its old value.
    static Result<void> FromJson(F& v, const json& j, LoadContext&) {
        if (!j.is_number()) return Fail("expected a number");
        double d = j.get<double>();
        if (auto r = detail::CheckFloat<F>(d); !r) return r;
        v = static_cast<F>(d);
        return {};
    }
};

template <>
struct FieldTraits<std::string> {
    static constexpr const char* kName = "string";
    static json ToJson(const std::string& v) { return v; }
    static Result<void> FromJson(std::string& v, const json& j, LoadContext&) {
        if (!j.is_string()) return Fail("expected a text");
        v = j.get<std::string>();
        return {};
    }
};

namespace detail {
// N is deduced from the caller's buffer, so the buffer's size sets the length the JSON array must
// have. A bad number halfway leaves the buffer partly filled, which is why callers read into a
// local one and assign the field after success; the field is then either replaced whole or
// untouched.
template <size_t N>
Result<void> Floats(const json& j, float (&out)[N]) {
    if (!j.is_array() || j.size() != N) return Fail("expected an array of " + std::to_string(N) + " numbers");
    for (size_t i = 0; i < N; ++i) {
        if (!j[i].is_number()) return Fail("expected numbers");
        double d = j[i].get<double>();
        if (auto r = CheckFloat<float>(d); !r) return r;
        out[i] = static_cast<float>(d);
    }
    return {};
}
}  // namespace detail

template <>
struct FieldTraits<Vector2> {
    static constexpr const char* kName = "Vector2";
    static json ToJson(Vector2 v) { return json::array({FloatJson(v.x), FloatJson(v.y)}); }
    static Result<void> FromJson(Vector2& v, const json& j, LoadContext&) {
        float f[2];
        auto r = detail::Floats(j, f);
        if (r) v = {f[0], f[1]};
        return r;
    }
};

template <>
struct FieldTraits<Vector3> {
    static constexpr const char* kName = "Vector3";
    static json ToJson(Vector3 v) { return json::array({FloatJson(v.x), FloatJson(v.y), FloatJson(v.z)}); }
    static Result<void> FromJson(Vector3& v, const json& j, LoadContext&) {
        float f[3];
        auto r = detail::Floats(j, f);
        if (r) v = {f[0], f[1], f[2]};
        return r;
    }
};

template <>
struct FieldTraits<Quaternion> {
    static constexpr const char* kName = "Quaternion";
    static json ToJson(const Quaternion& q) {
        return json::array({FloatJson(q.x), FloatJson(q.y), FloatJson(q.z), FloatJson(q.w)});
    }
    // Takes the four numbers in the order x, y, z, w, with the scalar part last, so no rotation is
    // [0, 0, 0, 1]. They are taken as they stand, without normalizing here.
    static Result<void> FromJson(Quaternion& q, const json& j, LoadContext&) {
        float f[4];
        auto r = detail::Floats(j, f);
        if (r) q = {f[0], f[1], f[2], f[3]};
        return r;
    }
};

template <>
struct FieldTraits<Color> {
    static constexpr const char* kName = "Color";
    static json ToJson(const Color& c) {
        return json::array({FloatJson(c.r), FloatJson(c.g), FloatJson(c.b), FloatJson(c.a)});
    }
    static Result<void> FromJson(Color& c, const json& j, LoadContext&) {
        // Three numbers are a colour without alpha, which is then filled in as 1: [1, 0.5, 0] is
        // fully opaque. Anything else falls through to the four-number form, so the error for a
        // wrong length asks for 4 numbers.
        if (j.is_array() && j.size() == 3) {
            float f[3];
            auto r = detail::Floats(j, f);
            if (r) c = {f[0], f[1], f[2], 1};
            return r;
        }
        float f[4];
        auto r = detail::Floats(j, f);
        if (r) c = {f[0], f[1], f[2], f[3]};
        return r;
    }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr const char* kName = "enum";
    using U = std::underlying_type_t<E>;
    // Writes the number even where names exist. FromJson takes both forms, so a value typed by
    // name in a file comes back as a number after saving.
    static json ToJson(E v) { return static_cast<int64_t>(static_cast<U>(v)); }
    static Result<void> FromJson(E& v, const json& j, LoadContext&) {
        if (j.is_number_integer()) {
            int64_t x = j.get<int64_t>();
            // With known names, only their values are enumeration values.
            if constexpr (requires { EnumNames<E>::names; }) {
                // The number has to be an index into names: with three names 0 to 2 pass and 3
                // fails.
                if (x < 0 || x >= static_cast<int64_t>(EnumNames<E>::names.size()))
                    return Fail("enumeration value " + std::to_string(x) + " out of range");
            }
            v = static_cast<E>(static_cast<U>(x));
            return {};
        }
        if constexpr (requires { EnumNames<E>::names; }) {
            if (j.is_string()) {
                auto s = j.get<std::string>();
                // The match is exact, including case, and the index at which the name is found is
                // the enumeration value. A name out of place in the array therefore yields the
                // wrong value, not an error.
                for (size_t i = 0; i < EnumNames<E>::names.size(); ++i)
                    if (s == EnumNames<E>::names[i]) {
                        v = static_cast<E>(static_cast<U>(i));
                        return {};
                    }
                return Fail("unknown enumeration value '" + s + "'");
            }
        }
        return Fail("expected an enumeration value");
    }
};

// Object references: {"ref": "Path/To/Object"} in files (relative to the scene or template root),
// null for none.
template <>
struct FieldTraits<Ref<GameObject>> {
    static constexpr const char* kName = "GameObject";
    static json ToJson(const Ref<GameObject>& r);
    static Result<void> FromJson(Ref<GameObject>& v, const json& j, LoadContext& ctx) {
        // The comma expression clears the reference and then returns success, without involving
        // the context.
        if (j.is_null()) return v.reset(), Result<void>{};
        if (!j.is_object()) return Fail("expected an object reference");
        // The callback captures the field itself by reference, not a copy. Success here means the
        // JSON has the right shape, not that the target exists: the field keeps its old value
        // until the context calls back, and becomes null if nothing was found. The owner of v must
        // not be moved or freed in between.
        ctx.DeferObjectRef(j, [&v](GameObject* go) { v = Ref<GameObject>(go); });
        return {};
    }
};

template <>
struct FieldTraits<Ref<Transform>> {
    static constexpr const char* kName = "Transform";
    static json ToJson(const Ref<Transform>& r);
    static Result<void> FromJson(Ref<Transform>& v, const json& j, LoadContext& ctx) {
        if (j.is_null()) return v.reset(), Result<void>{};
        if (!j.is_object()) return Fail("expected an object reference");
        // The JSON names an object, so the transform is taken from it once it is known; the test
        // keeps a missing target from being dereferenced.
        ctx.DeferObjectRef(j, [&v](GameObject* go) { v = Ref<Transform>(go ? go->transform() : nullptr); });
        return {};
    }
};

json ObjectRefJson(const GameObject* go);

// A reference to a component: {"ref": "Path", "component": "Type"}; the type defaults to the
// field's own type.
template <class C>
struct FieldTraits<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static constexpr const char* kName = "Component";
    // Stores the object's reference plus the component's actual type. For a field declared as a
    // base class this is the derived type's name, so that loading looks for that type and not for
    // the first component that happens to fit the base.
    static json ToJson(const Ref<C>& r) {
        if (!r) return nullptr;
        json j = ObjectRefJson(r->gameObject());
        j["component"] = r->Type().name;
        return j;
    }
    static Result<void> FromJson(Ref<C>& v, const json& j, LoadContext& ctx) {
        if (j.is_null()) return v.reset(), Result<void>{};
        if (!j.is_object()) return Fail("expected a component reference");
        const TypeInfo* want = &C::StaticType();
        if (auto it = j.find("component"); it != j.end() && it->is_string()) {
            want = TypeRegistry::Find(it->template get<std::string>());
            if (!want) return Fail("unknown component type '" + it->template get<std::string>() + "'");
            // This check is what makes the static_cast in the callback valid: GetComponent returns
            // a component of type want or one derived from it, and want is C or derived from C. A
            // wrong type name fails right here, before any object is looked up.
            if (!IsTypeOrDerived(*want, C::StaticType())) return Fail("component type does not fit the field");
        }
        // With several matching components on the object the first one is bound. An object without
        // a match gives a null reference and reports no error, since FromJson has already returned
        // success.
        ctx.DeferObjectRef(j, [&v, want](GameObject* go) {
            v = Ref<C>(go ? static_cast<C*>(go->GetComponent(*want)) : nullptr);
        });
        return {};
    }
};

// A template (prefab) by name: {"template": "Name"}.
using TemplateRef = std::shared_ptr<const Template>;
template <>
struct FieldTraits<TemplateRef> {
    static constexpr const char* kName = "Template";
    static json ToJson(const TemplateRef& t);
    static Result<void> FromJson(TemplateRef& v, const json& j, LoadContext& ctx);
};

template <class X>
struct FieldTraits<std::vector<X>> {
    static constexpr const char* kName = "list";
    static json ToJson(const std::vector<X>& v) {
        json a = json::array();
        for (const auto& x : v) a.push_back(FieldTraits<X>::ToJson(x));
        return a;
    }
    static Result<void> FromJson(std::vector<X>& v, const json& j, LoadContext& ctx) {
        if (!j.is_array()) return Fail("expected an array");
        // Elements may be filled in later (references), so the storage must not move afterwards.
        v.clear();
        // Sizing the list once up front gives each element its final address before a reference
        // element hands that address to the context. An append inside the loop could reallocate
        // and leave earlier callbacks with dangling references.
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            auto r = FieldTraits<X>::FromJson(v[i], j[i], ctx);
            // The old contents are gone by now, and elements before i hold their new values.
            // Reading [1, "a"] into a list of int fails with "element 1: expected an integer" and
            // leaves the list as 1, 0.
            if (!r) return Fail("element " + std::to_string(i) + ": " + r.error());
        }
        return {};
    }
};

template <class X, size_t N>
struct FieldTraits<std::array<X, N>> {
    static constexpr const char* kName = "array";
    static json ToJson(const std::array<X, N>& v) {
        json a = json::array();
        for (const auto& x : v) a.push_back(FieldTraits<X>::ToJson(x));
        return a;
    }
    static Result<void> FromJson(std::array<X, N>& v, const json& j, LoadContext& ctx) {
        // A shorter array is fine: elements past its end keep what they had, so defaults survive.
        // With N = 4, [7, 8] sets the first two and leaves the other two alone; five elements are
        // refused before anything is written.
        if (!j.is_array() || j.size() > N) return Fail("expected an array of at most " + std::to_string(N));
        for (size_t i = 0; i < j.size(); ++i) {
            auto r = FieldTraits<X>::FromJson(v[i], j[i], ctx);
            if (!r) return Fail("element " + std::to_string(i) + ": " + r.error());
        }
        return {};
    }
};

// Members of a record or component, by name.
template <class S>
struct MemberInfo {
    std::string name;
    std::string typeName;
    // Both functions take the record as an argument instead of capturing it, so one table serves
    // every instance of S.
    std::function<json(const S&)> get;
    std::function<Result<void>(S&, const json&, LoadContext&)> set;
};

// M is deduced from the pointer to member and selects the FieldTraits; a member whose type has
// none fails to compile here, where it is described. The lambdas capture the pointer to member by
// value, so they depend on no particular object.
template <class S, class M>
MemberInfo<S> MakeMember(const char* name, M S::*member) {
    return MemberInfo<S>{
        name, FieldTraits<M>::kName, [member](const S& s) { return FieldTraits<M>::ToJson(s.*member); },
        [member](S& s, const json& j, LoadContext& ctx) { return FieldTraits<M>::FromJson(s.*member, j, ctx); }};
}

// Nested records: a struct with `static void DescribeRecord(tv::RecordBuilder<S>&)`.
template <class S>
class RecordBuilder {
public:
    template <class M>
    RecordBuilder& Field(const char* name, M S::*member) {
        members.push_back(MakeMember(name, member));
        return *this;
    }
    std::vector<MemberInfo<S>> members;
};

template <class S>
const std::vector<MemberInfo<S>>& RecordMembers() {
    // The table is built on the first call for each S and kept for the rest of the program, so the
    // returned reference stays valid. The language guarantees that a static local is initialized
    // once even when several threads arrive together.
    static const std::vector<MemberInfo<S>> members = [] {
        RecordBuilder<S> b;
        S::DescribeRecord(b);
        return b.members;
    }();
    return members;
}

template <class S>
struct FieldTraits<S, std::enable_if_t<std::is_class_v<S> && requires(RecordBuilder<S>& b) { S::DescribeRecord(b); }>> {
    static constexpr const char* kName = "record";
    static json ToJson(const S& s) {
        json o = json::object();
        for (const auto& m : RecordMembers<S>()) o[m.name] = m.get(s);
        return o;
    }
    static Result<void> FromJson(S& s, const json& j, LoadContext& ctx) {
        if (!j.is_object()) return Fail("expected a record");
        // Goes through the keys of the JSON, not the members of the record. Members that are
        // absent keep their values, while a misspelt key is an error instead of being ignored. The
        // JSON library keeps object keys sorted, so members are set in alphabetical order, not in
        // the order they were described, and those set before a failure stay set.
        for (auto it = j.begin(); it != j.end(); ++it) {
            const MemberInfo<S>* found = nullptr;
            for (const auto& m : RecordMembers<S>())
                if (m.name == it.key()) found = &m;
            if (!found) return Fail("unknown field '" + it.key() + "'");
            auto r = found->set(s, it.value(), ctx);
            // Prefixes pile up on the way out of nested values. An unknown key x in the third
            // record of a list called items is reported as "items: element 2: unknown field 'x'".
            if (!r) return Fail(it.key() + ": " + r.error());
        }
        return {};
    }
};

template <class T>
class TypeBuilder {
public:
    // Keeps a reference to the TypeInfo it fills, so the builder must not outlive it. The
    // functions it stores cast a Component down to T without a check; they may be run just on
    // components of type T or derived from it.
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        // Links to the base by address and copies none of its fields or methods. IsTypeOrDerived
        // compares these addresses, so StaticType() has to return the same object on every call.
        info_.base = &B::StaticType();
        return *this;
    }

    // Owner is deduced apart from T because a pointer to an inherited member names the class that
    // declares it. This lets a component describe a member it got from a base.
    template <class M, class Owner>
    TypeBuilder& Field(const char* name, M Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>);
        info_.fields.push_back(FieldInfo{
            name, FieldTraits<M>::kName,
            [member](const Component& c) { return FieldTraits<M>::ToJson(static_cast<const T&>(c).*member); },
            [member](Component& c, const json& j, LoadContext& ctx) {
                return FieldTraits<M>::FromJson(static_cast<T&>(c).*member, j, ctx);
            }});
        return *this;
    }

    // A field read and written through accessors (e.g. a value the setter must apply).
    template <class M>
    TypeBuilder& Property(const char* name, std::function<M(const T&)> get, std::function<void(T&, const M&)> set) {
        // M cannot be deduced from lambdas passed as get and set, so such callers name it, as in
        // Property<float>.
        info_.fields.push_back(FieldInfo{name, FieldTraits<M>::kName,
                                         [get](const Component& c) { return FieldTraits<M>::ToJson(get(static_cast<const T&>(c))); },
                                         [set](Component& c, const json& j, LoadContext& ctx) -> Result<void> {
                                             // The value is read into a local first, so the setter
                                             // runs once with a complete value and not at all on
                                             // bad input. The local ends with this call: a
                                             // property type must be filled in by the time
                                             // FromJson returns, and references that a context
                                             // assigns later belong in Field.
                                             M v{};
                                             auto r = FieldTraits<M>::FromJson(v, j, ctx);
                                             if (r) set(static_cast<T&>(c), v);
                                             return r;
                                         }});
        return *this;
    }

    template <class Owner>
    TypeBuilder& Method(const char* name, void (Owner::*fn)()) {
        info_.methods.push_back(
            MethodInfo{name, ArgKind::None, [fn](Component& c, const Value&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    template <class Owner, class A>
    TypeBuilder& Method(const char* name, void (Owner::*fn)(A)) {
        using P = std::remove_cvref_t<A>;
        // P is A without const and reference, so a method taking const std::string& is registered
        // as text. std::get needs v to hold exactly P; CallMethod sees to this by passing the
        // argument through ConvertArg with the kind stored here.
        info_.methods.push_back(MethodInfo{name, KindFor<P>(), [fn](Component& c, const Value& v) {
                                               (static_cast<T&>(c).*fn)(std::get<P>(v));
                                           }});
        return *this;
    }

    // The return type is written ::tv::Routine because inside this class the plain name Routine
    // means these member functions. The stored function hands the routine back to its caller;
    // Component::StartCoroutine then gives it to the scheduler.
    template <class Owner>
    TypeBuilder& Routine(const char* name, ::tv::Routine (Owner::*fn)()) {
        info_.routines.push_back(RoutineInfo{name, ArgKind::None, [fn](Component& c, const Value&) {
                                                 return (static_cast<T&>(c).*fn)();
                                             }});
        return *this;
    }
    template <class Owner, class A>
    TypeBuilder& Routine(const char* name, ::tv::Routine (Owner::*fn)(A)) {
        using P = std::remove_cvref_t<A>;
        info_.routines.push_back(RoutineInfo{name, KindFor<P>(), [fn](Component& c, const Value& v) {
                                                 return (static_cast<T&>(c).*fn)(std::get<P>(v));
                                             }});
        return *this;
    }

private:
    template <class P>
    static constexpr ArgKind KindFor() {
        // The types must match exactly, so a double or unsigned parameter is a compile error. The
        // condition of the static_assert depends on P, which delays it until an unsupported type
        // is really used.
        if constexpr (std::is_same_v<P, std::string>) return ArgKind::String;
        else if constexpr (std::is_same_v<P, int>) return ArgKind::Int;
        else if constexpr (std::is_same_v<P, float>) return ArgKind::Float;
        else if constexpr (std::is_same_v<P, bool>) return ArgKind::Bool;
        else static_assert(sizeof(P) == 0, "calls by name take text, int, float or bool");
    }
    TypeInfo& info_;
};

// Works out at compile time which frame hooks T overrides. A pointer to an inherited member has
// the type of the class that declares it, so &T::Update is a void (Component::*)() as long as
// nobody below Component declares Update. An override in T, or in a class between the two, changes
// that type and sets the bit. The hooks must be accessible here and not overloaded, otherwise
// taking their address does not compile.
template <class T>
constexpr uint32_t DetectHooks() {
    uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>) m |= kHookOnGUI;
    return m;
}

template <class T>
TypeInfo BuildComponentType(const char* name) {
    TypeInfo info;
    info.name = name;
    info.hooks = DetectHooks<T>();
    // An abstract T cannot be constructed, so create stays empty; GameObject::AddComponent tests
    // for this and refuses. Such a type can still serve as a base and be searched for.
    if constexpr (!std::is_abstract_v<T>) info.create = [] { return std::unique_ptr<Component>(new T()); };
    TypeBuilder<T> b(info);
    T::Describe(b);
    return info;
}

}  // namespace tv
