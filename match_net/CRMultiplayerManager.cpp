/*
 * Runs one device's part of a networked match: it publishes the local player's record, keeps the
 * records of the others in fixed slots, and derives the server choice, clock, avatars and results
 * from them. Awake registers the remote calls, Refresh starts SendingLoop, and arriving records
 * enter the slots through OnOtherPlayersInfo. Update then works on the slots in a fixed order,
 * from time-outs to results. The slot arrays share one index: slotNumber_ is 0 for a free slot,
 * and seenInGame_ tells whether the player has reported being in the match.
 */
#include "match_net/CRMultiplayerManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "match_net/CRNetText.h"
#include "match_net/CRSynEvent.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Text.h"
#include "platform/core/TypeRegistry.h"
#include "platform/net/NetService.h"
#include "platform/net/NetworkView.h"
#include "profile/Growth.h"
#include "profile/UserData.h"

namespace {

// Awake gives this id to the NetworkView and the remote calls below pass it along, so both have to
// use the same value.
constexpr int32_t kViewId = 1;
constexpr int32_t kInGame = static_cast<int32_t>(CRConnectStatus::InGame);
constexpr int32_t kEndGame = static_cast<int32_t>(CRConnectStatus::EndGame);
constexpr int32_t kServer = static_cast<int32_t>(CRServerOrClient::Server);
constexpr int32_t kClient = static_cast<int32_t>(CRServerOrClient::Client);
constexpr int32_t kCop = static_cast<int32_t>(CRTeamType::Cop);
constexpr int32_t kRobber = static_cast<int32_t>(CRTeamType::Robber);
constexpr int kMinRoundMinutes = 15;
constexpr int kMaxRoundMinutes = 60;
// World events that a routed message may trigger on the server player. OnRoutedCall drops names it
// does not know, so a new event needs an entry here as well as a handler.
constexpr const char* kWorldEventMessages[] = {
    "OnBombInstallProcessStr",  "OnValveEnableProcessStr", "OnValveKnockProcessStr",
    "OnLadderEnableProcessStr", "OnPropBoxOpenProcessStr", "OnPropCreateProcessStr",
    "OnPropDestroyRequestStr",
};

bool IsWorldEventMessage(std::string_view method) {
    return std::find(std::begin(kWorldEventMessages), std::end(kWorldEventMessages), method) !=
           std::end(kWorldEventMessages);
}

// UpdateOtherPlayersObject looks for this word in an avatar's object name. If the name of a cop or
// robber avatar lacked it, the avatar would be destroyed and built again over and over.
std::string_view TeamName(int32_t team) {
    switch (team) {
        case kCop:
            return "Cop";
        case kRobber:
            return "Robber";
        default:
            return "Nil";
    }
}

std::string NumberText(int64_t n) {
    // An int64_t needs at most 20 characters, sign included, so the buffer cannot run out and the
    // error code needs no test.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, n);
    return std::string(buf, r.ptr);
}

// Field 7 of a player-state text without copying it.
std::string_view IdField(std::string_view text) {
    // Skips six underscores and returns what stands before the next one, or the rest of the text:
    // "a_b_c_d_e_f_12_x" gives "12". Fewer than six underscores give an empty view. The result
    // points into the caller's text and must not outlive it.
    size_t start = 0;
    for (int i = 0; i < 6; ++i) {
        size_t p = text.find('_', start);
        if (p == std::string_view::npos) return {};
        start = p + 1;
    }
    size_t end = text.find('_', start);
    return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// The clock values of other devices count only when they are real seconds of this round.
float ClampedRoundTime(float t, float length) {
    // std::clamp would hand NaN back, and it could spread into the time left. Infinity becomes 0
    // as well; clamped to the full length it would leave no time on the clock.
    if (!std::isfinite(t)) return 0;
    return std::clamp(t, 0.0f, length);
}

// The match controller sits above this folder, so its state is read through the field registry.
bool MatchControllerInGame() {
    // Searches the world's objects with an explicit stack, and the first component of the type
    // decides: the integer 0 in its state field means in game. If the type, the field or the
    // component is not found the answer is true, so ServerLeaving then depends on its other
    // conditions alone.
    const tv::TypeInfo* type = tv::TypeRegistry::Find("CRGame");
    if (!type) return true;
    const tv::FieldInfo* field = type->FindField("m_Gamestate");
    std::vector<tv::GameObject*> stack = tv::CurrentWorld().Roots();
    while (!stack.empty()) {
        tv::GameObject* go = stack.back();
        stack.pop_back();
        if (tv::Component* c = go->GetComponent(*type)) {
            if (!field) return true;
            nlohmann::json state = field->get(*c);
            return state.is_number_integer() && state.get<int64_t>() == 0;
        }
        for (tv::Transform* child : go->transform()->children()) stack.push_back(child->gameObject());
    }
    return true;
}

}  // namespace

TV_DEFINE_COMPONENT(CRMultiplayerManager)
void CRMultiplayerManager::Describe(tv::TypeBuilder<CRMultiplayerManager>& t) {
    // OnRoutedCall hands method names from the network to SendMessage, so the strings registered
    // here, those the senders use and those OnRoutedCall accepts have to stay the same.
    t.Field("myPlayerInfo", &CRMultiplayerManager::myPlayerInfo)
        .Field("copTemplate", &CRMultiplayerManager::copTemplate)
        .Field("robberTemplate", &CRMultiplayerManager::robberTemplate)
        .Field("otherPlayerObject", &CRMultiplayerManager::otherPlayerObject)
        .Field("mGameRoundTimeStart", &CRMultiplayerManager::mGameRoundTimeStart)
        .Field("mGameRoundTimeRest", &CRMultiplayerManager::mGameRoundTimeRest)
        .Field("otherPlayerTimeOutCount", &CRMultiplayerManager::otherPlayerTimeOutCount)
        .Field("keepSendingFlag", &CRMultiplayerManager::keepSendingFlag)
        .Field("mLobbyPanel", &CRMultiplayerManager::mLobbyPanel)
        .Field("mMessageList", &CRMultiplayerManager::mMessageList)
        .Field("myPlayerObj", &CRMultiplayerManager::myPlayerObj)
        .Field("myGameInfo", &CRMultiplayerManager::myGameInfo)
        .Field("serverPeerId", &CRMultiplayerManager::serverPeerId)
        .Field("multiplayerMode", &CRMultiplayerManager::multiplayerMode)
        .Field("tmpPlayerList", &CRMultiplayerManager::tmpPlayerList)
        .Field("mAutoSelectServer", &CRMultiplayerManager::mAutoSelectServer)
        .Field("mWinOrLose", &CRMultiplayerManager::mWinOrLose)
        .Field("mEDoorOpenOrClose", &CRMultiplayerManager::mEDoorOpenOrClose)
        .Field("isRestartNewRound", &CRMultiplayerManager::isRestartNewRound)
        .Field("mAllIsGameEnd", &CRMultiplayerManager::mAllIsGameEnd)
        .Field("isCloudConnected", &CRMultiplayerManager::isCloudConnected)
        .Method("Refresh", &CRMultiplayerManager::Refresh)
        .Method("SetMyNickName", &CRMultiplayerManager::SetMyNickName)
        .Method("BroadcastMessageOnline", &CRMultiplayerManager::BroadcastMessageOnline)
        .Method("AddMessageLacal", &CRMultiplayerManager::AddMessageLacal)
        .Method("SetEntranceDoorState", &CRMultiplayerManager::SetEntranceDoorState)
        .Method("StopSynAction", &CRMultiplayerManager::StopSynAction)
        .Method("SetServerPlayer", &CRMultiplayerManager::SetServerPlayer)
        .Method("SetEntranceDoorOpenOrClose", &CRMultiplayerManager::SetEntranceDoorOpenOrClose)
        .Method("OnBombInstallProcessStr", &CRMultiplayerManager::OnBombInstallProcessStr)
        .Method("OnValveEnableProcessStr", &CRMultiplayerManager::OnValveEnableProcessStr)
        .Method("OnValveKnockProcessStr", &CRMultiplayerManager::OnValveKnockProcessStr)
        .Method("OnLadderEnableProcessStr", &CRMultiplayerManager::OnLadderEnableProcessStr)
        .Method("OnPropBoxOpenProcessStr", &CRMultiplayerManager::OnPropBoxOpenProcessStr)
        .Method("OnPropCreateProcessStr", &CRMultiplayerManager::OnPropCreateProcessStr)
        .Method("OnPropDestroyRequestStr", &CRMultiplayerManager::OnPropDestroyRequestStr)
        .Method("receivedConnectionRequestFromPeer", &CRMultiplayerManager::receivedConnectionRequestFromPeer)
        .Method("peerBecameAvailable", &CRMultiplayerManager::peerBecameAvailable)
        .Method("peerBecameUnavailable", &CRMultiplayerManager::peerBecameUnavailable)
        .Method("onPeerConnected", &CRMultiplayerManager::onPeerConnected)
        .Method("onPeerDisconnect", &CRMultiplayerManager::onPeerDisconnect)
        .Method("onPeerPickerCanceled", &CRMultiplayerManager::onPeerPickerCanceled)
        .Method("onPeerConnectedForVoiceChat", &CRMultiplayerManager::onPeerConnectedForVoiceChat)
        .Method("onPeerDisconnectedFromVoiceChat", &CRMultiplayerManager::onPeerDisconnectedFromVoiceChat)
        .Routine("SendingLoop", &CRMultiplayerManager::SendingLoop);
}

// The detached record gives myPlayerInfo something to point at from construction on. Refresh moves
// the pointer to the record on the player's body once there is one.
CRMultiplayerManager::CRMultiplayerManager() : detachedPlayerInfo_(std::make_unique<CRPlayerInfo>()) {
    myPlayerInfo = detachedPlayerInfo_.get();
}

CRMultiplayerManager::~CRMultiplayerManager() = default;

const std::string& CRMultiplayerManager::ObjectName() const {
    return gameObject()->name();
}

// The name doubles as an address: OnRoutedCall compares it with the target of a routed message.
// The fixed name serves while no body is set.
std::string CRMultiplayerManager::PlayerObjectName() const {
    if (tv::GameObject* go = myPlayerObj.get()) return go->name();
    return "ExampleCharacter";
}

// --- Creation and lifecycle -------------------------------------------------------------------

void CRMultiplayerManager::Awake() {
    mInstance = this;
    auto* view = gameObject()->GetComponent<tv::net::NetworkView>();
    if (!view) view = gameObject()->AddComponent<tv::net::NetworkView>();
    view->SetViewId(kViewId);

    // The text "null" stands for no server chosen yet; SendWorldEvent and OnBombInstallProcess
    // test for exactly this text.
    serverPeerId = "null";
    // These arrays describe the same slot and must be reset together. A leftover seenInGame_ or
    // counter would be charged to the next player who takes the slot.
    for (int i = 0; i < CR_MAX_PLAYER_NUM; ++i) {
        otherPlayersInfoList[i] = CRPlayerInfoRecord();
        otherPlayerObject[i] = nullptr;
        otherPlayerTimeOutCount[i] = 0;
        seenInGame_[i] = false;
        slotNumber_[i] = 0;
    }
    mAutoSelectServer = true;
    // Three values are in use: 255 until a role is assigned, 0 after BecomeServerOrClient, and 1
    // once the door is opened, which lets the round clock run.
    mEDoorOpenOrClose = 255;
    CR_MAX_GAME_ROUND_TIME = Online() ? ReadRoundLength() : 1800.0f;
    mGameRoundTimeRest = CR_MAX_GAME_ROUND_TIME;
    // The handlers go in after the slots are reset, so a record that arrives finds them ready.
    if (Online()) FollowNetwork(true);
}

void CRMultiplayerManager::Start() {
    Refresh();
    FollowWorldEvents(true);
}

void CRMultiplayerManager::OnDisable() {
    mInstance = nullptr;
    auto& client = tv::net::NetClient();
    // Disabling the manager leaves the session, except on a restart for a new round, which keeps
    // the connection up.
    if (Online() && client.IsConnected() && !isRestartNewRound) client.Disconnect();
    StopSynAction();
    // The handlers hold a pointer to this object, so they have to be gone before it is. OnDestroy
    // asks again; the flags inside the two Follow methods turn the repeat into a no-op.
    FollowWorldEvents(false);
    FollowNetwork(false);
}

void CRMultiplayerManager::OnDestroy() {
    // Another manager may have set mInstance by now, so it is cleared only while it still points
    // here.
    if (mInstance == this) mInstance = nullptr;
    FollowWorldEvents(false);
    FollowNetwork(false);
}

// The room's own length wins over this device's setting; both are kept within 15 to 60 minutes.
float CRMultiplayerManager::ReadRoundLength() const {
    int minutes = UserDataController::GetRoundTimeSetting();
    // A property that is missing or does not parse leaves the device's own setting in place. A
    // room value of "90" is cut to 60 minutes and returns 3600 seconds; "5" is raised to 15
    // minutes, 900 seconds.
    if (const auto* room = tv::net::NetClient().Room())
        if (const std::string* prop = room->Property("roundtime"))
            if (auto m = tv::ParseInt32(*prop)) minutes = *m;
    return static_cast<float>(std::clamp(minutes, kMinRoundMinutes, kMaxRoundMinutes) * 60);
}

CRMatchStateText* CRMultiplayerManager::GameInfoText() const {
    // The holder is known here by its interface alone, so the components are tried one by one and
    // the first that implements it is used. Callers take null as nothing to send or apply.
    if (tv::GameObject* go = myGameInfo.get())
        for (const auto& c : go->components())
            if (auto* text = dynamic_cast<CRMatchStateText*>(c.get())) return text;
    return nullptr;
}

bool CRMultiplayerManager::RoundClockStarted() const {
    // The comparison is in whole seconds, and the round length is a whole number of them. With a
    // length of 1800, a rest of 1799.99 floors to 1799 and counts as started, while 1800 does not.
    return std::floor(mGameRoundTimeRest) != std::floor(CR_MAX_GAME_ROUND_TIME);
}

void CRMultiplayerManager::FollowNetwork(bool on) {
    // Without this test a repeated call would register the handlers again, and the second call on
    // teardown would unsubscribe once more.
    if (on == followingNetwork_) return;
    followingNetwork_ = on;
    auto& client = tv::net::NetClient();
    auto& calls = client.Calls();
    // Handlers are filed under the object's name, read anew on each call. The object must
    // therefore not be renamed while it follows the network, and the list of names for Disallow
    // has to match the Allow lines.
    const std::string& name = ObjectName();
    if (on) {
        calls.Allow(name, "OtherPlayersInfoToLocation", [this](const tv::net::RemoteCall& c) { OnRecordCall(c); });
        calls.Allow(name, "ServerGameInfoToLocation", [this](const tv::net::RemoteCall& c) { OnGameInfoCall(c); });
        calls.Allow(name, "TransOnlineMessageToObject", [this](const tv::net::RemoteCall& c) { OnRoutedCall(c); });
        calls.Allow(name, "AddMessageOnline", [this](const tv::net::RemoteCall& c) { OnMessageCall(c); });
        clientListener_ = client.Subscribe([this](const tv::net::ClientEvent& e) { OnClientEvent(e); });
    } else {
        for (const char* m : {"OtherPlayersInfoToLocation", "ServerGameInfoToLocation", "TransOnlineMessageToObject",
                              "AddMessageOnline"})
            calls.Disallow(name, m);
        client.Unsubscribe(clientListener_);
        clientListener_ = 0;
    }
}

void CRMultiplayerManager::FollowWorldEvents(bool on) {
    if (on == followingWorld_) return;
    followingWorld_ = on;
    // Follow takes the flag for both directions, so one list subscribes and unsubscribes and the
    // two cannot drift apart.
    CRSynEvent::OnBombInstall.Follow(on, this, &CRMultiplayerManager::OnBombInstallProcess);
    CRSynEvent::OnValveEnable.Follow(on, this, &CRMultiplayerManager::OnValveEnableProcess);
    CRSynEvent::OnValveKnock.Follow(on, this, &CRMultiplayerManager::OnValveKnockProcess);
    CRSynEvent::OnLadderEnable.Follow(on, this, &CRMultiplayerManager::OnLadderEnableProcess);
    CRSynEvent::OnPropBoxOpen.Follow(on, this, &CRMultiplayerManager::OnPropBoxOpenProcess);
    CRSynEvent::OnPropCreate.Follow(on, this, &CRMultiplayerManager::OnPropCreateProcess);
    CRSynEvent::OnPropDestroy.Follow(on, this, &CRMultiplayerManager::OnPropDestroyRequest);
}

// --- The local record and the sending loop ----------------------------------------------------

void CRMultiplayerManager::Refresh() {
    if (!Online()) {
        keepSendingFlag = false;
        return;
    }
    // The player's body carries a record of its own, which replaces the detached one from the
    // constructor. The switch stands before the fields are filled in.
    if (tv::GameObject* body = myPlayerObj.get())
        if (auto* info = body->GetComponent<CRPlayerInfo>()) myPlayerInfo = info;
    CRPlayerInfoRecord& me = Me();
    me.mConnnectStatus = static_cast<int32_t>(CRConnectStatus::Ready);
    // Underscores separate the fields of the record text. One inside the name would split it in
    // two and shift the fields behind it.
    me.mNickName = crnet::WithoutUnderscores(UserDataController::GetMyNickName());
    auto& client = tv::net::NetClient();
    if (client.InRoom()) me.mId = NumberText(client.LocalNumber());
    me.mSkinName = UserDataController::GetCurSettedSkinName();
    me.mThemeType = GrowthManagerKit::GetCurTheme();
    // Until the clock runs, the length may still change, for example when the room's property can
    // be read by now. Afterwards it stays fixed, because elapsed time is measured against it.
    if (!RoundClockStarted()) {
        CR_MAX_GAME_ROUND_TIME = ReadRoundLength();
        mGameRoundTimeRest = CR_MAX_GAME_ROUND_TIME;
    }
    // A second press refreshes the record only: one loop's worth of traffic whatever the presses.
    if (!keepSendingFlag) {
        keepSendingFlag = true;
        StartCoroutine(SendingLoop(), "SendingLoop");
    }
}

tv::Routine CRMultiplayerManager::SendingLoop() {
    // The loop has no exit of its own; StopSynAction ends it. Outside a room a pass sends nothing
    // and waits, so sending picks up once a room is joined. Records go out on the unreliable
    // channel, about five a second: a lost one is replaced by the next.
    for (;;) {
        auto& client = tv::net::NetClient();
        if (client.InRoom()) {
            sendBuffer_.clear();
            Me().AppendPlayerInfoString(sendBuffer_);
            (void)client.Call(kViewId, "OtherPlayersInfoToLocation", {sendBuffer_}, tv::net::Target::Others, {},
                              false);
            // The match state comes from the server player alone, and OnGameInfoCall on the other
            // devices compares the sender with serverPeerId.
            if (Me().mServerOrClient == kServer)
                if (auto* holder = GameInfoText())
                    (void)client.Call(kViewId, "ServerGameInfoToLocation", {holder->ParseGameInfoToString()},
                                      tv::net::Target::Others, {}, false);
        }
        co_await tv::WaitSeconds{0.2f};
    }
}

void CRMultiplayerManager::StopSynAction() {
    StopAllCoroutines();
    // With the flag left set, a later Refresh would take the stopped loop for a running one and
    // start nothing.
    keepSendingFlag = false;
}

void CRMultiplayerManager::SetMyNickName(const std::string& name) {
    UserDataController::SetMyNickName(name);
    // The name is read back from the user data instead of taken from the argument, so the record
    // carries what was stored there.
    Me().mNickName = crnet::WithoutUnderscores(UserDataController::GetMyNickName());
}

std::string CRMultiplayerManager::GetMyNickName() const {
    return UserDataController::GetMyNickName();
}

// --- Receiving ----------------------------------------------------------------------------------

void CRMultiplayerManager::OnRecordCall(const tv::net::RemoteCall& call) {
    if (const auto* text = tv::net::Arg<std::string>(call, 0)) OnOtherPlayersInfo(*text, call.sender);
}

void CRMultiplayerManager::OnOtherPlayersInfo(std::string_view text, int32_t sender) {
    // A record speaks only for its own sender: "null", "" and our own id never match a sender.
    std::string_view id = IdField(text);
    // The sender's number is turned into text and compared with the id field in place, without
    // building a string for each arriving record. Sender 12 matches "12" but not "012".
    char buf[16];
    auto end = std::to_chars(buf, buf + sizeof buf, sender).ptr;
    if (sender <= 0 || id != std::string_view(buf, static_cast<size_t>(end - buf)) || id == Me().mId) return;
    for (int i = 0; i < CR_MAX_PLAYER_NUM; ++i) {
        if (slotNumber_[i] != sender) continue;
        CRPlayerInfoRecord& r = otherPlayersInfoList[i];
        if (r.ParseStringToPlayerInfo(text)) {
            crnet::CapCodePoints(r.mNickName, crnet::kMaxNickName);
            // The mark stays set until the slot is freed, even when the status moves on to
            // EndGame. CheckResults relies on this to count players who have finished.
            if (r.mConnnectStatus == kInGame) seenInGame_[i] = true;
        }
        otherPlayerTimeOutCount[i] = 0;  // a sign of life whatever the text
        return;
    }
    // A sender without a slot gets one, but this record's other fields are dropped; the next
    // record fills them. With the slots full, AddPlayer changes nothing.
    if (Online()) AddPlayer(std::string(id));
}

void CRMultiplayerManager::OnGameInfoCall(const tv::net::RemoteCall& call) {
    const auto* text = tv::net::Arg<std::string>(call, 0);
    // While serverPeerId is still "null" no sender's number can equal it, so match state is
    // ignored until a server is known.
    if (!text || NumberText(call.sender) != serverPeerId) return;
    if (auto* holder = GameInfoText()) holder->ParseStringToGameInfo(*text);
}

void CRMultiplayerManager::OnMessageCall(const tv::net::RemoteCall& call) {
    if (const auto* msg = tv::net::Arg<std::string>(call, 0)) PushMessage(crnet::ShownPeerMessage(*msg));
}

void CRMultiplayerManager::OnClientEvent(const tv::net::ClientEvent& e) {
    if (e.kind != tv::net::ClientEvent::Kind::PlayerLeft) return;
    OnPlayerLeft(NumberText(e.number));
}

void CRMultiplayerManager::OnPlayerLeft(const std::string& id) {
    ServerLeaving(id);
    RemovePlayer(id);
}

// --- Slots ---------------------------------------------------------------------------------------

void CRMultiplayerManager::AddPlayer(const std::string& id) {
    auto number = tv::ParseInt64(id);
    if (!number || *number <= 0 || id == Me().mId) return;
    // The slots are searched for the player before a free one is taken. In a single pass, a player
    // in slot 5 would be entered again as soon as slot 2 became free.
    for (int i = 0; i < CR_MAX_PLAYER_NUM; ++i)
        if (slotNumber_[i] == *number) return;
    for (int i = 0; i < CR_MAX_PLAYER_NUM; ++i) {
        if (otherPlayersInfoList[i].mId != "null") continue;
        otherPlayersInfoList[i] = CRPlayerInfoRecord(id);
        slotNumber_[i] = *number;
        seenInGame_[i] = false;
        otherPlayerTimeOutCount[i] = 0;
        PushMessage("New Player(id-" + id + ") Connected!");
        return;
    }
}

void CRMultiplayerManager::RemovePlayer(const std::string& id) {
    for (int i = 0; i < CR_MAX_PLAYER_NUM; ++i) {
        // The slotNumber_ test keeps free slots out, since their id is the text "null" and could
        // match an argument of "null".
        if (slotNumber_[i] == 0 || otherPlayersInfoList[i].mId != id) continue;
        // The message has to come first, because the reset on the next line wipes the nickname.
        PushMessage(crnet::ShownName(otherPlayersInfoList[i].mNickName) + " Disconnected!");
        otherPlayersInfoList[i] = CRPlayerInfoRecord();
        slotNumber_[i] = 0;
        seenInGame_[i] = false;
        otherPlayerTimeOutCount[i] = 0;
        return;
    }
}

void CRMultiplayerManager::ServerLeaving(const std::string& id) {
    // A server player who leaves before the clock runs does not end the match; Update then finds
    // no server and opens the selection again.
    if (id != serverPeerId || !RoundClockStarted() || !MatchControllerInGame()) return;
    tv::LogInfo(" server  leave !!!!!! ");
    // 255 marks an open result, and a result already decided stands. 0 is the winning value:
    // CheckResults gives it to the robbers when the ship sails.
    if (Me().mWinOrLose == 255) Me().mWinOrLose = 0;
    Me().mConnnectStatus = kEndGame;
}

void CRMultiplayerManager::CheckTimeOuts() {
    const int limit = Online() ? kOnlineTimeOutCount : CR_TIME_OUT_COUNT;
    for (int i = 0; i < CR_MAX_PLAYER_NUM; ++i) {
        if (slotNumber_[i] == 0) continue;
        // The counter is in frames: it goes up by one here and back to 0 with each record from
        // that player. With a limit of 100, a player is dropped on the 100th frame in a row
        // without a record, so the time this takes depends on the frame rate.
        if (++otherPlayerTimeOutCount[i] < limit) continue;
        // ServerLeaving is not called here: a silent server player loses the slot, while the end
        // of the match is left to the leave event.
        RemovePlayer(otherPlayersInfoList[i].mId);
        otherPlayerTimeOutCount[i] = 0;
    }
}

// --- The frame -----------------------------------------------------------------------------------

void CRMultiplayerManager::Update() {
    // Time-outs come first, so the steps below no longer count a player dropped in this frame.
    CheckTimeOuts();
    CRPlayerInfoRecord& me = Me();
    if (me.mConnnectStatus == static_cast<int32_t>(CRConnectStatus::WaitForOtherPlayers)) {
        // The waiting status lasts until this update, which enters the match and hides the lobby.
        // The actual wait for enough players takes place in ServerPlayerAutoSelect.
        me.mConnnectStatus = kInGame;
        if (tv::GameObject* lobby = mLobbyPanel.get()) lobby->SetActive(false);
    }
    ServerPlayerAutoSelect();
    // Frame counts divisible by 64 pass, about once a second at 60 frames per second.
    if (tv::GameTime().frameCount() % 64 == 0) {
        if (Online()) isCloudConnected = tv::net::NetClient().IsConnected();
        // Twice in a row: a record from the chosen player may still be on its way after one check.
        if (ServerCheckFindsNoServer() && !RoundClockStarted()) {
            if (++noServerChecks_ >= 2) {
                mAutoSelectServer = true;
                noServerChecks_ = 0;
            }
        } else {
            noServerChecks_ = 0;
        }
    }
    SynGameRoundTimeLocal();
    UpdateOtherPlayersObject();
    updateWinOrLoseState();
    CheckResults();
}

void CRMultiplayerManager::BecomeServerOrClient(bool server, const std::string& serverId) {
    CRPlayerInfoRecord& me = Me();
    // The role decides the team: the server player becomes a cop and a client a robber, whatever
    // was picked in the lobby.
    me.mServerOrClient = server ? kServer : kClient;
    me.mTeam = server ? kCop : kRobber;
    // Only a closed door is set: an open one has started the clock.
    if (mEDoorOpenOrClose == 255) mEDoorOpenOrClose = 0;
    mAutoSelectServer = false;
    serverPeerId = serverId;
    noServerChecks_ = 0;
}

void CRMultiplayerManager::ServerPlayerAutoSelect() {
    CRPlayerInfoRecord& me = Me();
    if (!mAutoSelectServer || me.mConnnectStatus != kInGame || me.mId == "null" || me.mId.empty()) return;
    auto local = tv::ParseInt64(me.mId);
    if (!local) return;
    // Each device runs this search, but the one with the lowest number makes the draw, so that the
    // room gets one choice. Occupied slots count for the lowest number even before their player is
    // in the match; a lower-numbered player still in the lobby thus holds the draw back.
    int64_t lowest = *local;
    tmpPlayerList.clear();
    std::vector<const std::string*> candidates;
    for (int i = 0; i < CR_MAX_PLAYER_NUM; ++i) {
        if (slotNumber_[i] == 0) continue;
        const CRPlayerInfoRecord& r = otherPlayersInfoList[i];
        lowest = std::min(lowest, slotNumber_[i]);
        tmpPlayerList.push_back(r.mId);
        if (!seenInGame_[i]) continue;
        // A server already in the match is accepted as it is, which is how a late joiner becomes
        // its client without a new draw.
        if (r.mServerOrClient == kServer) {
            BecomeServerOrClient(false, r.mId);
            return;
        }
        if (r.mConnnectStatus == kInGame) candidates.push_back(&r.mId);
    }
    // Three players in the match at least, the local one included.
    if (candidates.size() < 2) return;
    tmpPlayerList.push_back(me.mId);
    if (lowest == *local) {
        candidates.push_back(&me.mId);
        // If player 1 draws with 2 and 3 in the match, the list is "2", "3", "1" and the index
        // runs from 0 to 2, so the drawing player can pick itself.
        std::string picked = *candidates[tv::GameRandom().Range(0, static_cast<int>(candidates.size()))];
        sendMessageToPeersAdapt(tmpPlayerList, ObjectName(), "SetServerPlayer", picked, true);
        BecomeServerOrClient(picked == me.mId, picked);
    } else if (me.mServerOrClient == kServer) {
        // A device that was named server through SetServerPlayer gets here when it is not the
        // lowest. This closes its selection and sets the door state.
        BecomeServerOrClient(true, me.mId);
    }
}

bool CRMultiplayerManager::ServerCheckFindsNoServer() const {
    // The question makes sense for a client whose selection is closed. It is true when no slot
    // holds a player seen in the match whose record claims the server role.
    if (mAutoSelectServer || Me().mServerOrClient != kClient) return false;
    for (int i = 0; i < CR_MAX_PLAYER_NUM; ++i)
        if (slotNumber_[i] != 0 && seenInGame_[i] && otherPlayersInfoList[i].mServerOrClient == kServer)
            return false;
    return true;
}

void CRMultiplayerManager::SynGameRoundTimeLocal() {
    const float now = static_cast<float>(tv::GameTime().time());
    if (mEDoorOpenOrClose != 1) {
        // Until the door opens, the start mark moves along with the current time, so elapsed time
        // begins near zero when it opens.
        mGameRoundTimeStart = now;
        return;
    }
    CRPlayerInfoRecord& me = Me();
    if (me.mConnnectStatus == kInGame) {
        me.mGameRoundTime = now - mGameRoundTimeStart;
    } else {
        me.mGameRoundTime = 0;
        mGameRoundTimeStart = now;
    }
    const float length = CR_MAX_GAME_ROUND_TIME;
    // The longest elapsed time among the devices wins, so a late joiner catches up with the round.
    // With 100 seconds here, 130 from another player and a length of 1800, the result is 130
    // elapsed and 1670 left.
    float elapsed = ClampedRoundTime(me.mGameRoundTime, length);
    for (int i = 0; i < CR_MAX_PLAYER_NUM; ++i)
        if (slotNumber_[i] != 0 && seenInGame_[i])
            elapsed = std::max(elapsed, ClampedRoundTime(otherPlayersInfoList[i].mGameRoundTime, length));
    // The shared maximum goes into the local record and so out to the others. The start mark is
    // not moved, and the local measurement is taken afresh next frame.
    me.mGameRoundTime = elapsed;
    mGameRoundTimeRest = std::max(0.0f, length - elapsed);
}

void CRMultiplayerManager::UpdateOtherPlayersObject() {
    if (Me().mConnnectStatus != kInGame) return;
    for (int i = 0; i < CR_MAX_PLAYER_NUM; ++i) {
        tv::GameObject* avatar = otherPlayerObject[i].get();
        const CRPlayerInfoRecord& r = otherPlayersInfoList[i];
        const bool occupied = slotNumber_[i] != 0;
        if (occupied && avatar) {
            // The name tells which template the avatar came from. If it lacks the word for the
            // record's team, the player has changed sides and the avatar has to be replaced.
            if (avatar->name().find(TeamName(r.mTeam)) == std::string::npos) {
                tv::Destroy(avatar);
                otherPlayerObject[i] = nullptr;
                return;  // the new side's avatar comes next frame
            }
            if (auto* info = avatar->GetComponentInChildren<CRPlayerInfo>(true)) info->UpdateMySelf(r);
        } else if (occupied && seenInGame_[i] && r.mConnnectStatus == kInGame &&
                   (r.mTeam == kCop || r.mTeam == kRobber)) {
            const tv::TemplateRef& t = r.mTeam == kCop ? copTemplate : robberTemplate;
            if (!t) continue;
            tv::GameObject* clone = tv::Instantiate(t, r.mPosition, r.mBodyRotation);
            if (!clone) continue;
            otherPlayerObject[i] = clone;
            // The new avatar gets the record at once, without waiting for the next frame's update.
            if (auto* info = clone->GetComponentInChildren<CRPlayerInfo>(true)) info->UpdateMySelf(r);
        } else if (!occupied && avatar) {
            tv::Destroy(avatar);
            otherPlayerObject[i] = nullptr;
        }
    }
}

void CRMultiplayerManager::updateWinOrLoseState() {
    CRPlayerInfoRecord& me = Me();
    if (me.mTeam != kCop && me.mTeam != kRobber) return;
    for (int i = 0; i < CR_MAX_PLAYER_NUM; ++i) {
        if (slotNumber_[i] == 0 || !seenInGame_[i]) continue;
        const CRPlayerInfoRecord& r = otherPlayersInfoList[i];
        // A result is carried over from the others: an opponent's 0 becomes 1 here and the
        // reverse, while a fellow robber's result is copied. An undecided 255 matches neither test
        // and changes nothing. Two cops fall to the last branch and skip the ending below too.
        if (r.mTeam == kCop && me.mTeam == kRobber) {
            if (r.mWinOrLose == 0) me.mWinOrLose = 1;
            if (r.mWinOrLose == 1) me.mWinOrLose = 0;
        } else if (r.mTeam == kRobber && me.mTeam == kCop) {
            if (r.mWinOrLose == 0) me.mWinOrLose = 1;
            if (r.mWinOrLose == 1) me.mWinOrLose = 0;
        } else if (r.mTeam == kRobber && me.mTeam == kRobber) {
            if (r.mWinOrLose == 0 || r.mWinOrLose == 1) me.mWinOrLose = r.mWinOrLose;
        } else {
            continue;
        }
        // A game-over animation and the EndGame status are adopted from the players handled above,
        // so an ending reached on one device spreads to the others.
        if (r.mGameOverAnimationtType != 0) me.mGameOverAnimationtType = r.mGameOverAnimationtType;
        if (r.mConnnectStatus == kEndGame) me.mConnnectStatus = kEndGame;
    }
}

bool CRMultiplayerManager::CountsAsShipCrew(const CRPlayerInfoRecord& r) const {
    return r.mTeam == kRobber;
}

void CRMultiplayerManager::CheckResults() {
    if (mAllIsGameEnd) return;
    CRPlayerInfoRecord& me = Me();
    // The match is over for the room when the local player and the player in each occupied slot
    // have ended. Someone who has not been seen in the match keeps it open; with no other players,
    // the local status is enough.
    bool allEnded = me.mConnnectStatus == kEndGame;
    for (int i = 0; i < CR_MAX_PLAYER_NUM && allEnded; ++i)
        if (slotNumber_[i] != 0 && (!seenInGame_[i] || otherPlayersInfoList[i].mConnnectStatus != kEndGame))
            allEnded = false;
    if (allEnded) mAllIsGameEnd = true;

    // The ship needs two robbers: one at each post.
    std::array<const std::string*, CR_MAX_PLAYER_NUM + 1> captains{}, pilots{};
    size_t nCaptains = 0, nPilots = 0;
    // A player is considered once and adds at most one entry to each list, so arrays with room for
    // the other players plus the local one are large enough.
    auto consider = [&](const CRPlayerInfoRecord& r) {
        if (!CountsAsShipCrew(r)) return;
        if (r.mCaptainReady) captains[nCaptains++] = &r.mId;
        if (r.mPilotReady) pilots[nPilots++] = &r.mId;
    };
    consider(me);
    for (int i = 0; i < CR_MAX_PLAYER_NUM; ++i)
        if (slotNumber_[i] != 0 && seenInGame_[i]) consider(otherPlayersInfoList[i]);
    // One player may report both posts, but two people are needed. A as captain and A as pilot
    // fails; A and B as captains with A as pilot passes, because B can take the first post. The
    // sole failing case with both posts filled is therefore one name on each list, and the same
    // name.
    const bool crewed = nCaptains > 0 && nPilots > 0 &&
                        !(nCaptains == 1 && nPilots == 1 && *captains[0] == *pilots[0]);
    // A non-zero animation means an ending is already set. The ship does not replace it, and the
    // block below does not repeat in the next frames.
    if (!crewed || me.mGameOverAnimationtType != 0) return;
    me.mGameOverAnimationtType = static_cast<int32_t>(1);  // GameOverDriveBoat
    me.mConnnectStatus = kEndGame;
    if (me.mTeam == kCop) {
        if (me.mWinOrLose == 255) me.mWinOrLose = 1;
        // The robbers' devices reach the same ending, so sending from the cop's branch keeps them
        // from each posting this line.
        BroadcastMessageOnline(
            UtilityClass::StringWithColor("The ship sails! Jail break successfully!", UtilityClass::ColorType::Red));
    } else if (me.mTeam == kRobber) {
        if (me.mWinOrLose == 255) me.mWinOrLose = 0;
    }
}

bool CRMultiplayerManager::IsCaptainReady() const {
    // Scans the other players' slots; the local player's own flag is not part of the answer.
    for (int i = 0; i < CR_MAX_PLAYER_NUM; ++i)
        if (slotNumber_[i] != 0 && seenInGame_[i] && CountsAsShipCrew(otherPlayersInfoList[i]) &&
            otherPlayersInfoList[i].mCaptainReady)
            return true;
    return false;
}

bool CRMultiplayerManager::IsPilotReady() const {
    for (int i = 0; i < CR_MAX_PLAYER_NUM; ++i)
        if (slotNumber_[i] != 0 && seenInGame_[i] && CountsAsShipCrew(otherPlayersInfoList[i]) &&
            otherPlayersInfoList[i].mPilotReady)
            return true;
    return false;
}

// --- Messages and routing ------------------------------------------------------------------------

void CRMultiplayerManager::PushMessage(std::string msg) {
    // Length is cut first, then count: once the list is over its limit, the oldest messages go
    // from the front. Local and received messages both pass here, so the limits hold for either.
    crnet::CapUtf16Units(msg, kMaxMessageUnits);
    mMessageList.push_back(std::move(msg));
    if (mMessageList.size() > static_cast<size_t>(kMaxMessages))
        mMessageList.erase(mMessageList.begin(), mMessageList.end() - kMaxMessages);
}

void CRMultiplayerManager::AddMessageLacal(const std::string& msg) {
    PushMessage(msg);
}

void CRMultiplayerManager::BroadcastMessageOnline(const std::string& msg) {
    PushMessage(msg);
    auto& client = tv::net::NetClient();
    if (Online() && client.InRoom()) (void)client.Call(kViewId, "AddMessageOnline", {msg});
}

void CRMultiplayerManager::SetEntranceDoorState(bool) {
    std::vector<std::string> everyone;
    for (int i = 0; i < CR_MAX_PLAYER_NUM; ++i)
        if (slotNumber_[i] != 0) everyone.push_back(otherPlayersInfoList[i].mId);
    if (!Me().mId.empty()) everyone.push_back(Me().mId);
    sendMessageToPeersAdapt(everyone, ObjectName(), "SetEntranceDoorOpenOrClose", "null", false);
    // sendMessageToPeersAdapt leaves the local player out, so the door has to be opened here
    // directly.
    mEDoorOpenOrClose = 1;
}

void CRMultiplayerManager::sendMessageToPeersAdapt(const std::vector<std::string>& peerIds,
                                                   const std::string& targetObjectName, const std::string& method,
                                                   const std::string& param, bool reliably) {
    if (!Online()) return;
    auto& client = tv::net::NetClient();
    if (!client.InRoom()) return;
    std::vector<int32_t> players;
    // Ids that do not parse, such as "null", drop out, and so does the local player: "3", "null"
    // and "1" on player 1 leave just 3. The message still carries the full id list, in which the
    // receiver looks for its own id.
    for (const std::string& id : peerIds)
        if (auto n = tv::ParseInt32(id); n && *n > 0 && *n != client.LocalNumber()) players.push_back(*n);
    if (players.empty()) return;
    // Always on the reliable channel: a lost world event or door message cannot be sent again.
    (void)client.Call(kViewId, "TransOnlineMessageToObject", {peerIds, targetObjectName, method, param, reliably},
                      tv::net::Target::Listed, std::move(players), true);
}

void CRMultiplayerManager::OnRoutedCall(const tv::net::RemoteCall& call) {
    const auto* peerIds = tv::net::Arg<std::vector<std::string>>(call, 0);
    const auto* target = tv::net::Arg<std::string>(call, 1);
    const auto* method = tv::net::Arg<std::string>(call, 2);
    const auto* param = tv::net::Arg<std::string>(call, 3);
    if (!peerIds || !target || !method || !param) return;
    if (std::find(peerIds->begin(), peerIds->end(), Me().mId) == peerIds->end()) return;

    // SendMessage runs a method by name, so the receiver stays null unless target and method are
    // on the lists below. The manager accepts the role and door messages, plus world events while
    // it is the server; the player's body accepts damage, and pick-ups when the server player sent
    // them. A new routed message has to be let in here.
    tv::GameObject* receiver = nullptr;
    if (*target == ObjectName()) {
        if (*method == "SetServerPlayer" || *method == "SetEntranceDoorOpenOrClose")
            receiver = gameObject();
        else if (IsWorldEventMessage(*method) && Me().mServerOrClient == kServer)
            receiver = gameObject();
    } else if (*target == PlayerObjectName()) {
        if (*method == "DamageToPlayerStrOnline" ||
            (*method == "PickUpOneProp" && NumberText(call.sender) == serverPeerId))
            receiver = myPlayerObj ? myPlayerObj.get() : tv::Find(*target);
    }
    if (!receiver) {
        tv::LogWarning(fmt::format("routed message dropped: \"{}\" on \"{}\" from player {}", *method, *target,
                                   call.sender));
        return;
    }
    // The sender's number is set just for the length of the call, so a handler can tell a network
    // call from a local one, where it is 0. SetServerPlayer depends on the reset below.
    routedSender_ = call.sender;
    receiver->SendMessage(*method, tv::Value(*param));
    routedSender_ = 0;
}

void CRMultiplayerManager::SetServerPlayer(const std::string& id) {
    // Over the network only the room's lowest-numbered player chooses, before the round runs,
    // and it names a player of the room.
    if (routedSender_ != 0) {
        const auto* room = tv::net::NetClient().Room();
        auto named = tv::ParseInt32(id);
        if (!room || !named || RoundClockStarted()) return;
        int32_t lowest = 0;
        bool present = false;
        for (const auto& p : room->players) {
            // 0 means no number found yet: players 4, 2 and 7 give 4, then 2, and 2 stays.
            if (lowest == 0 || p.number < lowest) lowest = p.number;
            present = present || p.number == *named;
        }
        // This mirrors the draw in ServerPlayerAutoSelect. If the rule for who chooses changes
        // there, it has to change here too.
        if (routedSender_ != lowest || !present) return;
    }
    const bool me = id == Me().mId;
    // Unlike BecomeServerOrClient, this leaves mAutoSelectServer and the door alone.
    // ServerPlayerAutoSelect closes the selection in a later frame, when it sees the role in a
    // record.
    Me().mServerOrClient = me ? kServer : kClient;
    Me().mTeam = me ? kCop : kRobber;
    serverPeerId = id;
}

void CRMultiplayerManager::SetEntranceDoorOpenOrClose(const std::string&) {
    mEDoorOpenOrClose = 1;
}

// --- World events: the client's half ------------------------------------------------------------

void CRMultiplayerManager::SendWorldEvent(const char* method, const std::string& param) {
    if (serverPeerId == "null") return;  // no server yet: the event is dropped
    sendMessageToPeersAdapt({serverPeerId}, ObjectName(), method, param, false);
}

void CRMultiplayerManager::OnBombInstallProcess(bool install) {
    // The server player applies the event itself; a client sends it to the server player. The
    // handlers below follow the same split.
    if (Me().mServerOrClient == kServer) return ApplyBombInstall(install);
    if (serverPeerId == "null") return;
    // The bomb message carries just "True" or "False", while the other events append the player's
    // id.
    sendMessageToPeersAdapt({serverPeerId}, ObjectName(), "OnBombInstallProcessStr", install ? "True" : "False",
                            true);
}

void CRMultiplayerManager::OnValveEnableProcess(int32_t vId) {
    if (Me().mServerOrClient == kServer) return ApplyValveEnable(vId);
    // Id 3 from player 12 travels as "3@12", so the server player learns who caused the event.
    SendWorldEvent("OnValveEnableProcessStr", fmt::format("{}@{}", vId, Me().mId));
}

void CRMultiplayerManager::OnValveKnockProcess(int32_t vId) {
    if (Me().mServerOrClient == kServer) return ApplyValveKnock(vId);
    SendWorldEvent("OnValveKnockProcessStr", fmt::format("{}@{}", vId, Me().mId));
}

void CRMultiplayerManager::OnLadderEnableProcess(int32_t lId) {
    if (Me().mServerOrClient == kServer) return ApplyLadderEnable(lId);
    SendWorldEvent("OnLadderEnableProcessStr", fmt::format("{}@{}", lId, Me().mId));
}

void CRMultiplayerManager::OnPropBoxOpenProcess(int32_t pbId) {
    if (Me().mServerOrClient == kServer) return ApplyPropBoxOpen(pbId);
    SendWorldEvent("OnPropBoxOpenProcessStr", fmt::format("{}@{}", pbId, Me().mId));
}

// --- Local mode callbacks ------------------------------------------------------------------------

void CRMultiplayerManager::receivedConnectionRequestFromPeer(const std::string& peerId) {
    // This callback and the next two write a log line and change no slot; a player is entered in
    // onPeerConnected.
    tv::LogInfo("receivedConnectionRequestFromPeer: " + peerId);
}
void CRMultiplayerManager::peerBecameAvailable(const std::string& peerId) {
    tv::LogInfo("peerBecameAvailable: " + peerId);
}
void CRMultiplayerManager::peerBecameUnavailable(const std::string& peerId) {
    tv::LogInfo("peerBecameUnavailable: " + peerId);
}
void CRMultiplayerManager::onPeerConnected(const std::string& peerId) {
    tv::LogInfo("PeerConnected event fired with peerId: " + peerId);
    AddPlayer(peerId);
    keepSendingFlag = true;
}
void CRMultiplayerManager::onPeerDisconnect(const std::string& peerId) {
    tv::LogInfo("PeerDisconnected event fired with peerId: " + peerId);
    // Takes the same path as a player leaving online, including the check whether it was the
    // server player.
    OnPlayerLeft(peerId);
}
void CRMultiplayerManager::onPeerPickerCanceled() {
    tv::LogInfo("PeerPickerCancelled event fired ");
}
void CRMultiplayerManager::onPeerConnectedForVoiceChat(const std::string& peerId) {
    tv::LogInfo("Peer connected for voice chat: " + peerId);
}
void CRMultiplayerManager::onPeerDisconnectedFromVoiceChat(const std::string& peerId) {
    tv::LogInfo("Peer disconnected from voice chat: " + peerId);
}
