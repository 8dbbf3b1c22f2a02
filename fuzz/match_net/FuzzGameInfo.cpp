// Match-state texts come from the server player's device: any bytes must read or be refused
// cleanly, a refused text must leave the world as it was, and whatever reads must write back and
// read again the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "match_net/CRGameInfoText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    CRGameInfoState s = CRGameInfoState::OfSizes(3, 2, 2, 3, 2);
    s.PropDynamicIndexCount = 9;
    const CRGameInfoState before = s;
    if (!s.ApplyGameInfoString(text)) {
        if (!(s == before)) std::abort();
        return 0;
    }
    if (s.props.size() > CRGameInfoState::kMaxLooseProps) std::abort();
    CRGameInfoState again = before;
    if (!again.ApplyGameInfoString(s.ParseGameInfoToString())) std::abort();
    // Numbers are written with fixed decimals, so compare the texts, not the floats.
    if (again.ParseGameInfoToString() != s.ParseGameInfoToString()) std::abort();
    return 0;
}
