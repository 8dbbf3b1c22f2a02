/*
 * Turns a list of baked tiles into one flat byte buffer and back, with every number written lowest
 * byte first. Encoding sorts the tiles and writes each one with a checksum. Decoding walks the
 * buffer in the same order, tests each length before touching the bytes it covers, and returns an
 * error at the first mismatch, so a caller never receives part of a list. Both directions share
 * the checksum and the field widths, so a change to one needs the same change in the other.
 */
#include "platform/nav/NavTileFile.h"

#include <DetourNavMesh.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/nav/Digest.h"

namespace tv::nav {

namespace {

// The array's size counts its terminating zero, which is not written to the file; the newline is
// the last byte compared.
constexpr size_t kMagicSize = sizeof kNavTilesMagic - 1;
// Far above a real tile or map, low enough that a damaged count cannot ask for the machine's memory.
constexpr uint32_t kMaxRecords = 1u << 16;
constexpr uint32_t kMaxTileBytes = 16u << 20;

// The digest and size go through a 12-byte buffer filled by shifts, so the sum does not depend on
// the machine's byte order. Covering the digest means intact bytes filed under a damaged digest
// are refused too.
uint64_t Checksum(uint64_t digest, uint32_t size, const unsigned char* bytes) {
    uint64_t h = kDigestSeed;
    unsigned char head[12];
    for (int i = 0; i < 8; ++i) head[i] = static_cast<unsigned char>(digest >> (8 * i));
    for (int i = 0; i < 4; ++i) head[8 + i] = static_cast<unsigned char>(size >> (8 * i));
    MixDigest(h, head, sizeof head);
    MixDigest(h, bytes, size);
    return h;
}

// For example, 0x0102 in 4 bytes is appended as 02 01 00 00.
void Put(std::vector<unsigned char>& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// Reads little-endian numbers; every read is checked against what is left.
struct Reader {
    const unsigned char* p;
    size_t left;
    bool Take(uint64_t& v, int bytes) {
        // Tested before anything changes, so a failed read leaves the value and the position as
        // they were.
        if (left < static_cast<size_t>(bytes)) return false;
        v = 0;
        for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
        p += bytes;
        left -= static_cast<size_t>(bytes);
        return true;
    }
};

// Rounds up to a multiple of 4: 13 becomes 16, while 12 stays 12.
int64_t Align4(int64_t n) {
    return (n + 3) & ~int64_t{3};
}

}  // namespace

bool IsDetourTile(const unsigned char* data, size_t size) {
    dtMeshHeader h;
    if (size < sizeof h) return false;
    // Copied out because a byte buffer need not be aligned for the header struct.
    std::memcpy(&h, data, sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return false;
    const int counts[] = {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                          h.detailTriCount, h.bvNodeCount, h.offMeshConCount};
    // A negative count could cancel a positive one in the sum below and still match the size.
    for (int c : counts)
        if (c < 0) return false;
    // Detour lays the arrays out after the header like this and trusts the counts when it adds the tile.
    const int64_t total = Align4(sizeof(dtMeshHeader)) + Align4(int64_t{12} * h.vertCount) +
                          Align4(int64_t{sizeof(dtPoly)} * h.polyCount) +
                          Align4(int64_t{sizeof(dtLink)} * h.maxLinkCount) +
                          Align4(int64_t{sizeof(dtPolyDetail)} * h.detailMeshCount) +
                          Align4(int64_t{12} * h.detailVertCount) + Align4(int64_t{4} * h.detailTriCount) +
                          Align4(int64_t{sizeof(dtBVNode)} * h.bvNodeCount) +
                          Align4(int64_t{sizeof(dtOffMeshConnection)} * h.offMeshConCount);
    return total == static_cast<int64_t>(size);
}

std::vector<unsigned char> EncodeTiles(std::vector<BakedTile> tiles) {
    std::sort(tiles.begin(), tiles.end(), [](const BakedTile& a, const BakedTile& b) { return a.digest < b.digest; });
    std::vector<unsigned char> out(kNavTilesMagic, kNavTilesMagic + kMagicSize);
    Put(out, tiles.size(), 4);
    for (const BakedTile& t : tiles) {
        const auto size = static_cast<uint32_t>(t.bytes.size());
        Put(out, t.digest, 8);
        Put(out, size, 4);
        out.insert(out.end(), t.bytes.begin(), t.bytes.end());
        // A tile of 100 bytes therefore makes a record of 8 + 4 + 100 + 8 = 120.
        Put(out, Checksum(t.digest, size, t.bytes.data()), 8);
    }
    return out;
}

Result<std::vector<BakedTile>> DecodeTiles(const unsigned char* data, size_t size) {
    if (size < kMagicSize || std::memcmp(data, kNavTilesMagic, kMagicSize) != 0) {
        // Name the version a file of ours from another build has, so a stale bake is easy to tell.
        const std::string start = "tolvar navtiles ";
        if (size >= start.size() && std::memcmp(data, start.data(), start.size()) == 0)
            return Fail("baked tiles: unknown version of the format");
        return Fail("baked tiles: not a file of baked tiles");
    }
    Reader r{data + kMagicSize, size - kMagicSize};
    uint64_t count = 0;
    if (!r.Take(count, 4)) return Fail("baked tiles: cut short");
    if (count > kMaxRecords) return Fail("baked tiles: too many records");
    std::vector<BakedTile> tiles;
    // Each record takes at least 20 bytes, so a count can reserve no more than the file holds.
    tiles.reserve(std::min<size_t>(count, r.left / 20));
    for (uint64_t i = 0; i < count; ++i) {
        BakedTile t;
        uint64_t n = 0, sum = 0;
        if (!r.Take(t.digest, 8) || !r.Take(n, 4)) return Fail("baked tiles: cut short");
        if (n > kMaxTileBytes) return Fail("baked tiles: a record is too large");
        // Must precede the copy, which would otherwise read beyond the buffer.
        if (n > r.left) return Fail("baked tiles: a record runs past the end");
        t.bytes.assign(r.p, r.p + n);
        r.p += n;
        r.left -= n;
        if (!r.Take(sum, 8)) return Fail("baked tiles: cut short");
        if (sum != Checksum(t.digest, static_cast<uint32_t>(n), t.bytes.data()))
            return Fail("baked tiles: checksum mismatch in record " + std::to_string(i));
        // An empty tile is valid but shorter than a header, so it skips the structure test.
        if (!t.bytes.empty() && !IsDetourTile(t.bytes.data(), t.bytes.size()))
            return Fail("baked tiles: record " + std::to_string(i) + " is not a tile of this Detour");
        tiles.push_back(std::move(t));
    }
    // No checksum covers the count: one damaged from 3 to 2 would silently lose the last tile
    // without this test.
    if (r.left != 0) return Fail("baked tiles: bytes after the last record");
    return tiles;
}

}  // namespace tv::nav
