/*
 * Turns a click on a lobby button into a change of the local player's record in the session
 * manager. OnClick notes whether the player is already waiting and then branches on mButtonName.
 * The plain side buttons go through pick, which records the side and marks the player ready; the
 * WW ones go through change, which weighs the team sizes, switches at once and moves the soldier.
 * Without a manager, or while the component is disabled, a click does nothing.
 */
#include "team_net/LobbyButtonEvent.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/ui/Widgets.h"
#include "team_net/LocalSoldier.h"
#include "team_net/ZarnMultiplayerManager.h"

template <>
struct tv::EnumNames<LobbyButtonEvent::ButtonName> {
    // The order follows the values of ButtonName from 0 to 7, so a new button needs its name at
    // the matching index.
    static constexpr std::array<const char*, 8> names = {
        "Nil",           "CopSelectButton",   "RobberSelectButton", "StartButton",
        "RefreshButton", "WWStartButton",     "WWCopSelectButton",  "WWRobberSelectButton"};
};

TV_DEFINE_COMPONENT(LobbyButtonEvent)
void LobbyButtonEvent::Describe(tv::TypeBuilder<LobbyButtonEvent>& t) {
    t.Field("mButtonName", &LobbyButtonEvent::mButtonName)
        .Field("mTeamChangeTipsLabel", &LobbyButtonEvent::mTeamChangeTipsLabel)
        .Method("OnClick", &LobbyButtonEvent::OnClick);
}

namespace {
constexpr int32_t kCop = static_cast<int32_t>(TeamType::Cop);
constexpr int32_t kRobber = static_cast<int32_t>(TeamType::Robber);
constexpr int32_t Status(ConnectStatus s) {
    return static_cast<int32_t>(s);
}
}  // namespace

void LobbyButtonEvent::OnClick() {
    ZarnMultiplayerManager* mgr = ZarnMultiplayerManager::mInstance.get();
    if (!enabled() || !mgr) return;
    PlayerInfo& me = mgr->myPlayerInfo;
    const bool waiting = me.mConnnectStatus == Status(ConnectStatus::WaitForOtherPlayers);
    auto pick = [&](int32_t team) {
        // A waiting player has to cancel with StartButton before picking again.
        if (waiting) return;
        me.mTeam = team;
        me.mConnnectStatus = Status(ConnectStatus::Ready);
    };
    auto change = [&](int32_t team, int32_t surplus, const char* refusal) {
        if (me.mTeam == team) return;
        // The surplus is the wanted side's lead: 4 cops against 3 robbers refuse a new cop, while
        // 3 against 3 allow one. Asking for the side already held returns earlier and shows no
        // refusal.
        if (surplus > 0) {
            if (mTeamChangeTipsLabel) mTeamChangeTipsLabel->SetText(refusal);
            return;
        }
        // Set first, so that the move and SynTeamNumber run with the new side in the record.
        me.mTeam = team;
        MoveLocalSoldierToTeamSpawn(mgr->myPlayerLogic.get());
        mgr->SynTeamNumber();
    };
    switch (mButtonName) {
        case ButtonName::CopSelectButton: return pick(kCop);
        case ButtonName::RobberSelectButton: return pick(kRobber);
        case ButtonName::StartButton:
            // Toggles between Ready and WaitForOtherPlayers. From ConnectedToServer a side is
            // drawn at random before waiting; in other states the click is ignored.
            if (me.mConnnectStatus == Status(ConnectStatus::Ready)) {
                me.mConnnectStatus = Status(ConnectStatus::WaitForOtherPlayers);
            } else if (waiting) {
                me.mConnnectStatus = Status(ConnectStatus::Ready);
            } else if (me.mConnnectStatus == Status(ConnectStatus::ConnectedToServer)) {
                me.mTeam = tv::GameRandom().RangeInclusive(kCop, kRobber);
                me.mConnnectStatus = Status(ConnectStatus::WaitForOtherPlayers);
            }
            return;
        case ButtonName::RefreshButton: return mgr->Refresh();
        case ButtonName::WWStartButton: me.mConnnectStatus = Status(ConnectStatus::WaitForOtherPlayers); return;
        case ButtonName::WWCopSelectButton:
            return change(kCop, mgr->mCopTeamPlayers - mgr->mRobberTeamPlayers, "Change team error: too many cops!");
        case ButtonName::WWRobberSelectButton:
            return change(kRobber, mgr->mRobberTeamPlayers - mgr->mCopTeamPlayers,
                          "Change team error: too many robbers!");
        case ButtonName::Nil: return;
    }
}
