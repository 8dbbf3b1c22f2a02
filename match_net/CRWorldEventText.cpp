/*
 * Builds and checks the "@"-separated parameters of world events. The builders write the sender
 * last; the readers split into an exact number of parts, parse the numbers and hand out a message
 * only if the sender matches the network's number. Id ranges and the creation budget are separate
 * calls, so a caller has to combine them with the readers itself.
 */
#include "match_net/CRWorldEventText.h"

#include <algorithm>
#include <array>

#include "match_net/CRWireNumbers.h"

namespace crworld {

namespace {
template <size_t N>
bool SplitAt(std::string_view s, std::array<std::string_view, N>& out) {
    size_t start = 0;
    for (size_t n = 0; n < N; ++n) {
        size_t p = s.find('@', start);
        bool last = n + 1 == N;
        // The separator must be missing exactly at the last part, so "3@7" passes for N = 2 while
        // "3" and "3@7@" fail.
        if (last != (p == std::string_view::npos)) return false;
        out[n] = last ? s.substr(start) : s.substr(start, p - start);
        // After the last part p is npos and this wraps to 0, which does no harm because the loop
        // ends there.
        start = p + 1;
    }
    return true;
}

// The claimed id must be the network's number written plainly ("7", not "07" or "+7").
bool ReadSender(std::string_view s, int32_t networkSender, int32_t& sender) {
    std::string plain;
    crwire::AppendInt(plain, networkSender);
    if (s != plain) return false;
    sender = networkSender;
    return true;
}
}  // namespace

std::string IdAndSender(int32_t id, std::string_view sender) {
    std::string out;
    crwire::AppendInt(out, id);
    out += '@';
    out += sender;
    return out;
}

std::string PropCreate(int32_t type, const tv::Vector3& pos, std::string_view sender) {
    std::string out;
    crwire::AppendInt(out, type);
    out += '@';
    crwire::AppendVector(out, pos);
    out += '@';
    out += sender;
    return out;
}

std::optional<IdMessage> ReadIdAndSender(std::string_view param, int32_t networkSender) {
    std::array<std::string_view, 2> f;
    IdMessage m;
    if (!SplitAt(param, f) || !crwire::ReadInt(f[0], m.id) || !ReadSender(f[1], networkSender, m.sender))
        return std::nullopt;
    return m;
}

std::optional<PropCreateMessage> ReadPropCreate(std::string_view param, int32_t networkSender) {
    std::array<std::string_view, 3> f;
    PropCreateMessage m;
    if (!SplitAt(param, f) || !crwire::ReadInt(f[0], m.type) || !crwire::ReadVector(f[1], m.pos) ||
        !ReadSender(f[2], networkSender, m.sender))
        return std::nullopt;
    return m;
}

bool IsValveId(int32_t id) {
    return (id >= 0 && id <= 25) || (id >= 50 && id <= 75);
}
bool IsLadderId(int32_t id) {
    return id >= 0 && id <= 9;
}
bool IsPropBoxId(int32_t id) {
    return id >= 0 && id <= 23;
}
bool IsDroppableType(int32_t type) {
    return type >= 1 && type <= 6;
}

bool PropCreateBudget::Take(int32_t sender, double now) {
    auto [it, fresh] = buckets_.try_emplace(sender);
    Bucket& b = it->second;
    // A new sender starts with a full bucket; without this its elapsed time would be counted from
    // zero.
    if (fresh) b.last = now;
    double elapsed = std::max(0.0, now - b.last);
    // Tokens grow with time up to the burst. Two takes at 10.0 s empty the bucket, a try at 10.25
    // s finds 0.5 and is refused, and one at 10.5 s finds 1 and succeeds. A refusal keeps the
    // fraction already earned.
    b.tokens = static_cast<float>(std::min<double>(kBurst, b.tokens + elapsed * kPerSecond));
    b.last = now;
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

}  // namespace crworld
