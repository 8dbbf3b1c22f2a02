/*
 * Turns a click on the lobby button into running bot devices. Fill checks that the local player is
 * the room's master and that the match goes over the relay, works out how many places are still
 * open and hands that number to StartBots, which keeps each new device in mSeats. Update runs
 * apart from this and only shows or hides the button. mSeats is static and per thread, so the bots
 * outlive this component, and its instances on one thread count the same seats.
 */
#include "bots/CRFillWithBots.h"

#include <algorithm>

#include "platform/core/Device.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/net/NetService.h"
#include "match_net/CRMultiplayerManager.h"
#include "platform/ui/Widgets.h"

TV_DEFINE_COMPONENT(CRFillWithBots)
void CRFillWithBots::Describe(tv::TypeBuilder<CRFillWithBots>& t) {
    t.Field("targetPlayers", &CRFillWithBots::targetPlayers)
        .Field("skill", &CRFillWithBots::skill)
        .Method("OnFillWithBots", &CRFillWithBots::OnFillWithBots);
}

// A count of zero or less starts nothing, so Fill may pass its difference on even when the room is
// already over its target.
int CRFillWithBots::StartBots(int count, CRBotSkill skill) {
    auto& client = tv::net::NetClient();
    const tv::net::RoomState* room = client.Room();
    if (!room || count <= 0) return 0;
    for (int i = 0; i < count; ++i) {
        tvbots::BotDeviceOptions o;
        o.room = room->name;
        o.gameVersion = client.GameVersion();
        o.region = client.ConnectedRegion();
        // The list's size before the push is the index, so numbering runs on across calls: with
        // three seats held, the next bot gets index 3.
        o.index = static_cast<int>(mSeats.size());
        o.skill = skill;
        o.assetsDir = tv::Device::Current().options().assetsDir;
        // Local number 2 with three seats held gives 2 * 100 + 3 + 1 = 204; the growing size gives
        // each bot of a batch its own seed.
        o.seed = static_cast<uint64_t>(client.LocalNumber()) * 100 + mSeats.size() + 1;
        mSeats.push_back(std::make_unique<tvbots::BotDevice>(o));
    }
    return count;
}

void CRFillWithBots::Start() {
    if (auto* button = gameObject()->GetComponent<tv::UIButton>())
        button->clickListeners.emplace_back([this] { Fill(); });
}

void CRFillWithBots::OnFillWithBots() {
    Fill();
}

bool CRFillWithBots::OverRelay() {
    const CRMultiplayerManager* mgr = CRMultiplayerManager::mInstance.get();
    // Without a manager the match counts as one over the relay.
    return !mgr || mgr->multiplayerMode == static_cast<int32_t>(CRMultiMode::CloudOnline);
}

int CRFillWithBots::Fill() {
    auto& client = tv::net::NetClient();
    const tv::net::RoomState* room = client.Room();
    if (!room || client.LocalNumber() != client.MasterNumber()) return 0;
    if (!OverRelay()) return 0;
    // The room's maximum caps the target: 8 wanted in a room for 6 gives 6.
    const int target = std::min<int>(targetPlayers > 0 ? targetPlayers : room->maxPlayers, room->maxPlayers);
    // Bots on their way in count already, so a second click does not overfill the room.
    int coming = 0;
    // Bots already in the room are among its players, and failed ones will not arrive, so neither
    // is counted here.
    for (const auto& seat : mSeats)
        if (!seat->inRoom() && !seat->failed()) ++coming;
    // With a target of 6, two players in the room and one bot coming, three are started.
    return StartBots(target - static_cast<int>(room->players.size()) - coming, skill);
}

void CRFillWithBots::Update() {
    auto& client = tv::net::NetClient();
    const tv::net::RoomState* room = client.Room();
    // The creator holds the room's lowest number as long as they stay.
    const bool creator = room && client.LocalNumber() == client.MasterNumber();
    const bool full = room && room->players.size() >= room->maxPlayers;
    ShowButton(creator && !full && OverRelay());
}

void CRFillWithBots::ShowButton(bool show) {
    // shown_ starts true, so the first hide goes through, and later frames touch the widgets only
    // on a change.
    if (show == shown_) return;
    shown_ = show;
    if (auto* button = gameObject()->GetComponent<tv::UIButton>()) button->SetIsEnabled(show);
    for (auto* w : gameObject()->GetComponentsInChildren<tv::UIWidget>(true)) w->SetEnabled(show);
}
