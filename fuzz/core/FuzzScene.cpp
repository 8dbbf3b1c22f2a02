// Scene files are outside input: any bytes must load or fail cleanly, never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Camera.h"
#include "platform/core/Device.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool registered = [] {
        tv::RegisterComponent<tv::Camera>();
        return true;
    }();
    (void)registered;
    thread_local tv::Device dev;
    auto j = nlohmann::json::parse(data, data + size, nullptr, false);
    if (j.is_discarded()) return 0;
    // {"templates": {"Name": tree, ...}, "objects": [...]}: templates may include each other.
    if (auto t = j.find("templates"); j.is_object() && t != j.end() && t->is_object())
        for (auto it = t->begin(); it != t->end(); ++it) {
            auto added = dev.scenes().AddTemplate(it.key(), it.value());
            if (it.value().is_object()) (void)dev.scenes().Instantiate(added);
        }
    (void)dev.scenes().LoadSceneFromJson("Fuzz", j, "fuzz");
    dev.Step();
    return 0;
}
