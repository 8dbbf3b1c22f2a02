#pragma once
// Shared vocabulary of the gun battle: modes, the soldier's status and weapon types, and the small
// rules several components apply the same way (saturating counters, blast falloff, bar fill).
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "platform/core/Fields.h"

// Game.Mode: the battle mode, decided from the scene name.
enum class BattleMode : int32_t { Kill = 0, Team = 1, LocalOnline = 2, SinglePlayer = 3, Zarn = 4 };

// The soldier's action status.
enum class PlayerStatus : int32_t { Nil = 0, idle = 1, walk = 2, fire = 3, dead = 4, knifeFire = 5 };

enum class WeaponType : int32_t {
    Nil = 0,
    Deagle = 1,
    M67 = 2,
    STW_25 = 3,
    M87T = 4,
    MP5KA4 = 5,
    RPG = 6,
    AWP = 7,
    BallisticKnife = 8
};

template <>
struct tv::EnumNames<BattleMode> {
    static constexpr std::array<const char*, 5> names = {"Kill", "Team", "LocalOnline", "SinglePlayer",
                                                         "Zarn"};
};
template <>
struct tv::EnumNames<PlayerStatus> {
    static constexpr std::array<const char*, 6> names = {"Nil", "idle", "walk", "fire", "dead", "knifeFire"};
};

namespace battle {

// The mode a scene's name gives: "FreeRun" kill, "FreeRun2" team, "FreeRun3".."FreeRun10" and
// their "_1" variants the local-network battle; anything else kill.
BattleMode ModeFromSceneName(std::string_view scene);

// The HUD's weapon name to its type; unknown names are the pistol.
WeaponType WeaponTypeFromName(std::string_view name);

// Counters stop at the largest 32-bit value instead of wrapping.
inline int32_t SaturatingAdd(int32_t a, int32_t b) {
    int64_t s = static_cast<int64_t>(a) + b;
    if (s > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (s < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(s);
}

// Damage of a blast at `distance` from its centre: 46 at the centre, nothing at the rim. A radius
// of 0 or less hurts only what touches the centre.
int BlastDamage(float distance, float radius);

// A health bar's fill: blood over total, within 0..1; empty for a total of 0 or less.
float BarFraction(float blood, float total);

// The leading integer of an ammunition text ("12 | 60" gives 12); false when it has none.
bool LeadingNumber(std::string_view text, int& out);

// The ammunition text says the weapon is empty: "0 | 60", "0". "NA" and texts without a leading
// number never do.
bool AmmoTextMeansEmpty(std::string_view text);

}  // namespace battle
