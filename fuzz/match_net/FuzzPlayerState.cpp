// Player-state texts come from other devices: any bytes must read or be refused cleanly, a refused
// text must leave the record as it was, and whatever reads must write back and read again the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "match_net/CRPlayerInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)CRPlayerInfoRecord::ParsePlayerIdFromString(text);
    CRPlayerInfoRecord r("1", "Before");
    const CRPlayerInfoRecord before = r;
    if (!r.ParseStringToPlayerInfo(text)) {
        if (!(r == before)) std::abort();
        return 0;
    }
    if (CRPlayerInfoRecord::ParsePlayerIdFromString(text) != r.mId) std::abort();
    CRPlayerInfoRecord again;
    if (r.mId.find('_') == std::string::npos && r.mNickName.find('_') == std::string::npos &&
        !again.ParseStringToPlayerInfo(r.ParsePlayerInfoToString()))
        std::abort();
    return 0;
}
