/*
 * Keeps one lobby or match widget in step with the session manager's player records, with mData
 * choosing what the widget shows. Start looks up the row labels and bot icons for the three list
 * kinds; Update then polls the records and sets texts and sprites where they differ from what is
 * on screen. The list kinds collect player numbers by row and pass them to ShowBotIcons, which
 * asks the bot roster about them. The records themselves are read here and not changed.
 */
#include "match_net/CRLobbyDataReader.h"

#include <cmath>

#include "match_net/CRBotRoster.h"
#include "match_net/CRMultiplayerManager.h"
#include "match_net/CRNetText.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Text.h"
#include "platform/net/NetService.h"
#include "platform/ui/Widgets.h"

template <>
struct tv::EnumNames<CRLobbyDataReader::DataName> {
    static constexpr std::array<const char*, 13> names = {
        "Nil",          "ServerConnectedNum", "CopSelectButton",      "RobberSelectButton", "StartButton",
        "MyStatusLabel", "PlayerList",        "GameRoundTimeRest",    "PlayerListInGame",   "WWServerConnectedNum",
        "WWStartButton", "WWPlayerList",      "IsServer"};
};

TV_DEFINE_COMPONENT(CRLobbyDataReader)
void CRLobbyDataReader::Describe(tv::TypeBuilder<CRLobbyDataReader>& t) {
    t.Field("mData", &CRLobbyDataReader::mData).Field("mPlayersStatus", &CRLobbyDataReader::mPlayersStatus);
}

namespace {
using Status = CRConnectStatus;
constexpr auto kCop = static_cast<int32_t>(CRTeamType::Cop);
constexpr auto kRobber = static_cast<int32_t>(CRTeamType::Robber);

// A record's id is its player's number; "null" and anything else is nobody.
int32_t NumberOf(const std::string& id) {
    // Zero and negative numbers end as the same 0 as text that does not parse: "7" gives 7, "-3"
    // gives 0.
    auto n = tv::ParseInt32(id);
    return n && *n > 0 ? *n : 0;
}

const char* TeamText(int32_t team) {
    switch (team) {
        case 0:
            return "Nil";
        case kCop:
            return "Cop";
        case kRobber:
            return "Robber";
        default:
            return "?";
    }
}
}  // namespace

std::string CRLobbyDataReader::PlayerLine(int slot, int32_t status, int32_t team) {
    std::string line = "Player_" + std::to_string(slot);
    // The switch has no default, so a status outside the enum reaches the last return and shows as
    // "?". Slot 3 with Ready and the cop team gives "Player_3: Select-Cop".
    switch (static_cast<Status>(status)) {
        case Status::Nil:
            return line + ": NA";
        case Status::ConnectedToServer:
            return line + ": Connected";
        case Status::Ready:
            return line + ": Select-" + TeamText(team);
        case Status::WaitForOtherPlayers:
            return line + ": Ready-" + TeamText(team);
        case Status::InGame:
            return line + ": InGame-" + TeamText(team);
        case Status::EndGame:
            return line + ": EndGame";
        case Status::DisconnectedToServer:
            return line + ": Disconnected";
    }
    return line + ": ?";
}

std::string CRLobbyDataReader::RoundTimeText(float secondsLeft) {
    // The finite test has to stand before the cast, because converting NaN or infinity to int is
    // undefined. 93.7 is cut to 93 seconds and gives "Time - 1 : 33"; 65 gives "Time - 1 : 5", as
    // the seconds are not padded.
    int whole = std::isfinite(secondsLeft) && secondsLeft > 0 ? static_cast<int>(secondsLeft) : 0;
    return "Time - " + std::to_string(whole / 60) + " : " + std::to_string(whole % 60);
}

void CRLobbyDataReader::Start() {
    if (mData != DataName::PlayerList && mData != DataName::PlayerListInGame && mData != DataName::WWPlayerList)
        return;
    // Labels count from 1, the arrays from 0. A child that is not found leaves its entry null, and
    // the code that fills the rows skips null labels and icons, so a list may have fewer rows.
    for (int i = 0; i < kLabelCount; ++i)
        if (tv::Transform* t = transform()->Find("PlayerStatusLabel_" + std::to_string(i + 1))) {
            mPlayersStatus[i] = t->gameObject()->GetComponent<tv::UILabel>();
            if (tv::Transform* icon = t->Find("BotIcon")) botIcons_[i] = icon->gameObject();
        }
    // Up before any bot can announce itself to this device.
    (void)CRBotRoster::Of();
}

tv::UILabel* CRLobbyDataReader::OwnLabel() {
    return gameObject()->GetComponent<tv::UILabel>();
}

tv::UILabel* CRLobbyDataReader::ChildLabel() {
    return gameObject()->GetComponentInChildren<tv::UILabel>(true);
}

void CRLobbyDataReader::SetLabel(tv::UILabel* label, const std::string& text) {
    // Update runs each frame, so unchanged text is not set again. A null label is accepted, which
    // lets callers pass lookup results unchecked.
    if (label && label->text() != text) label->SetText(text);
}

void CRLobbyDataReader::Update() {
    CRMultiplayerManager* mgr = CRMultiplayerManager::mInstance.get();
    // ShowButtonFace and ShowRoster use the manager and its record without a test of their own and
    // depend on this one.
    if (!mgr || !mgr->myPlayerInfo) return;
    const CRPlayerInfo& me = *mgr->myPlayerInfo;
    const auto status = static_cast<Status>(me.mConnnectStatus);
    switch (mData) {
        case DataName::CopSelectButton:
            ShowButtonFace(kCop);
            break;
        case DataName::RobberSelectButton:
            ShowButtonFace(kRobber);
            break;
        case DataName::StartButton:
            // A status outside these three leaves the caption as it was.
            if (status == Status::ConnectedToServer) SetLabel(ChildLabel(), "Quick Start");
            if (status == Status::Ready) SetLabel(ChildLabel(), "Start");
            if (status == Status::WaitForOtherPlayers) SetLabel(ChildLabel(), "Cancel");
            break;
        case DataName::MyStatusLabel:
            SetLabel(OwnLabel(), status == Status::ConnectedToServer     ? "Status: In Role Select..."
                                 : status == Status::Ready               ? "Status: Ready..."
                                 : status == Status::WaitForOtherPlayers ? "Status: Wait For Other Players..."
                                                                         : "");
            break;
        case DataName::PlayerList: {
            std::array<int32_t, kLabelCount> numbers{};
            for (int i = 0; i < kLabelCount; ++i) {
                tv::UILabel* label = mPlayersStatus[i].get();
                if (!label) continue;
                // Here a row is a slot, not a packed list: slot 0 shows as Player_1, and a free
                // slot keeps its row.
                const CRPlayerInfoRecord& r = mgr->otherPlayersInfoList[i];
                SetLabel(label, PlayerLine(i + 1, r.mConnnectStatus, r.mTeam));
                label->SetEnabled(true);
                numbers[i] = NumberOf(r.mId);
            }
            ShowBotIcons(numbers);
            break;
        }
        case DataName::GameRoundTimeRest:
            SetLabel(OwnLabel(), RoundTimeText(mgr->mGameRoundTimeRest));
            break;
        case DataName::PlayerListInGame:
            ShowRoster(false);
            break;
        case DataName::WWServerConnectedNum:
            // Outside a room the pointer is null and the label keeps its last text.
            if (const auto* room = tv::net::NetClient().Room())
                SetLabel(OwnLabel(), crnet::ShownName(room->name, crnet::kMaxRoomName) + " (" +
                                         std::to_string(room->players.size()) + "/" +
                                         std::to_string(room->maxPlayers) + ")");
            break;
        case DataName::WWStartButton:
            SetLabel(ChildLabel(), "Go");
            break;
        case DataName::WWPlayerList:
            ShowRoster(true);
            break;
        case DataName::IsServer:
            SetLabel(OwnLabel(), me.mServerOrClient == 0   ? "Server"
                                 : me.mServerOrClient == 1 ? "Client"
                                                           : "?");
            break;
        case DataName::ServerConnectedNum:
        case DataName::Nil:
            break;
    }
}

void CRLobbyDataReader::ShowButtonFace(int32_t team) {
    CRMultiplayerManager* mgr = CRMultiplayerManager::mInstance.get();
    // The face with the S belongs to the team now in the local record, so a change of side swaps
    // the faces of both buttons at their next update.
    const char* face = mgr->myPlayerInfo->mTeam == team ? "ButtonNullS_2" : "ButtonNull_2";
    if (auto* button = gameObject()->GetComponent<tv::UIImageButton>())
        if (button->normalSprite != face) button->SetNormalSprite(face);
    for (tv::Transform* child : transform()->children())
        if (auto* sprite = child->gameObject()->GetComponent<tv::UISprite>())
            if (sprite->spriteName() != face) sprite->SetSpriteName(face);
}

// Cops fill labels 1-10 and robbers 11-20, the local player first; a full column takes no more.
void CRLobbyDataReader::ShowRoster(bool inGameOnly) {
    CRMultiplayerManager* mgr = CRMultiplayerManager::mInstance.get();
    std::array<std::string, kLabelCount> lines;
    std::array<int32_t, kLabelCount> numbers{};
    // next[c] is the next free row of column c, starting at 0 for cops and 10 for robbers. A
    // column is full when it reaches 10 or 20, which keeps cops out of the robber rows and robbers
    // inside the arrays.
    int next[2] = {0, kColumn};
    auto place = [&](int32_t team, const std::string& nick, const std::string& id) {
        int column = team == kCop ? 0 : team == kRobber ? 1 : -1;
        // A player with neither team gets no row. The sign test must come first, since -1 is no
        // valid index into next.
        if (column < 0 || next[column] == (column + 1) * kColumn) return;
        numbers[next[column]] = NumberOf(id);
        lines[next[column]++] = crnet::ShownName(nick);
    };
    place(mgr->myPlayerInfo->mTeam, mgr->myPlayerInfo->mNickName, mgr->myPlayerInfo->mId);
    for (const CRPlayerInfoRecord& r : mgr->otherPlayersInfoList) {
        if (r.mId == "null") continue;
        // The match list takes players in the match; the WW list takes any status but Nil.
        bool listed = inGameOnly ? r.mConnnectStatus == static_cast<int32_t>(Status::InGame)
                                 : r.mConnnectStatus != static_cast<int32_t>(Status::Nil);
        if (listed) place(r.mTeam, r.mNickName, r.mId);
    }
    // Rows that nobody filled hold empty strings, so writing the whole array also clears names of
    // players who left or changed side.
    for (int i = 0; i < kLabelCount; ++i) SetLabel(mPlayersStatus[i].get(), lines[i]);
    ShowBotIcons(numbers);
}

void CRLobbyDataReader::ShowBotIcons(const std::array<int32_t, kLabelCount>& numbers) {
    const CRBotRoster& bots = CRBotRoster::Of();
    for (int i = 0; i < kLabelCount; ++i) {
        tv::GameObject* icon = botIcons_[i].get();
        const bool bot = bots.IsBot(numbers[i]);
        if (icon && icon->activeSelf() != bot) icon->SetActive(bot);
    }
}
