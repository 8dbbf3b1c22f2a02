#pragma once
// The parameters of the world-event messages that clients send to the server player, and the
// checks the server makes on them: ids inside their enumerations, the claimed sender equal to the
// number the network reports, prop types that have a template, finite positions, and a budget of
// prop creations per sender.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace crworld {

// "id@sender"
std::string IdAndSender(int32_t id, std::string_view sender);
// "type@(x, y, z)@sender"
std::string PropCreate(int32_t type, const tv::Vector3& pos, std::string_view sender);

struct IdMessage {
    int32_t id = 0;
    int32_t sender = 0;
};
struct PropCreateMessage {
    int32_t type = 0;
    tv::Vector3 pos;
    int32_t sender = 0;
};

// Read the parameter and check the claimed sender against `networkSender`; nullopt when anything
// is off (a part missing or extra, a number that does not parse, another sender).
std::optional<IdMessage> ReadIdAndSender(std::string_view param, int32_t networkSender);
std::optional<PropCreateMessage> ReadPropCreate(std::string_view param, int32_t networkSender);

bool IsValveId(int32_t id);     // CRValveID: 0 to 25 and 50 to 75
bool IsLadderId(int32_t id);    // CRLadderID: 0 to 9
bool IsPropBoxId(int32_t id);   // CRPropBoxID: 0 to 23
bool IsDroppableType(int32_t type);  // the hand-held props a player can drop: 1 to 6

// Prop creations a client may ask for: a burst of 2, then 2 a second.
class PropCreateBudget {
public:
    static constexpr float kBurst = 2;
    static constexpr float kPerSecond = 2;
    // Takes one creation from the sender's budget at time `now` (seconds); false when spent.
    bool Take(int32_t sender, double now);

private:
    struct Bucket {
        float tokens = kBurst;
        double last = 0;
    };
    std::map<int32_t, Bucket> buckets_;
};

}  // namespace crworld
