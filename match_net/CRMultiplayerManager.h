#pragma once
// The multiplayer side of a cops-and-robbers match on this device: the local record, the entrance
// door's state, the round's end over all players, and the message line.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "match_net/CRPlayerInfo.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

class CRMultiplayerManager : public tv::Component {
    TV_COMPONENT(CRMultiplayerManager)
public:
    static inline thread_local tv::Ref<CRMultiplayerManager> mInstance;

    // The local player's record: a detached one until the local player object's record takes over.
    tv::Ref<CRPlayerInfo> myPlayerInfo;
    // Pending lines for the HUD's message line, taken from the front.
    std::vector<std::string> mMessageList;
    tv::Ref<tv::GameObject> myPlayerObj;
    // 255 unknown, 0 closed (the server player is chosen), 1 open (someone went through the portal).
    int32_t mEDoorOpenOrClose = 255;
    // Set by the match controller's restart so that the connection survives the reload.
    bool isRestartNewRound = false;
    // Every player of the match has reached the end of the round.
    bool mAllIsGameEnd = false;
    // Seconds left in the round.
    float mGameRoundTimeRest = 900;
    // The relay-stamped number of the device whose routed message is being delivered; 0 otherwise.
    static inline thread_local int32_t mRoutedSender = 0;

    CRMultiplayerManager();
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    std::string GetMyNickName() const;
    // Shows the line here and on the room's other devices.
    void BroadcastMessageOnline(const std::string& msg);
    void StopSynAction();
    // A named message for the listed players' devices, addressed to an object there by name.
    void sendMessageToPeersAdapt(const std::vector<std::string>& peerIds, const std::string& targetObjectName,
                                 const std::string& method, const std::string& param, bool reliably);

private:
    std::unique_ptr<CRPlayerInfo> detachedPlayerInfo_;
};
