#pragma once
// Reads and writes of another component's registered fields by name, for the few places where the
// match meets a class of a folder it must not depend on (the prison world's pick-up and boxes).
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/TypeRegistry.h"

namespace crfield {

inline std::optional<nlohmann::json> Get(const tv::Component* c, std::string_view field) {
    if (!c) return std::nullopt;
    const tv::FieldInfo* f = c->Type().FindField(field);
    if (!f) return std::nullopt;
    return f->get(*c);
}

inline bool Set(tv::Component* c, std::string_view field, const nlohmann::json& value) {
    if (!c) return false;
    const tv::FieldInfo* f = c->Type().FindField(field);
    if (!f) return false;
    tv::LiveLoadContext ctx(tv::Device::Current());
    return f->set(*c, value, ctx).ok();
}

}  // namespace crfield
