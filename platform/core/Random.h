#pragma once
// The device's seeded generator. Same seed, same draws, on every build and machine.
#include <cstdint>

namespace tv {

class Random {
public:
    explicit Random(uint64_t seed = 0) { Seed(seed); }
    void Seed(uint64_t seed);
    uint64_t NextU64();
    // min inclusive, max exclusive; returns min when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    int RangeInclusive(int lo, int hi) { return Range(lo, hi + 1); }
    // Uniform in [min, max].
    float Range(float min, float max);
    float Value();  // [0, 1]

private:
    uint64_t s_[4];
};

}  // namespace tv
