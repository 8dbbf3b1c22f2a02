/*
 * Turns scene names, weapon names, ammunition texts and raw numbers into the values the battle
 * rules work with. The functions keep no state, and input they cannot use falls back to a fixed
 * result instead of raising an error.
 */
#include "battle/BattleTypes.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace battle {

BattleMode ModeFromSceneName(std::string_view s) {
    if (s == "FreeRun") return BattleMode::Kill;
    if (s == "FreeRun2") return BattleMode::Team;
    constexpr std::string_view prefix = "FreeRun";
    if (s.substr(0, prefix.size()) != prefix) return BattleMode::Kill;
    std::string_view rest = s.substr(prefix.size());
    // "FreeRun3_1" leaves "3_1" here, which becomes "3". A bare "_1" is too short to be cut, so it
    // fails the number test below.
    if (rest.size() > 2 && rest.substr(rest.size() - 2) == "_1") rest.remove_suffix(2);
    int n = 0;
    auto [p, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
    // The whole remainder must be a number from 3 to 10 without a leading zero: "FreeRun10"
    // passes, while "FreeRun03", "FreeRun3a" and "FreeRun2_1" end up as Kill.
    if (ec == std::errc() && p == rest.data() + rest.size() && !rest.empty() && rest[0] != '0' && n >= 3 &&
        n <= 10)
        return BattleMode::LocalOnline;
    return BattleMode::Kill;
}

WeaponType WeaponTypeFromName(std::string_view n) {
    if (n == "Deagle") return WeaponType::Deagle;
    if (n == "M67") return WeaponType::M67;
    if (n == "STW-25") return WeaponType::STW_25;
    if (n == "M87T") return WeaponType::M87T;
    if (n == "MP5KA4") return WeaponType::MP5KA4;
    if (n == "RPG") return WeaponType::RPG;
    if (n == "Blaser R93") return WeaponType::AWP;
    if (n == "BallisticKnife") return WeaponType::BallisticKnife;
    return WeaponType::Deagle;
}

int BlastDamage(float distance, float radius) {
    float ratio;
    if (radius <= 0)
        ratio = distance <= 0 ? 0.0f : 1.0f;
    else
        ratio = distance / radius;
    if (!(ratio >= 0)) ratio = 1;  // NaN distances hurt nobody
    // The cap keeps damage from going negative beyond the rim, and the cast drops the fraction:
    // distance 5 in radius 10 gives 23.
    return static_cast<int>(46 * (1 - std::min(ratio, 1.0f)));
}

float BarFraction(float blood, float total) {
    // Written as a negation so that a NaN total also gives an empty bar.
    if (!(total > 0)) return 0;
    float f = blood / total;
    return f > 0 ? std::min(f, 1.0f) : 0.0f;
}

bool LeadingNumber(std::string_view t, int& out) {
    size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    // from_chars does not skip blanks itself, hence the loop above. It accepts a minus sign, and a
    // number too large for int makes the result false.
    auto [p, ec] = std::from_chars(t.data() + i, t.data() + t.size(), out);
    return ec == std::errc() && p != t.data() + i;
}

bool AmmoTextMeansEmpty(std::string_view t) {
    if (t == "NA") return false;
    int n = 0;
    if (!LeadingNumber(t, n)) return false;
    return n <= 0;
}

}  // namespace battle
