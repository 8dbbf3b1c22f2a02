// Downloaded JSON reaches the text-map reader: any bytes must read or be refused cleanly, and what
// reads must write out and read back as the same map.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/web/TextMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto r = tv::web::ParseTextMap(text);
    if (!r) return 0;
    nlohmann::json out(*r);
    auto again = tv::web::ParseTextMap(out.dump());
    if (!again || *again != *r) std::abort();
    return 0;
}
