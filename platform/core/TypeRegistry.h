#pragma once
// What the engine knows of each component type: how to make one, its fields by name and type,
// the methods callable by name and the routines startable by name. Scene files, templates, the
// console and the inspector all go through this; there is no second description of a component.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Result.h"
#include "platform/core/Routine.h"
#include "platform/core/Value.h"

namespace tv {

class Component;
class GameObject;
class LoadContext;

enum HookBits : uint32_t {
    kHookUpdate = 1u << 0,
    kHookLateUpdate = 1u << 1,
    kHookFixedUpdate = 1u << 2,
    kHookOnGUI = 1u << 3,
};

struct FieldInfo {
    std::string name;
    std::string typeName;
    std::function<nlohmann::json(const Component&)> get;
    std::function<Result<void>(Component&, const nlohmann::json&, LoadContext&)> set;
};

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const Value&)> call;
};

struct RoutineInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<Routine(Component&, const Value&)> start;
};

struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::vector<RoutineInfo> routines;
    uint32_t hooks = 0;

    const FieldInfo* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;
    const RoutineInfo* FindRoutine(std::string_view n) const;
    // Fields of the base types first.
    std::vector<const FieldInfo*> AllFields() const;
};

// The process-wide table of component types by name. Types are registered once at start-up,
// before devices start; the table holds immutable descriptions only.
class TypeRegistry {
public:
    static void Register(const TypeInfo& type);
    static const TypeInfo* Find(std::string_view name);
    static std::vector<const TypeInfo*> All();
};

template <class T>
void RegisterComponent() {
    TypeRegistry::Register(T::StaticType());
}

}  // namespace tv
