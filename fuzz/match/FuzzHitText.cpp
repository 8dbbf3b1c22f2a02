// Hit texts come from other devices: any bytes must read or be refused cleanly, and whatever reads
// must be exactly the two numbers it names.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "match/CRHitText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto hit = CRHitText::Parse(text);
    if (!hit) return 0;
    auto again = CRHitText::Parse(std::to_string(hit->attacker) + "@" + std::to_string(hit->damage));
    if (!again || again->attacker != hit->attacker || again->damage != hit->damage) std::abort();
    return 0;
}
