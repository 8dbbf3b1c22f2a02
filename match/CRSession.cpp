/*
 * Thin access to the session manager, fetched anew through Manager on each call, so no pointer is
 * kept between calls. With no manager or no local record, questions answer false, 255 or 900, and
 * commands do nothing.
 */
#include "match/CRSession.h"

#include "match_net/CRMultiplayerManager.h"
#include "match_net/CRPlayerInfo.h"

namespace crsession {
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
// The server passes before its peer id is looked at; for a client the word "null" means that no
// server is known yet.
bool ServerKnown() {
    if (IsServer()) return true;
    CRMultiplayerManager* m = Manager();
    return m && m->serverPeerId != "null";
}
bool RemoteCaptainReady() {
    CRMultiplayerManager* m = Manager();
    return m && m->IsCaptainReady();
}
bool RemotePilotReady() {
    CRMultiplayerManager* m = Manager();
    return m && m->IsPilotReady();
}
int EntranceDoorState() {
    CRMultiplayerManager* m = Manager();
    return m ? m->mEDoorOpenOrClose : 255;
}
void OpenEntranceDoor() {
    if (CRMultiplayerManager* m = Manager()) m->SetEntranceDoorState(true);
}
float RoundTimeRest() {
    CRMultiplayerManager* m = Manager();
    return m ? m->mGameRoundTimeRest : 900.0f;
}
void Broadcast(const std::string& text, UtilityClass::ColorType color) {
    if (CRMultiplayerManager* m = Manager()) m->BroadcastMessageOnline(UtilityClass::StringWithColor(text, color));
}
void Local(const std::string& text, UtilityClass::ColorType color) {
    if (CRMultiplayerManager* m = Manager()) m->AddMessageLacal(UtilityClass::StringWithColor(text, color));
}
// 255 in mWinOrLose marks an undecided round. The call that gets through also moves the local
// record to EndGame. A missing record gives false as well, so false alone does not prove an
// earlier decision.
bool DecideResult(int winOrLose, int animationType) {
    CRPlayerInfo* info = MyInfo();
    if (!info || info->mWinOrLose != 255) return false;
    info->mWinOrLose = winOrLose;
    if (animationType >= 0) info->mGameOverAnimationtType = animationType;
    info->mConnnectStatus = static_cast<int32_t>(CRConnectStatus::EndGame);
    return true;
}

}  // namespace crsession
