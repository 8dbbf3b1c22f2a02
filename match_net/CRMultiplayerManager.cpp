#include "match_net/CRMultiplayerManager.h"

#include "platform/core/Fields.h"
#include "profile/UserData.h"

TV_DEFINE_COMPONENT(CRMultiplayerManager)
void CRMultiplayerManager::Describe(tv::TypeBuilder<CRMultiplayerManager>& t) {
    t.Field("myPlayerObj", &CRMultiplayerManager::myPlayerObj)
        .Field("mEDoorOpenOrClose", &CRMultiplayerManager::mEDoorOpenOrClose)
        .Field("isRestartNewRound", &CRMultiplayerManager::isRestartNewRound)
        .Field("mAllIsGameEnd", &CRMultiplayerManager::mAllIsGameEnd)
        .Field("mMessageList", &CRMultiplayerManager::mMessageList)
        .Method("BroadcastMessageOnline", &CRMultiplayerManager::BroadcastMessageOnline)
        .Method("StopSynAction", &CRMultiplayerManager::StopSynAction);
}

CRMultiplayerManager::CRMultiplayerManager() : detachedPlayerInfo_(std::make_unique<CRPlayerInfo>()) {
    myPlayerInfo = detachedPlayerInfo_.get();
}

void CRMultiplayerManager::Awake() {
    mInstance = this;
}

void CRMultiplayerManager::OnDisable() {
    mInstance = nullptr;
}

void CRMultiplayerManager::OnDestroy() {
    if (mInstance == this) mInstance = nullptr;
}

std::string CRMultiplayerManager::GetMyNickName() const {
    return UserDataController::GetMyNickName();
}

void CRMultiplayerManager::BroadcastMessageOnline(const std::string& msg) {
    mMessageList.push_back(msg);
}

void CRMultiplayerManager::StopSynAction() {
    StopAllCoroutines();
}

void CRMultiplayerManager::sendMessageToPeersAdapt(const std::vector<std::string>&, const std::string&,
                                                   const std::string&, const std::string&, bool) {}
