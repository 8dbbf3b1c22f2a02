// The server player's side of the world events: applying them to the prison and answering the
// routed requests of the clients.
//
// The routed handlers run only on the server player's device (the manager drops them elsewhere),
// with RoutedSender() the sender's number as the relay stamped it; called by name on any other
// device they do nothing, so nothing is ever relayed. Every claimed id must be that
// number, every valve, ladder and box id inside its enumeration, and a prop creation a droppable
// type at a finite place within the sender's budget; anything else is dropped and logged.
#include <fmt/format.h>

#include "match_net/CRMultiplayerManager.h"
#include "match_net/CRWorldEventTarget.h"
#include "match_net/CRWorldEventText.h"
#include "platform/core/Engine.h"
#include "platform/core/Text.h"

namespace {
// Routed messages carry the relay's number; a call by name on this device speaks for the local player.
int32_t ExpectedSender(int32_t routed, const std::string& myId) {
    if (routed != 0) return routed;
    auto mine = tv::ParseInt32(myId);
    return mine ? *mine : -1;
}

void Dropped(const char* method, const std::string& param, int32_t sender) {
    tv::LogWarning(fmt::format("world event dropped: \"{}\" with \"{}\" from player {}", method, param, sender));
}
}  // namespace

CRWorldEventTarget* CRMultiplayerManager::World() const {
    if (tv::GameObject* go = myGameInfo.get())
        for (const auto& c : go->components())
            if (auto* w = dynamic_cast<CRWorldEventTarget*>(c.get())) return w;
    return nullptr;
}

void CRMultiplayerManager::ApplyBombInstall(bool install) {
    if (auto* w = World()) w->ApplyBombInstall(install);
}
void CRMultiplayerManager::ApplyValveEnable(int32_t vId) {
    if (auto* w = World()) w->ApplyValveEnable(vId);
}
void CRMultiplayerManager::ApplyValveKnock(int32_t vId) {
    if (auto* w = World()) w->ApplyValveKnock(vId);
}
void CRMultiplayerManager::ApplyLadderEnable(int32_t lId) {
    if (auto* w = World()) w->ApplyLadderEnable(lId);
}
void CRMultiplayerManager::ApplyPropBoxOpen(int32_t pbId) {
    if (auto* w = World()) w->ApplyPropBoxOpen(pbId);
}

void CRMultiplayerManager::OnPropCreateProcess(CRProp* prop) {
    CRWorldEventTarget* w = World();
    if (!prop || !w) return;
    if (IsServerHere()) return w->ApplyPropCreate(prop);
    CRPropFacts f = w->FactsOf(*prop);
    SendWorldEvent("OnPropCreateProcessStr", crworld::PropCreate(f.m_Proptype, f.position, Me().mId));
    w->DestroyPropObject(prop);  // in every case: the server's copy is the one that counts
}

void CRMultiplayerManager::OnPropDestroyRequest(CRProp* prop) {
    CRWorldEventTarget* w = World();
    if (!prop || !w) return;
    if (IsServerHere()) {
        w->ApplyPropDestroy(prop);
        return;
    }
    SendWorldEvent("OnPropDestroyRequestStr", crworld::IdAndSender(w->FactsOf(*prop).m_DynamicIndex, Me().mId));
}

void CRMultiplayerManager::OnBombInstallProcessStr(const std::string& param) {
    // Only the cop, who is the server, takes the bomb away, and does so on this device.
    if (!IsServerHere() || param != "True") return Dropped("OnBombInstallProcessStr", param, RoutedSender());
    ApplyBombInstall(true);
}

std::optional<int32_t> CRMultiplayerManager::ReadWorldEventId(const char* method, const std::string& param,
                                                                bool (*inRange)(int32_t)) const {
    auto m = crworld::ReadIdAndSender(param, ExpectedSender(RoutedSender(), Me().mId));
    if (!IsServerHere() || !m || !inRange(m->id)) {
        Dropped(method, param, RoutedSender());
        return std::nullopt;
    }
    return m->id;
}

void CRMultiplayerManager::OnValveEnableProcessStr(const std::string& param) {
    if (auto id = ReadWorldEventId("OnValveEnableProcessStr", param, crworld::IsValveId)) ApplyValveEnable(*id);
}
void CRMultiplayerManager::OnValveKnockProcessStr(const std::string& param) {
    if (auto id = ReadWorldEventId("OnValveKnockProcessStr", param, crworld::IsValveId)) ApplyValveKnock(*id);
}
void CRMultiplayerManager::OnLadderEnableProcessStr(const std::string& param) {
    if (auto id = ReadWorldEventId("OnLadderEnableProcessStr", param, crworld::IsLadderId)) ApplyLadderEnable(*id);
}
void CRMultiplayerManager::OnPropBoxOpenProcessStr(const std::string& param) {
    if (auto id = ReadWorldEventId("OnPropBoxOpenProcessStr", param, crworld::IsPropBoxId)) ApplyPropBoxOpen(*id);
}

void CRMultiplayerManager::OnPropCreateProcessStr(const std::string& param) {
    CRWorldEventTarget* w = World();
    const int32_t sender = ExpectedSender(RoutedSender(), Me().mId);
    auto m = crworld::ReadPropCreate(param, sender);
    if (!IsServerHere() || !w || !m || !crworld::IsDroppableType(m->type) ||
        !propCreateBudget_.Take(sender, tv::GameTime().time()))
        return Dropped("OnPropCreateProcessStr", param, RoutedSender());
    if (CRProp* prop = w->CreateAPropObj(m->type, m->pos)) w->ApplyPropCreate(prop);
}

void CRMultiplayerManager::OnPropDestroyRequestStr(const std::string& param) {
    CRWorldEventTarget* w = World();
    auto m = crworld::ReadIdAndSender(param, ExpectedSender(RoutedSender(), Me().mId));
    if (!IsServerHere() || !w || !m) return Dropped("OnPropDestroyRequestStr", param, RoutedSender());
    CRProp* prop = w->FindProp(m->id);
    if (!prop) return;  // somebody else got it first
    const int32_t type = w->FactsOf(*prop).m_Proptype;
    w->ApplyPropDestroy(prop);
    sendMessageToPeersAdapt({std::to_string(m->sender)}, PlayerObjectName(), "PickUpOneProp", std::to_string(type),
                            false);
}
