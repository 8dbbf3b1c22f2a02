#pragma once
// The multiplayer side of a cops-and-robbers match on this device: the local record and 20 remote
// slots exchanged five times a second, the choice of the server player (the one cop), routed
// messages, the round clock and the combined end of the round. Online it talks over the relay
// through the allow-list; in local mode nothing leaves the device.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "match_net/CRMatchStateText.h"
#include "match_net/CRPlayerInfo.h"
#include "match_net/CRWorldEventText.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"

class CRProp;
class CRWorldEventTarget;
namespace tv::net {
struct RemoteCall;
struct ClientEvent;
}  // namespace tv::net

class CRMultiplayerManager : public tv::Component {
    TV_COMPONENT(CRMultiplayerManager)
public:
    static constexpr int CR_MAX_PLAYER_NUM = 20;
    static constexpr int CR_TIME_OUT_COUNT = 300;  // frames of silence before a local-mode peer goes
    static constexpr int kOnlineTimeOutCount = 900;
    static constexpr int kMaxMessages = 64;
    static constexpr size_t kMaxMessageUnits = 256;  // UTF-16 units, as the HUD counts them
    // Round length in seconds; 900 until a manager is created.
    static inline thread_local float CR_MAX_GAME_ROUND_TIME = 900;
    static inline thread_local tv::Ref<CRMultiplayerManager> mInstance;

    // The local player's record: a detached one until the refresh takes the local player object's.
    tv::Ref<CRPlayerInfo> myPlayerInfo;
    // One per slot; a slot is free while its record's id is "null".
    std::array<CRPlayerInfoRecord, CR_MAX_PLAYER_NUM> otherPlayersInfoList;
    // Cloned for remote avatars; their names contain "Cop" and "Robber".
    tv::TemplateRef copTemplate;
    tv::TemplateRef robberTemplate;
    std::array<tv::Ref<tv::GameObject>, CR_MAX_PLAYER_NUM> otherPlayerObject;
    // Engine time at which this device's round clock started.
    float mGameRoundTimeStart = 0;
    // Seconds left in the round, never below 0.
    float mGameRoundTimeRest = 900;
    // Frames since each slot last heard from its player.
    std::array<int32_t, CR_MAX_PLAYER_NUM> otherPlayerTimeOutCount{};
    bool keepSendingFlag = false;
    tv::Ref<tv::GameObject> mLobbyPanel;
    // Pending lines for the HUD's message line, taken from the front; at most 64.
    std::vector<std::string> mMessageList;
    tv::Ref<tv::GameObject> myPlayerObj;
    // The object of the match-state holder: its component that is a CRMatchStateText.
    tv::Ref<tv::GameObject> myGameInfo;
    // Id of the server player; "null" while unknown.
    std::string serverPeerId = "null";
    int32_t multiplayerMode = static_cast<int32_t>(CRMultiMode::CloudOnline);
    std::vector<std::string> tmpPlayerList;
    // True while the server player still has to be chosen.
    bool mAutoSelectServer = true;
    // Unused: the round's result lives in myPlayerInfo.
    int32_t mWinOrLose = 255;
    // 255 unknown, 0 closed (the server player is chosen), 1 open (someone went through the portal).
    int32_t mEDoorOpenOrClose = 255;
    // Set by the match controller's restart so that the connection survives the reload.
    bool isRestartNewRound = false;
    // Every player of the match has reached the end of the round.
    bool mAllIsGameEnd = false;
    // Read by the panel director; refreshed every 64 frames online.
    bool isCloudConnected = true;

    CRMultiplayerManager();
    ~CRMultiplayerManager() override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Takes the local record and starts the sending loop if none runs (online mode).
    void Refresh();
    void SetMyNickName(const std::string& name);
    std::string GetMyNickName() const;
    // Shows the line here and on the room's other devices.
    void BroadcastMessageOnline(const std::string& msg);
    void AddMessageLacal(const std::string& msg);
    bool IsCaptainReady() const;
    bool IsPilotReady() const;
    // Opens the entrance door on every device; the argument is not used.
    void SetEntranceDoorState(bool open);
    void StopSynAction();
    void sendMessageToPeersAdapt(const std::vector<std::string>& peerIds, const std::string& targetObjectName,
                                 const std::string& method, const std::string& param, bool reliably);
    void SetRobberWinOrLoseState(bool) {}
    void SetCopWinOrLoseState(bool) {}

    // Routed messages addressed to the manager.
    void SetServerPlayer(const std::string& id);
    void SetEntranceDoorOpenOrClose(const std::string& param);

    // The relay-stamped sender of the routed message being delivered; 0 outside a delivery.
    int32_t RoutedSender() const { return routedSender_; }

    // Arrivals, public so that benchmarks and tools can feed them without a relay.
    void OnOtherPlayersInfo(std::string_view text, int32_t sender);
    void OnPlayerLeft(const std::string& id);
    // True once the slot's record has shown InGame since this scene loaded.
    bool SlotInGame(int slot) const { return seenInGame_[slot]; }
    // The clock runs once the whole seconds left differ from the round length's.
    bool RoundClockStarted() const;

    // World events from the hub (subscribed on the first frame). A client sends them to the server
    // player; the server applies them.
    void OnBombInstallProcess(bool install);
    void OnValveEnableProcess(int32_t vId);
    void OnValveKnockProcess(int32_t vId);
    void OnLadderEnableProcess(int32_t lId);
    void OnPropBoxOpenProcess(int32_t pbId);
    void OnPropCreateProcess(CRProp* prop);
    void OnPropDestroyRequest(CRProp* prop);
    // The server's side of the world events (CRWorldEventServer.cpp). The routed ones reach only
    // the server player; RoutedSender() says who sent them.
    void OnBombInstallProcessStr(const std::string& param);
    void OnValveEnableProcessStr(const std::string& param);
    void OnValveKnockProcessStr(const std::string& param);
    void OnLadderEnableProcessStr(const std::string& param);
    void OnPropBoxOpenProcessStr(const std::string& param);
    void OnPropCreateProcessStr(const std::string& param);
    void OnPropDestroyRequestStr(const std::string& param);

    // Device-to-device callbacks of the local mode; nothing on this platform calls them.
    void receivedConnectionRequestFromPeer(const std::string& peerId);
    void peerBecameAvailable(const std::string& peerId);
    void peerBecameUnavailable(const std::string& peerId);
    void onPeerConnected(const std::string& peerId);
    void onPeerDisconnect(const std::string& peerId);
    void onPeerPickerCanceled();
    void onPeerConnectedForVoiceChat(const std::string& peerId);
    void onPeerDisconnectedFromVoiceChat(const std::string& peerId);

    tv::Routine SendingLoop();

private:
    bool Online() const { return multiplayerMode == static_cast<int32_t>(CRMultiMode::CloudOnline); }
    // The local record; the detached one if the player object's record is gone.
    CRPlayerInfoRecord& Me() const {
        CRPlayerInfo* info = myPlayerInfo.get();
        return info ? *info : *detachedPlayerInfo_;
    }
    const std::string& ObjectName() const;
    std::string PlayerObjectName() const;
    float ReadRoundLength() const;
    CRMatchStateText* GameInfoText() const;
    void PushMessage(std::string msg);
    void AddPlayer(const std::string& id);
    void RemovePlayer(const std::string& id);
    void ServerLeaving(const std::string& id);
    void CheckTimeOuts();
    void ServerPlayerAutoSelect();
    bool ServerCheckFindsNoServer() const;
    void SynGameRoundTimeLocal();
    void UpdateOtherPlayersObject();
    void updateWinOrLoseState();
    void CheckResults();
    void BecomeServerOrClient(bool server, const std::string& serverId);
    void SendWorldEvent(const char* method, const std::string& param);
    bool CountsAsShipCrew(const CRPlayerInfoRecord& r) const;
    void ApplyBombInstall(bool install);
    void ApplyValveEnable(int32_t vId);
    void ApplyValveKnock(int32_t vId);
    void ApplyLadderEnable(int32_t lId);
    void ApplyPropBoxOpen(int32_t pbId);
    // The server-side half of the world events (CRWorldEventServer.cpp).
    CRWorldEventTarget* World() const;
    bool IsServerHere() const { return Me().mServerOrClient == static_cast<int32_t>(CRServerOrClient::Server); }
    std::optional<int32_t> ReadWorldEventId(const char* method, const std::string& param,
                                            bool (*inRange)(int32_t)) const;

    void FollowNetwork(bool on);
    void FollowWorldEvents(bool on);
    void OnRecordCall(const tv::net::RemoteCall& call);
    void OnGameInfoCall(const tv::net::RemoteCall& call);
    void OnRoutedCall(const tv::net::RemoteCall& call);
    void OnMessageCall(const tv::net::RemoteCall& call);
    void OnClientEvent(const tv::net::ClientEvent& e);

    std::unique_ptr<CRPlayerInfo> detachedPlayerInfo_;
    std::array<bool, CR_MAX_PLAYER_NUM> seenInGame_{};
    std::array<int64_t, CR_MAX_PLAYER_NUM> slotNumber_{};  // the slot's id as a number, 0 when free
    std::string localNumberText_;
    std::string sendBuffer_;
    int32_t routedSender_ = 0;
    crworld::PropCreateBudget propCreateBudget_;
    int noServerChecks_ = 0;
    int clientListener_ = 0;
    bool followingNetwork_ = false;
    bool followingWorld_ = false;
};
