#pragma once
// FNV-1a over raw bytes: exact equality is all the mesh caches and the tile file need.
#include <cstddef>
#include <cstdint>

namespace tv::nav {

constexpr uint64_t kDigestSeed = 1469598103934665603ull;

inline void MixDigest(uint64_t& h, const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
}

}  // namespace tv::nav
