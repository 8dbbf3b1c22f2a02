/*
 * Converts the match state to and from one line of text with three levels of separators: "@"
 * between sections, "_" between entries and "&" between an entry's fields. The append functions
 * write the sections in a fixed order, and ApplyGameInfoString reads them back by the same
 * positions. The receiver's lists must already have their map's sizes, as OfSizes gives them,
 * because reading does not grow the positional ones. Number formats are left to crwire.
 */
#include "match_net/CRGameInfoText.h"

#include <array>

#include "match_net/CRWireNumbers.h"

namespace {

// Must equal the number of sections AppendGameInfoString writes, or every text is refused.
constexpr size_t kSections = 8;

template <class T, class Write>
void AppendList(std::string& out, const std::vector<T>& list, Write write) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) out += '_';
        write(out, list[i]);
    }
}

void AppendValve(std::string& out, const CRValveSyncState& v) {
    crwire::AppendInt(out, v.m_Doorvalvestate);
    out += '&';
    crwire::AppendInt(out, BoolToInt(v.isVisible));
}

// The field order has to match ReadProp. The vector and rotation texts must not contain "@", "_"
// or "&", since the reader splits on those first.
void AppendProp(std::string& out, const CRPropSyncState& p) {
    crwire::AppendInt(out, p.m_DynamicIndex);
    out += '&';
    crwire::AppendVector(out, p.position);
    out += '&';
    crwire::AppendInt(out, p.m_Proptype);
    out += '&';
    crwire::AppendRotation(out, p.rotation);
}

// Splits at `sep` into exactly N parts, without allocating.
template <size_t N>
bool SplitExactly(std::string_view s, char sep, std::array<std::string_view, N>& out) {
    size_t start = 0;
    for (size_t n = 0; n < N; ++n) {
        size_t p = s.find(sep, start);
        bool last = n + 1 == N;
        // The last part must have no separator after it and every earlier part must have one. With
        // N = 2, "1&0" gives "1" and "0", "1" fails on the first part and "1&0&1" on the second.
        // After a failure `out` may be partly filled.
        if (last != (p == std::string_view::npos)) return false;
        out[n] = last ? s.substr(start) : s.substr(start, p - start);
        start = p + 1;
    }
    return true;
}

// Calls `each(entry)` for the "_"-separated entries of a section (none when it is empty), stopping
// after `limit` entries.
template <class Each>
void ForEachEntry(std::string_view section, size_t limit, Each each) {
    if (section.empty()) return;
    size_t start = 0;
    for (size_t n = 0; n < limit; ++n) {
        size_t p = section.find('_', start);
        // An empty entry still takes its place: in "1__0" the last value keeps index 2, so one
        // blank does not shift the entries after it.
        each(n, section.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
        if (p == std::string_view::npos) return;
        start = p + 1;
    }
}

// Both bounds are inclusive, and `v` is written only on success, which lets callers pass a live
// element directly.
bool ReadRanged(std::string_view s, int32_t lo, int32_t hi, int32_t& v) {
    int32_t r = 0;
    if (!crwire::ReadInt(s, r) || r < lo || r > hi) return false;
    v = r;
    return true;
}

bool ReadValve(std::string_view entry, CRValveSyncState& v) {
    std::array<std::string_view, 2> f;
    int32_t state = 0;
    int32_t visible = 0;
    if (!SplitExactly(entry, '&', f) || !ReadRanged(f[0], 0, 1, state) || !crwire::ReadInt(f[1], visible))
        return false;
    // Assigned after both fields have parsed, so "1&x" does not leave a valve half updated. A
    // visible value other than 1 reads as false.
    v = {state, IntToBool(visible)};
    return true;
}

// Writes field by field, so a failure can leave `p` partly changed; the caller passes a fresh
// value and drops it on false.
bool ReadProp(std::string_view entry, CRPropSyncState& p) {
    std::array<std::string_view, 4> f;
    return SplitExactly(entry, '&', f) && crwire::ReadInt(f[0], p.m_DynamicIndex) &&
           crwire::ReadVector(f[1], p.position) && crwire::ReadInt(f[2], p.m_Proptype) &&
           crwire::ReadRotation(f[3], p.rotation);
}

void ReadValves(std::string_view section, std::vector<CRValveSyncState>& valves) {
    ForEachEntry(section, valves.size(), [&](size_t i, std::string_view e) { ReadValve(e, valves[i]); });
}

void ReadStates(std::string_view section, int32_t hi, std::vector<int32_t>& states) {
    ForEachEntry(section, states.size(), [&](size_t i, std::string_view e) { ReadRanged(e, 0, hi, states[i]); });
}

}  // namespace

// These sizes decide how much of a received text is used: with 2 doors here, the third door entry
// of a text is ignored.
CRGameInfoState CRGameInfoState::OfSizes(size_t staticValveCount, size_t dynamicValveCount, size_t ladderCount,
                                         size_t boxCount, size_t doorCount) {
    CRGameInfoState s;
    s.staticValves.resize(staticValveCount);
    s.dynamicValves.resize(dynamicValveCount);
    s.ladders.resize(ladderCount);
    s.probBoxs.resize(boxCount);
    s.doors.resize(doorCount);
    return s;
}

// Appends without clearing `out`. Empty lists still leave their separators, so a default state
// becomes "@@@@@@0@False", which splits into eight sections again.
void CRGameInfoState::AppendGameInfoString(std::string& out) const {
    AppendList(out, staticValves, AppendValve);
    out += '@';
    AppendList(out, dynamicValves, AppendValve);
    out += '@';
    AppendList(out, ladders, [](std::string& o, bool v) { crwire::AppendInt(o, BoolToInt(v)); });
    out += '@';
    AppendList(out, probBoxs, crwire::AppendInt);
    out += '@';
    AppendList(out, doors, crwire::AppendInt);
    out += '@';
    AppendList(out, props, AppendProp);
    out += '@';
    crwire::AppendInt(out, PropDynamicIndexCount);
    out += '@';
    out += BombOne ? "True" : "False";
}

std::string CRGameInfoState::ParseGameInfoToString() const {
    std::string out;
    // An estimate that saves reallocations and does not affect the text. With 5 valves, 7 ladders,
    // boxes and doors together, and 1 prop, it reserves 64 + 40 + 28 + 72 = 204 characters.
    out.reserve(64 + 8 * (staticValves.size() + dynamicValves.size()) +
                4 * (ladders.size() + probBoxs.size() + doors.size()) + 72 * props.size());
    AppendGameInfoString(out);
    return out;
}

bool CRGameInfoState::ApplyGameInfoString(std::string_view str) {
    std::array<std::string_view, kSections> s;
    // The split comes before any write, which is what leaves the state untouched when the section
    // count is wrong.
    if (!SplitExactly(str, '@', s)) return false;
    ReadValves(s[0], staticValves);
    ReadValves(s[1], dynamicValves);
    // Written out here because vector<bool> hands out proxy objects, which cannot be passed as the
    // int32_t reference that ReadStates uses.
    ForEachEntry(s[2], ladders.size(), [&](size_t i, std::string_view e) {
        int32_t v = 0;
        if (crwire::ReadInt(e, v)) ladders[i] = IntToBool(v);
    });
    ReadStates(s[3], 2, probBoxs);  // CRLifeState has Live, Died and Null
    ReadStates(s[4], 1, doors);

    // Loose props are replaced as a whole, so a prop absent from the text disappears here too.
    props.clear();
    // The limit counts entries read, so invalid and duplicate ones use it up as well.
    ForEachEntry(s[5], kMaxLooseProps, [&](size_t, std::string_view e) {
        CRPropSyncState p;
        if (!ReadProp(e, p)) return;
        // The first entry with an index wins and later ones are dropped. The scan is linear, but
        // the limit keeps the list at 256 or fewer.
        for (const CRPropSyncState& seen : props)
            if (seen.m_DynamicIndex == p.m_DynamicIndex) return;
        props.push_back(p);
    });

    crwire::ReadInt(s[6], PropDynamicIndexCount);
    // The match is exact, so "true" or "1" leaves BombOne as it was.
    if (s[7] == "True") BombOne = true;
    else if (s[7] == "False") BombOne = false;
    return true;
}
