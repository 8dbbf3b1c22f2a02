#pragma once
// Baked navigation tiles: the tile store's Detour data saved to a file of our own, so a round can
// start without building its mesh. The file is a magic line with the format's version, the count of
// records, then per record the tile's digest, its byte count, its bytes and a checksum of the three.
// Decoding takes the whole file or nothing.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Result.h"

namespace tv::nav {

struct BakedTile {
    uint64_t digest = 0;               // what lies on the tile (see the tile store)
    std::vector<unsigned char> bytes;  // Detour's tile data; empty: nothing walkable there
};

inline constexpr char kNavTilesMagic[] = "tolvar navtiles 1\n";

// Records in digest order, so the same tiles always give the same file.
std::vector<unsigned char> EncodeTiles(std::vector<BakedTile> tiles);
Result<std::vector<BakedTile>> DecodeTiles(const unsigned char* data, size_t size);
// Detour's header magic and version, and counts that add up to exactly `size` bytes.
bool IsDetourTile(const unsigned char* data, size_t size);

}  // namespace tv::nav
