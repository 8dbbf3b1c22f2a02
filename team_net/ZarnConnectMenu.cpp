/*
 * Runs the room browser: it keeps the client connected, remembers the chosen region and shows the
 * rooms that match the game version and the search text. Each frame first retries a lost
 * connection under a growing delay, then brings the list items in line with the last rooms
 * received. A region switch stores the choice, empties the list, drops the connection and resets
 * the delay, leaving the reconnect to the next Update.
 */
#include "team_net/ZarnConnectMenu.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/net/NetService.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Widgets.h"
#include "profile/UserData.h"
#include "team_net/ZarnRoomInfo.h"

namespace {
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

// Answers true when a try is due and books it at once, so a caller must really try after a true.
// The gap doubles from kFirst and stops growing at kMax.
bool ConnectBackoff::Due(double now) {
    if (now < nextAt) return false;
    ++attempts;
    nextAt = now + wait;
    wait = std::min(wait * 2, kMax);
    return true;
}

void ConnectBackoff::Reset() {
    // Zero makes the next call to Due succeed at once; the attempts count is kept.
    nextAt = 0;
    wait = kFirst;
}

TV_DEFINE_COMPONENT(ZarnConnectMenu)
void ZarnConnectMenu::Describe(tv::TypeBuilder<ZarnConnectMenu>& t) {
    t.Field("newRoomName", &ZarnConnectMenu::newRoomName)
        .Field("tCurServer", &ZarnConnectMenu::tCurServer)
        .Field("mZarnRoomInfoList", &ZarnConnectMenu::mZarnRoomInfoList)
        .Field("roomTemplate", &ZarnConnectMenu::roomTemplate)
        .Field("roomObjParent", &ZarnConnectMenu::roomObjParent)
        .Field("viewCameraInitPos", &ZarnConnectMenu::viewCameraInitPos)
        .Field("searchInputLabel", &ZarnConnectMenu::searchInputLabel)
        .Field("searchString", &ZarnConnectMenu::searchString)
        .Field("viewCamera", &ZarnConnectMenu::viewCamera)
        .Method("SwitchToServer", &ZarnConnectMenu::SwitchToServer)
        .Method("RemoveAllRoomObjs", &ZarnConnectMenu::RemoveAllRoomObjs)
        .Method("ResetViewCameraPos", &ZarnConnectMenu::ResetViewCameraPos);
}

void ZarnConnectMenu::Awake() {
    if (!viewCamera) viewCamera = tv::Find("View Camera");
    // Must be read before SwitchToServer below, which moves the camera back to this position.
    if (tv::GameObject* cam = viewCamera.get()) viewCameraInitPos = cam->transform()->localPosition();
    tCurServer = tv::StoredSettings().GetInt("CurServerTagSaved", 0);
    SwitchToServer(tCurServer);
    newRoomName = "Room Name " + std::to_string(tv::GameRandom().RangeInclusive(111, 998));
}

const char* ZarnConnectMenu::RegionFor(int serverSelect) {
    switch (static_cast<WWServerList>(serverSelect)) {
        case WWServerList::EU: return "eu";
        case WWServerList::ASIA: return "asia";
        case WWServerList::JP: return "jp";
        // Any other number, including an unexpected one from the stored settings, gets "us".
        default: return "us";
    }
}

void ZarnConnectMenu::SwitchToServer(int serverSelect) {
    auto& client = tv::net::NetClient();
    tv::LogInfo(std::string("ZarnConnectMenu: connected=") + (client.IsConnected() ? "True" : "False") +
                " state=" + tv::net::StateName(client.State()));
    tv::StoredSettings().SetInt("CurServerTagSaved", serverSelect);
    tCurServer = serverSelect;
    ResetViewCameraPos();
    RemoveAllRoomObjs();
    if (serverSelect == static_cast<int>(WWServerList::Default)) {
        // For the default choice a connection attempt still under way is ended too, not just a
        // finished connection.
        if (client.State() != tv::net::ConnectionState::Disconnected) client.Disconnect();
    } else if (client.IsConnected()) {
        client.Disconnect();
    }
    client.SetPreferredRegion(RegionFor(serverSelect));
    // A deliberate switch reconnects at once in the new region.
    backoff.Reset();
}

void ZarnConnectMenu::ResetViewCameraPos() {
    tv::GameObject* cam = viewCamera.get();
    if (!cam) return;
    // The drag is ended first, so that it does not carry the camera away again after the reset.
    if (auto* drag = cam->GetComponent<tv::UIDragMover>()) drag->SetDragging(false);
    cam->transform()->SetLocalPosition(viewCameraInitPos);
}

void ZarnConnectMenu::RemoveAllRoomObjs() {
    // An item may already be gone, in which case only its empty reference is dropped.
    for (auto& item : mZarnRoomInfoList)
        if (ZarnRoomInfo* info = item.get()) tv::Destroy(info->gameObject());
    mZarnRoomInfoList.clear();
    Reposition();
}

void ZarnConnectMenu::Reposition() {
    // Only raises a flag on the table, so several calls in one frame simply set it again.
    if (tv::Transform* table = roomObjParent.get())
        if (auto* t = table->gameObject()->GetComponent<tv::UITable>()) t->repositionNow = true;
}

void ZarnConnectMenu::Update() {
    StayConnected();
    KeepRoomList();
}

void ZarnConnectMenu::StayConnected() {
    auto& client = tv::net::NetClient();
    if (client.IsConnected()) {
        backoff.Reset();
        return;
    }
    // While the client is still connecting or disconnecting it is left to finish. This comes
    // before Due, which would otherwise use up a try.
    if (client.State() != tv::net::ConnectionState::Disconnected) return;
    // Unscaled time keeps the retries going while game time is slowed or paused.
    if (!backoff.Due(tv::GameTime().unscaledTime())) return;
    auto r = client.Connect(kGameVersion);
    if (!r) tv::LogWarning("ZarnConnectMenu: cannot connect: " + r.error());
}

void ZarnConnectMenu::KeepRoomList() {
    if (newRoomNameHandler) newRoomNameHandler(newRoomName);
    auto& client = tv::net::NetClient();
    if (client.IsConnected() && tv::GameTime().frameCount() % 32 == 0) {
        // The rooms are read before the new request goes out, so they normally come from an
        // earlier request.
        allRooms = client.Rooms();
        client.RequestRoomList();
        Reposition();
    }
    searchString = searchInputLabel ? searchInputLabel->text() : std::string();
    const std::string search = Lower(searchString);
    // Every item is marked for removal first; rooms still on offer clear the mark below, and the
    // last loop removes what stays marked.
    for (auto& item : mZarnRoomInfoList)
        if (ZarnRoomInfo* info = item.get()) info->toBeDestroyed = true;
    const std::string version = UserDataController::GetStrVersion();
    for (const auto& room : allRooms) {
        const std::string* v = ZarnRoomInfo::Property(room, "version");
        // A room with no version or another one is skipped, so an item it may have keeps its mark.
        if (!v || *v != version) continue;
        ZarnRoomInfo* shown = nullptr;
        for (auto& item : mZarnRoomInfoList)
            if (ZarnRoomInfo* info = item.get(); info && info->mRoomInfo.name == room.name) shown = info;
        // A known room keeps its item and just gets the new player count. Whether it still fits
        // the search is decided in the last loop.
        if (shown) {
            shown->toBeDestroyed = false;
            shown->mRoomInfo.players = room.players;
            shown->playerCount = room.players;
            continue;
        }
        // Case is ignored, so "ROOM" finds "Room Name 123". An empty search is found in every name
        // and so shows all rooms.
        if (Lower(room.name).find(search) == std::string::npos || !roomTemplate) continue;
        tv::GameObject* made = tv::Instantiate(roomTemplate, roomObjParent.get());
        ZarnRoomInfo* info = made ? made->GetComponentInChildren<ZarnRoomInfo>(true) : nullptr;
        if (!info) continue;
        info->SetRoom(room);
        mZarnRoomInfoList.emplace_back(info);
        Reposition();
    }
    // One item per frame goes, so a long list empties smoothly.
    for (auto it = mZarnRoomInfoList.begin(); it != mZarnRoomInfoList.end(); ++it) {
        ZarnRoomInfo* info = it->get();
        // An item stays only if it exists, is unmarked and fits the search.
        if (info && !info->toBeDestroyed && Lower(info->mRoomInfo.name).find(search) != std::string::npos) continue;
        if (info) tv::Destroy(info->gameObject());
        // Erasing invalidates the iterator, so the loop has to end after this removal.
        mZarnRoomInfoList.erase(it);
        Reposition();
        break;
    }
}
