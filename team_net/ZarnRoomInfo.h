#pragma once
// One item of the room browser: the map's name and logo, the room's name and its player count.
// Rooms come from other devices, so their texts are cleaned and only known maps can be joined.
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/net/protocol/Protocol.h"

namespace tv {
class UILabel;
class UISprite;
}

class ZarnRoomInfo : public tv::Component {
    TV_COMPONENT(ZarnRoomInfo)
public:
    static constexpr const char* kUnknownMapLogo = "map_unknown";

    tv::net::RoomEntry mRoomInfo;
    bool toBeDestroyed = false;  // the room is gone from the last list
    bool hasBeenSetted = false;  // the fixed texts are filled
    int32_t playerCount = 0;
    tv::Ref<tv::UILabel> mapNameLabel;
    tv::Ref<tv::UILabel> PlayerNumberLabel;
    tv::Ref<tv::UILabel> roomNameLabel;
    tv::Ref<tv::UISprite> mapLogoSprite;

    void Update() override;
    void OnClick();

    void SetRoom(tv::net::RoomEntry room);
    bool hasRoom() const { return hasRoom_; }
    // The room's name as shown: tags removed, cut to what a room name may be.
    std::string ShownRoomName() const;

    static std::string GetRealmapName(const std::string& sceneName);
    static std::string GetRealmapSpriteName(const std::string& sceneName);
    // The worldwide prison maps and the online team battles.
    static bool IsJoinableMap(const std::string& sceneName);
    static const std::string* Property(const tv::net::RoomEntry& room, const std::string& key);

private:
    bool hasRoom_ = false;
};
