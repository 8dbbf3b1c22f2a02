#pragma once
// The worldwide room browser: keeps the client connected to the chosen region (with back-off while
// it cannot), lists the rooms of this game version matching the search text, and proposes a name
// for a new room. The mode selection places it and creates and joins rooms.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/net/protocol/Protocol.h"

namespace tv {
class UILabel;
}
class ZarnRoomInfo;

enum class WWServerList : int32_t { Default = 0, US = 1, EU = 2, ASIA = 3, JP = 4 };

// Connect requests while the relay cannot be reached: only when fully disconnected, first at once,
// then after 1 s doubling to 30 s; a connection resets it. Class-wide, so a scene load keeps it.
struct ConnectBackoff {
    static constexpr double kFirst = 1.0;
    static constexpr double kMax = 30.0;
    double nextAt = 0;
    double wait = kFirst;
    int attempts = 0;
    // True when a request may go out at `now`; counts it and schedules the next.
    bool Due(double now);
    void Reset();
};

class ZarnConnectMenu : public tv::Component {
    TV_COMPONENT(ZarnConnectMenu)
public:
    static constexpr const char* kGameVersion = "ios_tolvar_v1.3.5";
    static inline thread_local ConnectBackoff backoff;
    // Set by the mode selection: what a click on a room does, and where the proposed name goes.
    // Without them a click joins the room by its name.
    static inline thread_local std::function<void(const tv::net::RoomEntry&)> joinRoomHandler;
    static inline thread_local std::function<void(const std::string&)> newRoomNameHandler;

    std::vector<tv::net::RoomEntry> allRooms;
    std::string newRoomName;
    int32_t tCurServer = 0;  // a WWServerList
    std::vector<tv::Ref<ZarnRoomInfo>> mZarnRoomInfoList;
    tv::TemplateRef roomTemplate;
    tv::Ref<tv::Transform> roomObjParent;
    tv::Vector3 viewCameraInitPos;
    tv::Ref<tv::UILabel> searchInputLabel;
    std::string searchString;
    // "View Camera" when not set.
    tv::Ref<tv::GameObject> viewCamera;

    void Awake() override;
    void Update() override;

    void SwitchToServer(int serverSelect);
    void RemoveAllRoomObjs();
    void ResetViewCameraPos();
    static const char* RegionFor(int serverSelect);

private:
    void StayConnected();
    void KeepRoomList();
    void Reposition();
};
