// The server player's side of the world events: applying them to the prison and answering the
// routed requests of the clients. The world's objects and the match-state holder fill these in;
// until then the server accepts the events and the world stays as it is.
//
// The routed handlers run only on the server player's device (the manager drops them elsewhere),
// with RoutedSender() the sender's number as the relay stamped it.
#include "match_net/CRMultiplayerManager.h"

void CRMultiplayerManager::ApplyBombInstall(bool) {}
void CRMultiplayerManager::ApplyValveEnable(int32_t) {}
void CRMultiplayerManager::ApplyValveKnock(int32_t) {}
void CRMultiplayerManager::ApplyLadderEnable(int32_t) {}
void CRMultiplayerManager::ApplyPropBoxOpen(int32_t) {}

// Props are objects of the world: both halves of their events live with them.
void CRMultiplayerManager::OnPropCreateProcess(CRProp*) {}
void CRMultiplayerManager::OnPropDestroyRequest(CRProp*) {}

void CRMultiplayerManager::OnBombInstallProcessStr(const std::string&) {}
void CRMultiplayerManager::OnValveEnableProcessStr(const std::string&) {}
void CRMultiplayerManager::OnValveKnockProcessStr(const std::string&) {}
void CRMultiplayerManager::OnLadderEnableProcessStr(const std::string&) {}
void CRMultiplayerManager::OnPropBoxOpenProcessStr(const std::string&) {}
void CRMultiplayerManager::OnPropCreateProcessStr(const std::string&) {}
void CRMultiplayerManager::OnPropDestroyRequestStr(const std::string&) {}
