/*
 * Turns a bot's index into a name from a fixed list.
 */
#include "bots/BotNames.h"

#include <array>

namespace tvbots {

namespace {
constexpr std::array<const char*, 24> kNames = {
    "Ava",   "Bruno", "Cleo",  "Dario", "Edda",  "Felix", "Greta", "Hugo",  "Ines",  "Jonas", "Kira",  "Leo",
    "Mila",  "Nico",  "Olga",  "Pavel", "Quinn", "Rosa",  "Sven",  "Tara",  "Ugo",   "Vera",  "Wim",   "Yara"};
}  // namespace

std::string BotName(int n) {
    if (n < 0) n = 0;
    const int size = static_cast<int>(kNames.size());
    std::string name = kNames[static_cast<size_t>(n % size)];
    // The second lap starts at 2: 23 is plain Yara, 24 is Ava2 and 48 is Ava3.
    if (n >= size) name += std::to_string(n / size + 1);
    return name;
}

}  // namespace tvbots
