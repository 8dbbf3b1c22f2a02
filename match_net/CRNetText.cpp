/*
 * Shortens strings by code points or UTF-16 units and prepares peers' text for display. A peer's
 * line stays as it came only if it equals one of the coloured notices; otherwise ShownName strips
 * its markup and cuts it. No state is kept between calls.
 */
#include "match_net/CRNetText.h"

#include <algorithm>
#include <array>

#include "platform/ui/Markup.h"
#include "profile/UserData.h"

namespace crnet {

std::string WithoutUnderscores(std::string_view s) {
    std::string out(s);
    out.erase(std::remove(out.begin(), out.end(), '_'), out.end());
    return out;
}

void CapCodePoints(std::string& s, size_t n) {
    size_t at = tv::CodePointOffset(s, n);
    if (at < s.size()) s.resize(at);
}

void CapUtf16Units(std::string& s, size_t n) {
    size_t units = 0;
    size_t i = 0;
    while (i < s.size()) {
        auto lead = static_cast<unsigned char>(s[i]);
        // A stray continuation byte (0x80 to 0xBF) counts as one byte and one unit, so the loop
        // still advances on malformed text.
        size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        size_t w = len == 4 ? 2 : 1;  // beyond the basic plane: a surrogate pair
        // With n = 3, two emoji of two units each leave only the first.
        if (units + w > n) break;
        units += w;
        i = std::min(s.size(), i + len);
    }
    s.resize(i);
}

std::string ShownName(std::string_view name, size_t maxCodePoints) {
    std::string out = tv::StripMarkup(name);
    // Cut after stripping, so that tags use up none of the limit.
    CapCodePoints(out, maxCodePoints);
    return out;
}

namespace {
using Color = UtilityClass::ColorType;
struct Notice {
    const char* text;
    Color color;
};
// The coloured lines the match itself broadcasts.
constexpr std::array<Notice, 10> kNotices = {{
    {"Captain is ready! All is ready!", Color::Green},
    {"Captain is ready, wait for pilot!", Color::Green},
    {"Pilot is ready! All is ready!", Color::Green},
    {"Pilot is ready, wait for captain!", Color::Green},
    {"Captain   isn't  ready!", Color::Green},
    {"Pilot isn't ready!", Color::Green},
    {"Bomb is ready, it will explode in 15 seconds!", Color::Red},
    {"Cop uninstall the bomb!", Color::Red},
    {"Jail is on fire! Jail break successfully!", Color::Red},
    {"The ship sails! Jail break successfully!", Color::Red},
}};
}  // namespace

std::string ShownPeerMessage(std::string_view msg) {
    // The whole line must match, colour included; a notice with extra text is treated as ordinary
    // chat.
    for (const Notice& n : kNotices)
        if (msg == UtilityClass::StringWithColor(n.text, n.color)) return std::string(msg);
    return ShownName(msg, kMaxChatLine);
}

}  // namespace crnet
