/*
 * Keeps a fixed table of remote players, fills it from remote calls, and turns it into avatars,
 * team counts and a common round clock. A received record passes the checks in OnRecordReceived
 * into a slot; Update ages the slots, refreshes the local record, then runs RoundClock and
 * SyncAvatars on the result. In the other direction UpdateLocalRecord starts SendingLoop once the
 * client is in a room, and the loop sends myPlayerInfo. Hits and kills go to all others with an
 * addressee inside, and each receiver filters them in OnTransMessage. The records, avatars and
 * time-out counts share one slot index, so slot i must mean the same player in all three arrays.
 */
#include "team_net/ZarnMultiplayerManager.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Text.h"
#include "platform/net/NetService.h"
#include "platform/net/NetworkView.h"
#include "platform/ui/Markup.h"
#include "profile/UserData.h"
#include "team_net/LocalSoldier.h"
#include "team_net/NetPlayerController.h"
#include "team_net/PeerText.h"

namespace {

// These names travel over the network and serve both for sending and for Allow, so changing one
// cuts off peers that still use the old text. kCharacter is also the scene object's name that
// OnTransMessage requires as target.
constexpr const char* kRecordOnline = "OtherPlayersInfoToLocationOnline";
constexpr const char* kRecord = "OtherPlayersInfoToLocation";
constexpr const char* kTransMessage = "TransMessageToObject";
constexpr const char* kAddMessage = "AddMessageOnline";
constexpr const char* kCharacter = "ExampleCharacter";
constexpr const char* kDamage = "PlayerDamageStrOnline";
constexpr const char* kAddOneKill = "AddOneKill";

// Records carry the status as a plain integer, so a number outside the enum simply matches no
// state.
bool Is(int32_t value, ConnectStatus s) {
    return value == static_cast<int32_t>(s);
}

// Returns void so that a handler can leave with "return Drop(...)". It logs the call's name and
// sender but not the arguments, which are peer text.
void Drop(const tv::net::RemoteCall& call, const char* why) {
    tv::LogWarning("ZarnMultiplayerManager: \"" + call.method + "\" from player " + std::to_string(call.sender) +
                   " dropped: " + why);
}

}  // namespace

TV_DEFINE_COMPONENT(ZarnMultiplayerManager)
void ZarnMultiplayerManager::Describe(tv::TypeBuilder<ZarnMultiplayerManager>& t) {
    // SendingLoop is registered under the same name that StartCoroutine and StopCoroutine use. The
    // link, the hit times and the subscription state are left out, since they belong to the
    // running session.
    t.Field("myPlayerInfo", &ZarnMultiplayerManager::myPlayerInfo)
        .Field("otherPlayersInfoList", &ZarnMultiplayerManager::otherPlayersInfoList)
        .Field("copTemplate", &ZarnMultiplayerManager::copTemplate)
        .Field("robberTemplate", &ZarnMultiplayerManager::robberTemplate)
        .Field("otherPlayerObject", &ZarnMultiplayerManager::otherPlayerObject)
        .Field("otherPlayerTimeOutCount", &ZarnMultiplayerManager::otherPlayerTimeOutCount)
        .Field("myPlayerCharacterBody", &ZarnMultiplayerManager::myPlayerCharacterBody)
        .Field("myPlayerCharacterGun", &ZarnMultiplayerManager::myPlayerCharacterGun)
        .Field("myPlayerLogic", &ZarnMultiplayerManager::myPlayerLogic)
        .Field("keepSendingFlag", &ZarnMultiplayerManager::keepSendingFlag)
        .Field("mLobbyPanel", &ZarnMultiplayerManager::mLobbyPanel)
        .Field("mGameRoundTimeStart", &ZarnMultiplayerManager::mGameRoundTimeStart)
        .Field("mGameRoundTimeRest", &ZarnMultiplayerManager::mGameRoundTimeRest)
        .Field("mMessageList", &ZarnMultiplayerManager::mMessageList)
        .Field("multiplayerMode", &ZarnMultiplayerManager::multiplayerMode)
        .Field("mCopTeamPlayers", &ZarnMultiplayerManager::mCopTeamPlayers)
        .Field("mRobberTeamPlayers", &ZarnMultiplayerManager::mRobberTeamPlayers)
        .Field("isCloudConnected", &ZarnMultiplayerManager::isCloudConnected)
        .Method("SetMyNickName", &ZarnMultiplayerManager::SetMyNickName)
        .Method("BroadcastMessageOnline", &ZarnMultiplayerManager::BroadcastMessageOnline)
        .Method("BroadcastKillEventMessageOnlineAdapt",
                &ZarnMultiplayerManager::BroadcastKillEventMessageOnlineAdapt)
        .Method("SynTeamNumber", &ZarnMultiplayerManager::SynTeamNumber)
        .Method("OnlineRefresh", &ZarnMultiplayerManager::OnlineRefresh)
        .Method("Refresh", &ZarnMultiplayerManager::Refresh)
        .Method("receivedConnectionRequestFromPeer", &ZarnMultiplayerManager::receivedConnectionRequestFromPeer)
        .Method("peerBecameAvailable", &ZarnMultiplayerManager::peerBecameAvailable)
        .Method("peerBecameUnavailable", &ZarnMultiplayerManager::peerBecameUnavailable)
        .Method("onPeerConnectedForVoiceChat", &ZarnMultiplayerManager::onPeerConnectedForVoiceChat)
        .Method("onPeerDisconnectedFromVoiceChat", &ZarnMultiplayerManager::onPeerDisconnectedFromVoiceChat)
        .Method("onPeerPickerCanceled", &ZarnMultiplayerManager::onPeerPickerCanceled)
        .Method("onPeerConnected", &ZarnMultiplayerManager::onPeerConnected)
        .Method("onPeerDisconnect", &ZarnMultiplayerManager::onPeerDisconnect)
        .Method("receivedRawBytes", &ZarnMultiplayerManager::receivedRawBytes)
        .Routine("SendingLoop", &ZarnMultiplayerManager::SendingLoop);
}

// The remote calls are subscribed nowhere else, so multiplayerMode must already be CloudOnline
// when this runs. The slots are emptied first, so that no record can arrive into leftovers.
void ZarnMultiplayerManager::Awake() {
    mInstance = this;
    BattleNetLink::Attach(this, &link_);
    myPlayerLogic = tv::Find(kCharacter);
    for (auto& slot : otherPlayersInfoList) slot = PlayerInfo();
    for (auto& avatar : otherPlayerObject) avatar.reset();
    otherPlayerTimeOutCount.fill(0);
    if (online()) Follow(true);
}

void ZarnMultiplayerManager::Start() {
    if (online()) {
        InitLocalRecord();
        // The soldier may have been placed before its side was drawn.
        MoveLocalSoldierToTeamSpawn(myPlayerLogic.get());
    }
    // With the flag down, the next UpdateLocalRecord in a room takes the player's number and
    // starts SendingLoop.
    keepSendingFlag = false;
}

// The handlers are withdrawn before the disconnect, so events it raises no longer reach this
// object. In local mode Follow(false) returns at once because nothing was subscribed.
void ZarnMultiplayerManager::OnDisable() {
    Follow(false);
    StopAllCoroutines();
    if (online()) tv::net::NetClient().Disconnect();
}

void ZarnMultiplayerManager::OnDestroy() {
    BattleNetLink::Detach(this);
    // Another manager's Awake may already have taken mInstance over; clearing it without the test
    // would wipe out that newer one.
    if (mInstance == this) mInstance = nullptr;
}

// RoundClock clamps the rest to 0, so this turns true at exactly 600 s elapsed. The status test
// keeps a player who is not yet in the game from seeing the round as over.
bool ZarnMultiplayerManager::Link::RoundOver() {
    return m_.mGameRoundTimeRest <= 0 && Is(m_.myPlayerInfo.mConnnectStatus, ConnectStatus::InGame);
}

// Searches the holder and its parents, so a child such as a collider's object will do. On false
// the three outputs are left untouched.
bool ZarnMultiplayerManager::Link::ReadSoldier(tv::GameObject* holder, int32_t& team, std::string& nick,
                                               int32_t& hp) {
    auto* soldier = holder ? holder->GetComponentInParent<NetPlayerController>() : nullptr;
    if (!soldier) return false;
    team = soldier->pInfo.mTeam;
    nick = soldier->pInfo.mNickName;
    hp = soldier->pInfo.mHp;
    return true;
}

// Repeating the current state does nothing, so the calls are never registered twice. They are
// filed under the game object's name, which must therefore stay the same until they are withdrawn.
// The handlers capture this and must be gone before the object is.
void ZarnMultiplayerManager::Follow(bool on) {
    if (on == following_) return;
    following_ = on;
    auto& client = tv::net::NetClient();
    auto& calls = client.Calls();
    const std::string& me = gameObject()->name();
    if (!on) {
        for (const char* m : {kRecordOnline, kRecord, kTransMessage, kAddMessage}) calls.Disallow(me, m);
        client.Unsubscribe(listener_);
        return;
    }
    // A record under the online name may claim a free slot; under the other name it can only
    // update a player who already has one.
    calls.Allow(me, kRecordOnline, [this](const tv::net::RemoteCall& c) { OnRecordReceived(c, true); });
    calls.Allow(me, kRecord, [this](const tv::net::RemoteCall& c) { OnRecordReceived(c, false); });
    calls.Allow(me, kTransMessage, [this](const tv::net::RemoteCall& c) { OnTransMessage(c); });
    calls.Allow(me, kAddMessage, [this](const tv::net::RemoteCall& c) { OnMessageReceived(c); });
    listener_ = client.Subscribe([this](const tv::net::ClientEvent& e) {
        // Frees the slot as soon as the departure is known, instead of letting it run into the
        // 900-frame time-out.
        if (e.kind == tv::net::ClientEvent::Kind::PlayerLeft) RemovePlayer(std::to_string(e.number));
    });
}

std::string ZarnMultiplayerManager::GetMyNickName() {
    return UserDataController::GetMyNickName();
}

void ZarnMultiplayerManager::SetMyNickName(const std::string& name) {
    UserDataController::SetMyNickName(name);
    myPlayerInfo.mNickName = UserDataController::GetMyNickName();
}

// Builds a whole new record with the id "null"; the real id follows in UpdateLocalRecord. Where
// the soldier, body or gun is missing, the defaults of PlayerInfo stand.
void ZarnMultiplayerManager::InitLocalRecord() {
    PlayerInfo r("null", WithoutUnderscores(GetMyNickName()));
    LocalSoldierState s;
    if (ReadLocalSoldier(myPlayerLogic.get(), s)) r.mHp = s.blood;
    if (tv::Transform* body = myPlayerCharacterBody.get()) {
        r.mPosition = body->position();
        r.mBodyRotation = body->rotation();
    }
    if (tv::Transform* gun = myPlayerCharacterGun.get()) r.mGunRotation = gun->rotation();
    // Three of these levels are stored under keys that differ from the field names, so a weapon
    // has to be traced by both.
    r.mGunLv_MP5KA4 = UserDataController::GetWeaponStoredLevel("AK47");
    r.mGunLv_STW25 = UserDataController::GetWeaponStoredLevel("M4");
    r.mGunLv_Deagle = UserDataController::GetWeaponStoredLevel("DesertEagle");
    r.mGunLv_M87T = UserDataController::GetWeaponStoredLevel("M87T");
    // Drawn anew on every call, so OnlineRefresh can move the player to the other side, while
    // Refresh keeps the side.
    r.mTeam = tv::GameRandom().RangeInclusive(1, 2);
    r.mConnnectStatus = static_cast<int32_t>(ConnectStatus::InGame);
    myPlayerInfo = std::move(r);
    // UpdateLocalRecord assigns the id only while the flag is down. If the loop and flag were left
    // as they are, this new record would go on being sent as "null".
    StopCoroutine("SendingLoop");
    keepSendingFlag = false;
}

void ZarnMultiplayerManager::OnlineRefresh() {
    InitLocalRecord();
}

void ZarnMultiplayerManager::Refresh() {
    // The running loop is not stopped here; UpdateLocalRecord replaces it on the next frame in a
    // room and reads the player's number again.
    keepSendingFlag = false;
}

bool ZarnMultiplayerManager::Connected() const {
    return tv::net::NetClient().IsConnected();
}

// The order matters: slots freed by TimeOutCheck lose their avatars in SyncAvatars within the same
// frame, and a change to InGame below already counts for the clock and the avatars. The limits are
// in frames, so 900 means 15 s at 60 frames per second but 30 s at 30.
void ZarnMultiplayerManager::Update() {
    const int64_t frame = tv::GameTime().frameCount();
    if (online()) {
        TimeOutCheck(kOnlineTimeOutCount);
        UpdateLocalRecord();
        if (frame % 64 == 0) isCloudConnected = Connected();
    } else {
        TimeOutCheck(TIME_OUT_COUNT);
    }
    // Runs once per wait, because the status changes inside the branch; otherwise the soldier
    // would be pulled back to its spawn point every frame.
    if (Is(myPlayerInfo.mConnnectStatus, ConnectStatus::WaitForOtherPlayers)) {
        MoveLocalSoldierToTeamSpawn(myPlayerLogic.get());
        myPlayerInfo.mConnnectStatus = static_cast<int32_t>(ConnectStatus::InGame);
        if (tv::GameObject* lobby = mLobbyPanel.get()) lobby->SetActive(false);
    }
    RoundClock();
    SyncAvatars();
    if (frame % 32 == 0) SynTeamNumber();
}

// Copies the soldier's current state into the record that SendingLoop sends. A part that cannot be
// read keeps its last value, so peers see it standing still rather than reset.
void ZarnMultiplayerManager::UpdateLocalRecord() {
    LocalSoldierState s;
    if (ReadLocalSoldier(myPlayerLogic.get(), s)) {
        myPlayerInfo.mHp = s.blood;
        myPlayerInfo.mWeaponType = s.weaponType;
        myPlayerInfo.mStatus = s.status;
        myPlayerInfo.mFirePointPos = s.firePointPos;
        myPlayerInfo.mKillNum = s.killedNum;
        myPlayerInfo.mDeadNum = s.deadNum;
    }
    if (tv::Transform* body = myPlayerCharacterBody.get()) {
        myPlayerInfo.mPosition = body->position();
        myPlayerInfo.mBodyRotation = body->rotation();
    }
    if (tv::Transform* gun = myPlayerCharacterGun.get()) myPlayerInfo.mGunRotation = gun->rotation();
    auto& client = tv::net::NetClient();
    // The flag makes this a one-time step per session: the number exists only in a room, and its
    // decimal text is the id that receivers compare with the stamped sender.
    if (!keepSendingFlag && client.InRoom() && client.IsConnected()) {
        myPlayerInfo.mId = std::to_string(client.LocalNumber());
        // Refresh lowers the flag without ending the loop, so the old one has to go first or two
        // would send side by side.
        StopCoroutine("SendingLoop");
        StartCoroutine(SendingLoop(), "SendingLoop");
        keepSendingFlag = true;
    }
}

// Never ends by itself. While the connection is down it skips the sending but keeps ticking, so
// records flow again without a restart; StopCoroutine or OnDisable ends it.
tv::Routine ZarnMultiplayerManager::SendingLoop() {
    for (;;) {
        if (Connected()) {
            sendBuffer_.clear();
            myPlayerInfo.AppendPlayerInfoString(sendBuffer_);
            // The latest record wins: a lost one is replaced 0.2 s later.
            Send(kRecordOnline, {sendBuffer_}, false);
        }
        co_await tv::WaitSeconds{0.2f};
    }
}

// Reaches everyone else in the room, never a single player, so a message for one device must carry
// its addressee in the arguments. Without a NetworkView nothing is sent; a refused call is logged
// and not repeated.
void ZarnMultiplayerManager::Send(const std::string& method, tv::net::Args args, bool reliable) {
    auto* view = gameObject()->GetComponent<tv::net::NetworkView>();
    if (!view) return;
    auto r = view->RPC(method, std::move(args), tv::net::Target::Others, {}, reliable);
    if (!r) tv::LogWarning("ZarnMultiplayerManager: \"" + method + "\" not sent: " + r.error());
}

// Returns -1 for an unknown id. An index alone does not prove a player: RemovePlayer,
// CheckIfInOneTeam and the kill message also rule out the id "null".
int ZarnMultiplayerManager::SlotOf(const std::string& id) const {
    for (int i = 0; i < MAX_PLAYER_NUM; ++i)
        if (otherPlayersInfoList[i].mId == id) return i;
    return -1;
}

// An unknown player's first record only reserves a slot; its contents are used from the next one
// on. For sender 7, the first record creates slot "7" and the second, normally 0.2 s later, brings
// name, side and position. A record that fails to parse changes no slot and does not restart the
// time-out.
void ZarnMultiplayerManager::OnRecordReceived(const tv::net::RemoteCall& call, bool addUnknown) {
    const std::string* text = tv::net::Arg<std::string>(call, 0);
    if (!text) return Drop(call, "no record text");
    PlayerInfo r;
    std::string why;
    if (!r.ParseStringToPlayerInfo(*text, &why)) {
        if (!why.empty()) tv::LogInfo("Exception: " + why);
        return;
    }
    // Only the sender may speak for itself; "null", "" and our own id never name a peer.
    const std::string sender = std::to_string(call.sender);
    if (r.mId != sender || r.mId == myPlayerInfo.mId) return Drop(call, "the record names another player");
    // Cleaned before it is stored, because the message lines and the avatar reuse the stored name
    // without cleaning it again.
    r.mNickName = CleanPeerText(r.mNickName, kPeerNickNameLength);
    int slot = SlotOf(r.mId);
    if (slot >= 0) {
        otherPlayersInfoList[slot] = std::move(r);
        otherPlayerTimeOutCount[slot] = 0;
    } else if (addUnknown) {
        AddPlayer(r.mId);
    }
}

// Known and empty ids are ignored. When all 20 slots are taken the loop ends without a message,
// and an online player gets another chance with each further record.
void ZarnMultiplayerManager::AddPlayer(const std::string& id) {
    if (id == "null" || id.empty() || SlotOf(id) >= 0) return;
    for (int i = 0; i < MAX_PLAYER_NUM; ++i) {
        if (!otherPlayersInfoList[i].free()) continue;
        otherPlayersInfoList[i] = PlayerInfo(id);
        otherPlayerTimeOutCount[i] = 0;
        PushMessage("New Player(id-" + id + ") Connected!");
        return;
    }
}

void ZarnMultiplayerManager::RemovePlayer(const std::string& id) {
    int slot = SlotOf(id);
    if (slot < 0 || id == "null") return;
    // The name is copied before the record is cleared, as the message needs it. The id may itself
    // be a reference into that record, as when TimeOutCheck passes mId, so it must not be read
    // after the reset. The avatar is left to SyncAvatars.
    std::string name = otherPlayersInfoList[slot].mNickName;
    otherPlayersInfoList[slot] = PlayerInfo();
    otherPlayerTimeOutCount[slot] = 0;
    PushMessage(name + " Disconnected!");
}

void ZarnMultiplayerManager::TimeOutCheck(int limit) {
    for (int i = 0; i < MAX_PLAYER_NUM; ++i) {
        if (otherPlayersInfoList[i].free()) continue;
        // Counts before comparing: with a limit of 900, the slot is freed on the 900th check in a
        // row without a record.
        if (++otherPlayerTimeOutCount[i] >= limit) RemovePlayer(otherPlayersInfoList[i].mId);
    }
}

// The longest elapsed time among all players wins, so a late joiner adopts the running round: with
// 40 s here and 250 s from a peer, elapsed is 250 and 350 s remain. The result goes back into the
// local record and so on to the others. Before InGame the own time is 0, but peers' times still
// count.
void ZarnMultiplayerManager::RoundClock() {
    const float now = static_cast<float>(tv::GameTime().time());
    if (Is(myPlayerInfo.mConnnectStatus, ConnectStatus::InGame)) {
        myPlayerInfo.mGameRoundTime = now - mGameRoundTimeStart;
    } else {
        myPlayerInfo.mGameRoundTime = 0;
        mGameRoundTimeStart = now;
    }
    float elapsed = myPlayerInfo.mGameRoundTime;
    for (const auto& slot : otherPlayersInfoList) elapsed = std::max(elapsed, slot.mGameRoundTime);
    myPlayerInfo.mGameRoundTime = elapsed;
    mGameRoundTimeRest = std::max(0.0f, MAX_GAME_ROUND_TIME - elapsed);
}

// Brings each slot's avatar in line with its record: update, create or destroy. Nothing changes
// until the local player is InGame.
void ZarnMultiplayerManager::SyncAvatars() {
    if (!Is(myPlayerInfo.mConnnectStatus, ConnectStatus::InGame)) return;
    for (int i = 0; i < MAX_PLAYER_NUM; ++i) {
        const PlayerInfo& info = otherPlayersInfoList[i];
        tv::GameObject* avatar = otherPlayerObject[i].get();
        // An object already due for destruction counts as absent, so it is neither updated nor
        // destroyed twice and a successor can be made.
        if (avatar && avatar->destroyRequested()) avatar = nullptr;
        if (!info.free() && avatar) {
            // The side is recognised by the object's name, so an avatar made from either template
            // must have its team's name in it; otherwise it would be destroyed and rebuilt over
            // and over. The return below also puts off the later slots by one frame.
            if (avatar->name().find(TeamName(info.mTeam)) == std::string::npos) {
                tv::Destroy(avatar);
                otherPlayerObject[i].reset();
                return;  // the new side's avatar comes next frame
            }
            if (auto* ctrl = avatar->GetComponent<NetPlayerController>()) ctrl->SetMyInfo(info);
        } else if (!info.free()) {
            const bool cop = info.mTeam == static_cast<int32_t>(TeamType::Cop);
            const bool robber = info.mTeam == static_cast<int32_t>(TeamType::Robber);
            // A peer without a known side, or not yet in the game, keeps its slot but gets no
            // avatar; the test is repeated every frame.
            if (!Is(info.mConnnectStatus, ConnectStatus::InGame) || !(cop || robber)) continue;
            const tv::TemplateRef& t = cop ? copTemplate : robberTemplate;
            if (!t) continue;
            // The rotation was parsed from a peer's text and need not have unit length, hence the
            // normalization. If nothing is made, the reference stays empty and the next frame
            // tries again.
            tv::GameObject* made = tv::Instantiate(t, info.mPosition, info.mBodyRotation.Normalized());
            otherPlayerObject[i] = made;
            if (auto* ctrl = made ? made->GetComponent<NetPlayerController>() : nullptr) ctrl->SetMyInfo(info);
        } else if (avatar) {
            tv::Destroy(avatar);
            otherPlayerObject[i].reset();
        }
    }
}

// Recounts from zero, so joins, departures and side changes need no bookkeeping. A team value that
// is neither side counts for none. Called every 32 frames, the counts can lag briefly.
void ZarnMultiplayerManager::SynTeamNumber() {
    int cops = 0;
    int robbers = 0;
    auto count = [&](int32_t team) {
        if (team == static_cast<int32_t>(TeamType::Cop)) ++cops;
        if (team == static_cast<int32_t>(TeamType::Robber)) ++robbers;
    };
    count(myPlayerInfo.mTeam);
    for (const auto& slot : otherPlayersInfoList)
        if (!slot.free()) count(slot.mTeam);
    mCopTeamPlayers = cops;
    mRobberTeamPlayers = robbers;
}

bool ZarnMultiplayerManager::CheckIfInOneTeam(const std::string& targetId) const {
    int slot = SlotOf(targetId);
    return slot >= 0 && targetId != "null" && otherPlayersInfoList[slot].mTeam == myPlayerInfo.mTeam;
}

void ZarnMultiplayerManager::PushMessage(std::string msg) {
    // Cuts by code points rather than bytes, so a multi-byte character is not split.
    if (tv::CodePointCount(msg) > kMaxMessageLength) msg = tv::TruncateCodePoints(msg, kMaxMessageLength);
    if (mMessageList.size() >= kMaxMessages)
        mMessageList.erase(mMessageList.begin(), mMessageList.end() - (kMaxMessages - 1));
    mMessageList.push_back(std::move(msg));
}

// Shown here first, because Send does not reach the sender itself; the line therefore appears even
// when offline. It is sent reliably, as no later message would make up for a lost one.
void ZarnMultiplayerManager::BroadcastMessageOnline(const std::string& msg) {
    PushMessage(msg);
    if (online() && Connected()) Send(kAddMessage, {msg}, true);
}

void ZarnMultiplayerManager::OnMessageReceived(const tv::net::RemoteCall& call) {
    const std::string* msg = tv::net::Arg<std::string>(call, 0);
    if (!msg) return Drop(call, "no message text");
    // Peer text is cleaned here because PushMessage limits only the length.
    PushMessage(CleanPeerText(*msg, kPeerChatLength));
}

// An unknown target leaves the name blank, giving "Ann Kill ". The headshot prefix is pure chance,
// 5 in 99, and says nothing about the actual hit.
void ZarnMultiplayerManager::BroadcastKillEventMessageOnlineAdapt(const std::string& killTargetId) {
    int slot = SlotOf(killTargetId);
    std::string text = myPlayerInfo.mNickName + " Kill ";
    if (slot >= 0 && killTargetId != "null") text += otherPlayersInfoList[slot].mNickName;
    if (tv::GameRandom().RangeInclusive(1, 99) <= 5) text = "Headshot:   " + text;
    BroadcastMessageOnline(text);
}

void ZarnMultiplayerManager::WorldwideMultiplayerKillDataAdd(int n) {
    auto& prefs = tv::StoredSettings();
    prefs.SetInt("WorldwideMultiplayerKill", prefs.GetInt("WorldwideMultiplayerKill", 0) + n);
}

void ZarnMultiplayerManager::LocalMultiplayerKillDataAdd(int n) {
    auto& prefs = tv::StoredSettings();
    prefs.SetInt("LocalMultiplayerKill", prefs.GetInt("LocalMultiplayerKill", 0) + n);
}

int ZarnMultiplayerManager::GetWorldwideMultiplayerKillData() {
    return tv::StoredSettings().GetInt("WorldwideMultiplayerKill", 0);
}

int ZarnMultiplayerManager::GetLocalMultiplayerKillData() {
    return tv::StoredSettings().GetInt("LocalMultiplayerKill", 0);
}

// Receivers compare only the first id in peerIds, so one call addresses one player. In local mode
// nothing happens.
void ZarnMultiplayerManager::sendMessageToPeersAdapt(const std::vector<std::string>& peerIds,
                                                     const std::string& targetObjectName, const std::string& method,
                                                     const std::string& param, bool reliably) {
    if (!online()) return;
    // Noted before sending, so the victim's kill report finds it. Each further hit overwrites the
    // time, and the window runs from the last one.
    if (method == kDamage && !peerIds.empty()) hitsSent_[peerIds.front()] = tv::GameTime().time();
    // Hits and kills must count once on every device, so they always travel reliably.
    Send(kTransMessage, {peerIds, targetObjectName, method, param, reliably}, true);
}

// The victim itself reports the kill, so the id must be the sender's own, and this soldier must
// have hit it recently. A hit at 100.0 s is honoured up to and including 105.0 s.
bool ZarnMultiplayerManager::AcceptKillCredit(int32_t sender, const std::string& killTargetId) {
    if (killTargetId != std::to_string(sender)) return false;
    auto hit = hitsSent_.find(killTargetId);
    if (hit == hitsSent_.end() || tv::GameTime().time() - hit->second > kKillCreditWindow) return false;
    hitsSent_.erase(hit);  // one credit per kill
    return true;
}

// Every other device gets this call, so one meant for someone else is normal and ends silently,
// while malformed or unexpected content is logged. The local id must be set before anything is
// accepted.
void ZarnMultiplayerManager::OnTransMessage(const tv::net::RemoteCall& call) {
    const auto* peers = tv::net::Arg<std::vector<std::string>>(call, 0);
    const std::string* target = tv::net::Arg<std::string>(call, 1);
    const std::string* method = tv::net::Arg<std::string>(call, 2);
    const std::string* param = tv::net::Arg<std::string>(call, 3);
    if (!peers || !target || !method || !param) return Drop(call, "malformed arguments");
    if (peers->empty() || myPlayerInfo.free() || peers->front() != myPlayerInfo.mId) return;
    // SendMessage invokes a method by name, so the peer's choice is limited to these two on this
    // one object.
    if (*target != kCharacter || (*method != kDamage && *method != kAddOneKill))
        return Drop(call, "not a hit or a kill for the soldier");
    if (*method == kDamage) {
        // The damage text is the shooter's id, "@", then a number: from sender 7, "7@25" passes
        // and "8@25" is dropped. The number is only checked here; the soldier receives the whole
        // text.
        size_t at = param->find('@');
        if (at == std::string::npos || param->substr(0, at) != std::to_string(call.sender))
            return Drop(call, "the hit names another shooter");
        if (!tv::ParseInt32(std::string_view(*param).substr(at + 1))) return Drop(call, "the damage is not a number");
    } else if (!AcceptKillCredit(call.sender, *param)) {
        return Drop(call, "no kill credit is owed to this player");
    }
    if (tv::GameObject* soldier = tv::Find(kCharacter)) soldier->SendMessage(*method, tv::Value(*param));
}

void ZarnMultiplayerManager::receivedConnectionRequestFromPeer(const std::string& peerId) {
    tv::LogInfo("receivedConnectionRequestFromPeer: " + peerId);
}
void ZarnMultiplayerManager::peerBecameAvailable(const std::string& peerId) {
    tv::LogInfo("peerBecameAvailable: " + peerId);
}
void ZarnMultiplayerManager::peerBecameUnavailable(const std::string& peerId) {
    tv::LogInfo("peerBecameUnavailable: " + peerId);
}
void ZarnMultiplayerManager::onPeerConnectedForVoiceChat(const std::string& peerId) {
    tv::LogInfo("Peer connected for voice chat: " + peerId);
}
void ZarnMultiplayerManager::onPeerDisconnectedFromVoiceChat(const std::string& peerId) {
    tv::LogInfo("Peer disconnected from voice chat: " + peerId);
}
void ZarnMultiplayerManager::onPeerPickerCanceled() {
    tv::LogInfo("PeerPickerCancelled event fired ");
}
void ZarnMultiplayerManager::onPeerConnected(const std::string& peerId) {
    tv::LogInfo("PeerConnected event fired with peerId: " + peerId);
    // Uses the same slots as online play, so a repeated connection adds no second entry or
    // message.
    AddPlayer(peerId);
    keepSendingFlag = true;
}
void ZarnMultiplayerManager::onPeerDisconnect(const std::string& peerId) {
    tv::LogInfo("PeerDisconnected event fired with peerId: " + peerId);
    // An id whose slot has already timed out is ignored, so the departure is not announced twice.
    RemovePlayer(peerId);
}
void ZarnMultiplayerManager::receivedRawBytes(const std::string& bytes) {
    // Peer bytes never reach the log: only how many came.
    tv::LogInfo("receivedRawBytes: " + std::to_string(bytes.size()) + " bytes");
}
