// The wire decoder on arbitrary bytes: it must refuse or accept without crashing, and whatever it
// accepts must encode back to the same bytes.
#include <cstdlib>

#include "platform/net/protocol/Protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> in(data, size);
    for (const auto& limits : {tv::net::Limits{}, tv::net::ClientSideLimits()}) {
        auto m = tv::net::Decode(in, limits);
        if (!m) continue;
        auto again = tv::net::Encode(m.value());
        if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
    }
    return 0;
}
