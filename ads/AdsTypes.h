#pragma once
// Advertising's shared vocabulary and the stored form of the first login's time.
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Fields.h"

// Which prompt offers the rewarded video.
enum class RewardVideoTipType { HomeGems = 0, GameOverGems = 1, Cannon = 2, Resurgence = 3, SkipLevel = 4 };

enum class AdFormat { RewardedVideo = 0, Interstitial = 1, Banner = 2 };

template <>
struct tv::EnumNames<RewardVideoTipType> {
    static constexpr std::array<const char*, 5> names{"HomeGems", "GameOverGems", "Cannon", "Resurgence", "SkipLevel"};
};
template <>
struct tv::EnumNames<AdFormat> {
    static constexpr std::array<const char*, 3> names{"RewardedVideo", "Interstitial", "Banner"};
};

// "FirstLoginTime": a 64-bit integer in decimal with bit 63 set and, in bits 0 to 61, the UTC
// instant as 100-nanosecond ticks since 0001-01-01 00:00 (written signed, so it reads negative).
namespace loginTime {
using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
inline constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;
inline constexpr uint64_t kLocalKindBit = uint64_t{1} << 63;

std::string Encode(std::chrono::system_clock::time_point t);
// Nothing for "0", for text that is not one whole integer, and for an instant the clock cannot hold.
std::optional<std::chrono::system_clock::time_point> Decode(std::string_view text);
// Calendar days from the local date of `from` to the local date of `to`.
int LocalDaysBetween(std::chrono::system_clock::time_point from, std::chrono::system_clock::time_point to);
}  // namespace loginTime
