#include "match/CRSession.h"

#include "match_net/CRMultiplayerManager.h"
#include "match_net/CRPlayerInfo.h"

namespace crsession {
namespace {

// The manager grows these members as the session work lands; until then the defaults hold.
template <class M>
bool ServerKnownOf(M& m) {
    if constexpr (requires { m.serverPeerId; })
        return m.serverPeerId != "null";
    else
        return true;
}
template <class M>
bool CaptainOf(M& m) {
    if constexpr (requires { m.IsCaptainReady(); })
        return m.IsCaptainReady();
    else
        return false;
}
template <class M>
bool PilotOf(M& m) {
    if constexpr (requires { m.IsPilotReady(); })
        return m.IsPilotReady();
    else
        return false;
}
template <class M>
void OpenDoorOf(M& m) {
    if constexpr (requires { m.SetEntranceDoorState(1); })
        m.SetEntranceDoorState(1);
    else
        m.mEDoorOpenOrClose = 1;
}
template <class M>
float RestOf(M& m) {
    if constexpr (requires { m.mGameRoundTimeRest; })
        return static_cast<float>(m.mGameRoundTimeRest);
    else
        return 900.0f;
}
template <class M>
void LocalOf(M& m, const std::string& text) {
    if constexpr (requires { m.AddMessageLacal(text); })
        m.AddMessageLacal(text);
    else
        m.mMessageList.push_back(text);
}

}  // namespace

CRMultiplayerManager* Manager() {
    return CRMultiplayerManager::mInstance.get();
}
CRPlayerInfo* MyInfo() {
    CRMultiplayerManager* m = Manager();
    return m ? m->myPlayerInfo.get() : nullptr;
}
bool IsServer() {
    CRPlayerInfo* info = MyInfo();
    return info && info->mServerOrClient == static_cast<int32_t>(CRServerOrClient::Server);
}
bool ServerKnown() {
    if (IsServer()) return true;
    CRMultiplayerManager* m = Manager();
    return m && ServerKnownOf(*m);
}
bool RemoteCaptainReady() {
    CRMultiplayerManager* m = Manager();
    return m && CaptainOf(*m);
}
bool RemotePilotReady() {
    CRMultiplayerManager* m = Manager();
    return m && PilotOf(*m);
}
int EntranceDoorState() {
    CRMultiplayerManager* m = Manager();
    return m ? m->mEDoorOpenOrClose : 255;
}
void OpenEntranceDoor() {
    if (CRMultiplayerManager* m = Manager()) OpenDoorOf(*m);
}
float RoundTimeRest() {
    CRMultiplayerManager* m = Manager();
    return m ? RestOf(*m) : 900.0f;
}
void Broadcast(const std::string& text, UtilityClass::ColorType color) {
    if (CRMultiplayerManager* m = Manager()) m->BroadcastMessageOnline(UtilityClass::StringWithColor(text, color));
}
void Local(const std::string& text, UtilityClass::ColorType color) {
    if (CRMultiplayerManager* m = Manager()) LocalOf(*m, UtilityClass::StringWithColor(text, color));
}
bool DecideResult(int winOrLose, int animationType) {
    CRPlayerInfo* info = MyInfo();
    if (!info || info->mWinOrLose != 255) return false;
    info->mWinOrLose = winOrLose;
    if (animationType >= 0) info->mGameOverAnimationtType = animationType;
    info->mConnnectStatus = static_cast<int32_t>(CRConnectStatus::EndGame);
    return true;
}

}  // namespace crsession
