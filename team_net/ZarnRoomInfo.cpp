/*
 * Fills one item of a room list from a RoomEntry and joins that room when the item is clicked.
 * SetRoom stores the entry and raises hasRoom_, without which Update and OnClick do nothing; the
 * next Update then writes the room name, map name and logo once, and later runs rewrite only the
 * player count. The scene name in the room's "map" property is looked up in kMaps, which decides
 * the shown name, the logo and, together with the online battle names, whether a click may join.
 */
#include "team_net/ZarnRoomInfo.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/net/NetService.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Widgets.h"
#include "team_net/PeerText.h"
#include "team_net/ZarnConnectMenu.h"

namespace {
struct KnownMap {
    const char* scene;
    const char* shown;
    const char* logo;
};
// A row does three jobs at once: it gives the shown name and the logo, and it makes the scene
// joinable, since IsJoinableMap accepts whatever Known finds.
constexpr KnownMap kMaps[] = {
    {"CRScene1_1", "West Prison", "map_1"},
    {"CRScene2_1", "Christmas Prison", "map_2"},
    {"CRScene3_1", "Pirate Ship", "map_3"},
};
constexpr size_t kRoomNameLength = 27;
constexpr size_t kMapNameLength = 24;

// The match is exact and case-sensitive. The result points into the static table, so it stays
// valid; an unlisted scene gives null.
const KnownMap* Known(const std::string& scene) {
    for (const auto& m : kMaps)
        if (scene == m.scene) return &m;
    return nullptr;
}

// "FreeRun3_1" to "FreeRun10_1".
bool IsOnlineBattle(const std::string& scene) {
    for (int i = 3; i <= 10; ++i)
        if (scene == "FreeRun" + std::to_string(i) + "_1") return true;
    return false;
}
}  // namespace

TV_DEFINE_COMPONENT(ZarnRoomInfo)
void ZarnRoomInfo::Describe(tv::TypeBuilder<ZarnRoomInfo>& t) {
    t.Field("toBeDestroyed", &ZarnRoomInfo::toBeDestroyed)
        .Field("hasBeenSetted", &ZarnRoomInfo::hasBeenSetted)
        .Field("playerCount", &ZarnRoomInfo::playerCount)
        .Field("mapNameLabel", &ZarnRoomInfo::mapNameLabel)
        .Field("PlayerNumberLabel", &ZarnRoomInfo::PlayerNumberLabel)
        .Field("roomNameLabel", &ZarnRoomInfo::roomNameLabel)
        .Field("mapLogoSprite", &ZarnRoomInfo::mapLogoSprite)
        .Method("OnClick", &ZarnRoomInfo::OnClick);
}

// The result points into the room's own lobbyProps, so it must not outlive that entry; null means
// the key is absent.
const std::string* ZarnRoomInfo::Property(const tv::net::RoomEntry& room, const std::string& key) {
    for (const auto& [k, v] : room.lobbyProps)
        if (k == key) return &v;
    return nullptr;
}

std::string ZarnRoomInfo::GetRealmapName(const std::string& sceneName) {
    if (const KnownMap* m = Known(sceneName)) return m->shown;
    return CleanPeerText(sceneName, kMapNameLength);
}

std::string ZarnRoomInfo::GetRealmapSpriteName(const std::string& sceneName) {
    if (const KnownMap* m = Known(sceneName)) return m->logo;
    // A peer's text never names one of our sprites.
    return kUnknownMapLogo;
}

bool ZarnRoomInfo::IsJoinableMap(const std::string& sceneName) {
    return Known(sceneName) || IsOnlineBattle(sceneName);
}

// A further call changes the count shown, but the texts Update has already filled stay until
// hasBeenSetted is cleared.
void ZarnRoomInfo::SetRoom(tv::net::RoomEntry room) {
    mRoomInfo = std::move(room);
    playerCount = mRoomInfo.players;
    hasRoom_ = true;
    // The item is made from a template, which cannot name the scene's camera: its drag scrolls it.
    if (auto* drag = gameObject()->GetComponent<tv::UIDragCamera>(); drag && !drag->draggableCamera)
        if (tv::GameObject* cam = tv::Find("View Camera")) drag->draggableCamera = cam->GetComponent<tv::UIDraggableCamera>();
}

std::string ZarnRoomInfo::ShownRoomName() const {
    return CleanPeerText(mRoomInfo.name, kRoomNameLength);
}

void ZarnRoomInfo::Update() {
    if (!hasRoom_) return;
    if (!hasBeenSetted) {
        const std::string* map = Property(mRoomInfo, "map");
        // A room without the property is treated like an unlisted map: it gets kUnknownMapLogo,
        // and OnClick refuses it.
        const std::string mapName = map ? *map : std::string();
        if (mapNameLabel) mapNameLabel->SetText(GetRealmapName(mapName));
        if (roomNameLabel) roomNameLabel->SetText(ShownRoomName());
        if (mapLogoSprite) mapLogoSprite->SetSpriteName(GetRealmapSpriteName(mapName));
        hasBeenSetted = true;
    }
    // Kept outside the one-time block so that a change to playerCount shows on the next Update: 3
    // players of 8 read "3/8".
    if (PlayerNumberLabel)
        PlayerNumberLabel->SetText(std::to_string(playerCount) + "/" + std::to_string(mRoomInfo.maxPlayers));
}

void ZarnRoomInfo::OnClick() {
    if (!enabled() || !hasRoom_) return;
    const std::string* map = Property(mRoomInfo, "map");
    // Tested before either way of joining, so the handler below also gets only rooms whose map
    // passed.
    if (!map || !IsJoinableMap(*map)) {
        tv::LogWarning("ZarnRoomInfo: not joining \"" + ShownRoomName() + "\": its map is not one of ours");
        return;
    }
    if (ZarnConnectMenu::joinRoomHandler) return ZarnConnectMenu::joinRoomHandler(mRoomInfo);
    auto r = tv::net::NetClient().JoinRoom(mRoomInfo.name);
    if (!r) tv::LogWarning("ZarnRoomInfo: cannot join: " + r.error());
}
