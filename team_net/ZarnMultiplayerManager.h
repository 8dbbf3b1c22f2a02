#pragma once
// The multiplayer side of a team battle on this device: the local soldier's record sent five times
// a second, one record and avatar per remote soldier in 20 slots, team counts, the 600 s round
// clock, hits and kills routed to single devices, and the HUD's message line.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "battle/BattleNetLink.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/net/RemoteCalls.h"
#include "team_net/PlayerInfo.h"
#include "team_net/ZarnTypes.h"

class ZarnMultiplayerManager : public tv::Component {
    TV_COMPONENT(ZarnMultiplayerManager)
public:
    static inline thread_local tv::Ref<ZarnMultiplayerManager> mInstance;
    static constexpr int MAX_PLAYER_NUM = 20;
    static constexpr int TIME_OUT_COUNT = 300;  // frames, local mode
    static constexpr int kOnlineTimeOutCount = 900;
    static constexpr float MAX_GAME_ROUND_TIME = 600.0f;
    // The HUD line keeps at most this many pending messages, each cut to this many code points.
    static constexpr size_t kMaxMessages = 64;
    static constexpr size_t kMaxMessageLength = 256;
    // A kill credit counts only for a player this soldier hit within this many seconds.
    static constexpr double kKillCreditWindow = 5.0;

    PlayerInfo myPlayerInfo;
    std::array<PlayerInfo, MAX_PLAYER_NUM> otherPlayersInfoList;
    tv::TemplateRef copTemplate;
    tv::TemplateRef robberTemplate;
    std::array<tv::Ref<tv::GameObject>, MAX_PLAYER_NUM> otherPlayerObject;
    // Frames since each slot last received a record.
    std::array<int32_t, MAX_PLAYER_NUM> otherPlayerTimeOutCount{};
    tv::Ref<tv::Transform> myPlayerCharacterBody;
    tv::Ref<tv::Transform> myPlayerCharacterGun;
    // "ExampleCharacter", found at creation.
    tv::Ref<tv::GameObject> myPlayerLogic;
    // The sending loop is running.
    bool keepSendingFlag = false;
    tv::Ref<tv::GameObject> mLobbyPanel;
    // Engine time at which this device's round clock started.
    float mGameRoundTimeStart = 0;
    // Seconds left, never below 0.
    float mGameRoundTimeRest = MAX_GAME_ROUND_TIME;
    // Pending lines for the HUD's message line, taken from the front.
    std::vector<std::string> mMessageList;
    int32_t multiplayerMode = static_cast<int32_t>(MultiMode::LocalWiFi);
    // Cops and robbers in the battle, the local soldier included.
    int32_t mCopTeamPlayers = 0;
    int32_t mRobberTeamPlayers = 0;
    // Refreshed every 64 frames online.
    bool isCloudConnected = true;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    static std::string GetMyNickName();
    void SetMyNickName(const std::string& name);
    void BroadcastMessageOnline(const std::string& msg);
    void BroadcastKillEventMessageOnlineAdapt(const std::string& killTargetId);
    bool CheckIfInOneTeam(const std::string& targetId) const;
    void SynTeamNumber();
    static void WorldwideMultiplayerKillDataAdd(int n);
    static void LocalMultiplayerKillDataAdd(int n);
    static int GetWorldwideMultiplayerKillData();
    static int GetLocalMultiplayerKillData();
    void sendMessageToPeersAdapt(const std::vector<std::string>& peerIds, const std::string& targetObjectName,
                                 const std::string& method, const std::string& param, bool reliably);
    void OnlineRefresh();
    void Refresh();
    bool online() const { return multiplayerMode == static_cast<int32_t>(MultiMode::CloudOnline); }

    // The device-to-device transport of the local mode: nothing on this platform calls these.
    void receivedConnectionRequestFromPeer(const std::string& peerId);
    void peerBecameAvailable(const std::string& peerId);
    void peerBecameUnavailable(const std::string& peerId);
    void onPeerConnectedForVoiceChat(const std::string& peerId);
    void onPeerDisconnectedFromVoiceChat(const std::string& peerId);
    void onPeerPickerCanceled();
    void onPeerConnected(const std::string& peerId);
    void onPeerDisconnect(const std::string& peerId);
    void receivedRawBytes(const std::string& bytes);

    // Remote calls, also reachable from tests and the fuzz target with a stamped sender.
    void OnRecordReceived(const tv::net::RemoteCall& call, bool addUnknown);
    void OnTransMessage(const tv::net::RemoteCall& call);
    void OnMessageReceived(const tv::net::RemoteCall& call);

    tv::Routine SendingLoop();

private:
    void InitLocalRecord();
    void UpdateLocalRecord();
    void TimeOutCheck(int limit);
    void AddPlayer(const std::string& id);
    void RemovePlayer(const std::string& id);
    void RoundClock();
    void SyncAvatars();
    void PushMessage(std::string msg);
    void Send(const std::string& method, tv::net::Args args, bool reliable);
    bool Connected() const;
    bool AcceptKillCredit(int32_t sender, const std::string& killTargetId);
    void Follow(bool on);
    int SlotOf(const std::string& id) const;

    // What the battle's soldier and health bars reach of this manager.
    class Link : public BattleNetLink {
    public:
        explicit Link(ZarnMultiplayerManager& m) : m_(m) {}
        std::string GetMyNickName() override { return ZarnMultiplayerManager::GetMyNickName(); }
        void BroadcastMessageOnline(const std::string& msg) override { m_.BroadcastMessageOnline(msg); }
        int32_t MyTeam() override { return m_.myPlayerInfo.mTeam; }
        std::string MyId() override { return m_.myPlayerInfo.mId; }
        int32_t MultiplayerMode() override { return m_.multiplayerMode; }
        bool CheckIfInOneTeam(const std::string& targetId) override { return m_.CheckIfInOneTeam(targetId); }
        void SendMessageToPeer(const std::string& peerId, const std::string& targetObjectName,
                               const std::string& method, const std::string& param, bool reliably) override {
            m_.sendMessageToPeersAdapt({peerId}, targetObjectName, method, param, reliably);
        }
        void BroadcastKillEventMessageOnline(const std::string& killTargetId) override {
            m_.BroadcastKillEventMessageOnlineAdapt(killTargetId);
        }
        void LocalMultiplayerKillDataAdd(int n) override { ZarnMultiplayerManager::LocalMultiplayerKillDataAdd(n); }
        void WorldwideMultiplayerKillDataAdd(int n) override {
            ZarnMultiplayerManager::WorldwideMultiplayerKillDataAdd(n);
        }
        bool ReadSoldier(tv::GameObject* holder, int32_t& team, std::string& nick, int32_t& hp) override;
        bool RoundOver() override;

    private:
        ZarnMultiplayerManager& m_;
    };
    Link link_{*this};
    std::string sendBuffer_;
    // Last hit this soldier sent to each player id, in game time.
    std::map<std::string, double> hitsSent_;
    int listener_ = 0;
    bool following_ = false;
};
