#pragma once
// The match-state text over plain values: eight sections joined by "@" (static valves, dynamic
// valves, ladders, prop boxes, doors, loose props, the next dynamic index, the bomb). Positional
// sections pair entry i with element i of the receiver's lists; loose props go by dynamic index.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

struct CRValveSyncState {
    int32_t m_Doorvalvestate = 0;  // CRDoorValveState: 0 down, 1 up
    bool isVisible = false;
    bool operator==(const CRValveSyncState&) const = default;
};

struct CRPropSyncState {
    int32_t m_DynamicIndex = 0;
    tv::Vector3 position;
    int32_t m_Proptype = 0;
    tv::Quaternion rotation{0, 0, 0, 1};
    bool operator==(const CRPropSyncState&) const = default;
};

struct CRGameInfoState {
    // A received text never carries more loose props than this; the rest are ignored.
    static constexpr size_t kMaxLooseProps = 256;

    std::vector<CRValveSyncState> staticValves;
    std::vector<CRValveSyncState> dynamicValves;
    std::vector<bool> ladders;       // isVisible
    std::vector<int32_t> probBoxs;   // CRLifeState: 0 live, 1 opened
    std::vector<int32_t> doors;      // CRDoorState: 0 open, 1 closed
    std::vector<CRPropSyncState> props;
    int32_t PropDynamicIndexCount = 0;
    bool BombOne = false;

    bool operator==(const CRGameInfoState&) const = default;

    // A receiver's values before any text: its map's list sizes, everything at its default.
    static CRGameInfoState OfSizes(size_t staticValveCount, size_t dynamicValveCount, size_t ladderCount,
                                   size_t boxCount, size_t doorCount);

    void AppendGameInfoString(std::string& out) const;
    std::string ParseGameInfoToString() const;

    // Reads a received text onto these values. A text without exactly eight sections changes
    // nothing and answers false. Otherwise each positional section updates the first
    // min(entries, elements) elements, an entry that does not parse leaves its element as it was,
    // and `props` becomes the valid loose props of the text: unique indices, finite numbers, at most
    // kMaxLooseProps. An unreadable next index or bomb keeps its old value.
    bool ApplyGameInfoString(std::string_view str);
};

inline int32_t BoolToInt(bool b) {
    return b ? 1 : 0;
}
inline bool IntToBool(int32_t i) {
    return i == 1;
}
