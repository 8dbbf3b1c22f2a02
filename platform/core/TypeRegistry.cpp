/*
 * Resolves component descriptions by name. A lock-guarded map holds pointers to descriptions owned
 * elsewhere, so a registered TypeInfo must outlive its use here. Member lookups take no lock and
 * walk from a type up through its bases.
 */
#include "platform/core/TypeRegistry.h"

#include <map>
#include <mutex>

namespace tv {

namespace {
struct Table {
    std::mutex mutex;
    // The transparent comparator lets Find search with a string_view without building a
    // std::string.
    std::map<std::string, const TypeInfo*, std::less<>> byName;
};
Table& table() {
    // Built on first call, so registration works even during static initialisation.
    static Table t;
    return t;
}
}  // namespace

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    // The most derived type is searched first, so a field redeclared there hides the base's.
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& m : t->methods)
            if (m.name == n) return &m;
    return nullptr;
}

const RoutineInfo* TypeInfo::FindRoutine(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& r : t->routines)
            if (r.name == n) return &r;
    return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const TypeInfo*> chain;
    // Inserting at the front turns the derived-to-base walk into base-to-derived order.
    for (const TypeInfo* t = this; t; t = t->base) chain.insert(chain.begin(), t);
    std::vector<const FieldInfo*> out;
    for (const TypeInfo* t : chain)
        for (const auto& f : t->fields) out.push_back(&f);
    return out;
}

void TypeRegistry::Register(const TypeInfo& type) {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    // Registering a name again replaces the earlier pointer.
    t.byName[type.name] = &type;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    std::vector<const TypeInfo*> out;
    for (auto& [n, info] : t.byName) out.push_back(info);
    return out;
}

}  // namespace tv
