// Baked tile files come from the assets folder, which a player can edit: any bytes must decode or
// be refused, never crash, and a record that decodes is a tile Detour can take.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/nav/NavTileFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The header check on its own, since checksums keep most inputs from reaching it.
    (void)tv::nav::IsDetourTile(data, size);
    auto tiles = tv::nav::DecodeTiles(data, size);
    if (!tiles) return 0;
    for (const tv::nav::BakedTile& t : tiles.value())
        if (!t.bytes.empty() && !tv::nav::IsDetourTile(t.bytes.data(), t.bytes.size())) std::abort();
    return 0;
}
