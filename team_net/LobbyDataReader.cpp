/*
 * Refreshes one lobby widget from the team session manager on each Update, with mData choosing
 * what to show. Start gathers the line labels for two of the list kinds, while the third relies on
 * labels set through the field. Update leaves early when there is no manager; the Show methods
 * dereference the instance unchecked, so they must be reached through Update. Texts are rebuilt
 * from the records each time, and in some states the last text is left standing.
 */
#include "team_net/LobbyDataReader.h"

#include <algorithm>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/net/NetService.h"
#include "platform/ui/Widgets.h"
#include "team_net/PeerText.h"
#include "team_net/ZarnMultiplayerManager.h"

template <>
struct tv::EnumNames<LobbyDataReader::DataName> {
    // The order follows the values of DataName from 0 to 11, so both lists have to change
    // together.
    static constexpr std::array<const char*, 12> names = {
        "Nil",          "ServerConnectedNum", "CopSelectButton",  "RobberSelectButton",
        "StartButton",  "MyStatusLabel",      "PlayerList",       "GameRoundTimeRest",
        "PlayerListInGame", "WWServerConnectedNum", "WWStartButton", "WWPlayerList"};
};

TV_DEFINE_COMPONENT(LobbyDataReader)
void LobbyDataReader::Describe(tv::TypeBuilder<LobbyDataReader>& t) {
    t.Field("mData", &LobbyDataReader::mData).Field("mPlayersStatus", &LobbyDataReader::mPlayersStatus);
}

namespace {
bool Is(int32_t status, ConnectStatus s) {
    return status == static_cast<int32_t>(s);
}
}  // namespace

std::string LobbyDataReader::TimeText(float secondsLeft) {
    // The fraction is cut, not rounded, and a time at or below zero shows as "0 : 0". Seconds are
    // not padded, so 65 s reads "Time - 1 : 5".
    int whole = secondsLeft > 0 ? static_cast<int>(secondsLeft) : 0;
    return "Time - " + std::to_string(whole / 60) + " : " + std::to_string(whole % 60);
}

void LobbyDataReader::Start() {
    if (mData != DataName::PlayerList && mData != DataName::PlayerListInGame) return;
    // Names count from 1 and the array from 0. A child that is not found leaves its entry as it
    // was, and the list methods skip null entries.
    for (int i = 0; i < 20; ++i)
        if (tv::Transform* t = transform()->Find("PlayerStatusLabel_" + std::to_string(i + 1)))
            mPlayersStatus[i] = t->gameObject()->GetComponent<tv::UILabel>();
}

void LobbyDataReader::SetLabel(const std::string& text) {
    if (auto* label = gameObject()->GetComponent<tv::UILabel>()) label->SetText(text);
}

void LobbyDataReader::SetChildLabel(const std::string& text) {
    if (auto* label = gameObject()->GetComponentInChildren<tv::UILabel>(true)) label->SetText(text);
}

void LobbyDataReader::Update() {
    ZarnMultiplayerManager* mgr = ZarnMultiplayerManager::mInstance.get();
    if (!mgr) return;
    const int32_t status = mgr->myPlayerInfo.mConnnectStatus;
    switch (mData) {
        case DataName::CopSelectButton: return ShowTeamButton(static_cast<int32_t>(TeamType::Cop));
        case DataName::RobberSelectButton: return ShowTeamButton(static_cast<int32_t>(TeamType::Robber));
        case DataName::StartButton:
            // Each text tells what a click on the StartButton of LobbyButtonEvent does in that
            // state. In other states the last text stays, unlike the status label, which is
            // emptied.
            if (Is(status, ConnectStatus::ConnectedToServer)) SetChildLabel("Quick Start");
            else if (Is(status, ConnectStatus::Ready)) SetChildLabel("Start");
            else if (Is(status, ConnectStatus::WaitForOtherPlayers)) SetChildLabel("Cancel");
            return;
        case DataName::MyStatusLabel:
            if (Is(status, ConnectStatus::ConnectedToServer)) SetLabel("Status: In Role Select...");
            else if (Is(status, ConnectStatus::Ready)) SetLabel("Status: Ready...");
            else if (Is(status, ConnectStatus::WaitForOtherPlayers)) SetLabel("Status: Wait For Other Players...");
            else SetLabel("");
            return;
        case DataName::PlayerList: return ShowPlayerList();
        case DataName::GameRoundTimeRest: return SetLabel(TimeText(mgr->mGameRoundTimeRest));
        case DataName::PlayerListInGame:
        case DataName::WWPlayerList: return ShowRoster();
        case DataName::WWServerConnectedNum:
            // Outside a room the label keeps its last text.
            if (const tv::net::RoomState* room = tv::net::NetClient().Room())
                SetLabel(CleanPeerText(room->name, 27) + " (" + std::to_string(room->players.size()) + "/" +
                         std::to_string(room->maxPlayers) + ")");
            return;
        case DataName::WWStartButton: return SetChildLabel("Go");
        case DataName::ServerConnectedNum:
        case DataName::Nil: return;
    }
}

void LobbyDataReader::ShowTeamButton(int32_t team) {
    const char* face = ZarnMultiplayerManager::mInstance->myPlayerInfo.mTeam == team ? "ButtonNullS_2" : "ButtonNull_2";
    if (auto* button = gameObject()->GetComponent<tv::UIImageButton>()) button->SetNormalSprite(face);
    // The face itself, whether the button's own sprite or its first child's.
    if (auto* sprite = gameObject()->GetComponentInChildren<tv::UISprite>(true)) sprite->SetSpriteName(face);
}

void LobbyDataReader::ShowPlayerList() {
    static constexpr const char* kStates[] = {": NA",     ": Connected", ": Select-",     ": Ready-",
                                              ": InGame-", ": EndGame",  ": Disconnected"};
    // Read up to index 19, so the manager's list must hold at least 20 slots.
    const auto& slots = ZarnMultiplayerManager::mInstance->otherPlayersInfoList;
    for (int i = 0; i < 20; ++i) {
        tv::UILabel* label = mPlayersStatus[i].get();
        const int32_t s = slots[i].mConnnectStatus;
        // Status values 1 to 7 map to entries 0 to 6 of kStates. Another value would read outside
        // the table, so its line is skipped and keeps its text.
        if (!label || s < 1 || s > 7) continue;
        std::string line = "Player_" + std::to_string(i + 1) + kStates[s - 1];
        // Just the three texts ending in a dash take a side: status 4 in slot 0 gives "Player_1:
        // Ready-" followed by the team name.
        if (s >= 3 && s <= 5) line += TeamName(slots[i].mTeam);
        label->SetText(line);
        label->SetEnabled(true);
    }
}

void LobbyDataReader::ShowRoster() {
    ZarnMultiplayerManager& mgr = *ZarnMultiplayerManager::mInstance;
    // Emptied first, since a player who has left would otherwise keep a line.
    for (auto& label : mPlayersStatus)
        if (label) label->SetText("");
    int next[3] = {0, 1, 11};  // the next label of each side's column, 1-based
    auto list = [&](const PlayerInfo& p) {
        // Sides other than 1 and 2 are turned away before mTeam is used as an index into next.
        if (!Is(p.mConnnectStatus, ConnectStatus::InGame) || (p.mTeam != 1 && p.mTeam != 2)) return;
        // A reference, so the step at the end moves the column on for the next player. It stays
        // within 1 to 20, which keeps at - 1 inside the array.
        int& at = next[p.mTeam];
        if (tv::UILabel* label = mPlayersStatus[at - 1].get())
            label->SetText(p.mNickName + " : Kill-" + std::to_string(p.mKillNum) + " | Dead-" +
                           std::to_string(p.mDeadNum));
        at = std::min(at + 1, 20);  // a full column keeps overwriting its last line
    };
    // Listed first, so the local player heads the column of their side.
    list(mgr.myPlayerInfo);
    for (const auto& slot : mgr.otherPlayersInfoList)
        if (!slot.free()) list(slot);
}
