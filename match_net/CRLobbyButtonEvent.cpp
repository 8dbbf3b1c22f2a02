/*
 * Turns a press on a lobby button into changes of the local player's team and connection status,
 * with mButtonName choosing the action. OnClick writes straight into the record behind the session
 * manager's myPlayerInfo, so the manager reacts to the new status in its own frame update and not
 * during the click. The two start buttons also raise the start event on the menu director, and the
 * refresh button hands its work to the manager.
 */
#include "match_net/CRLobbyButtonEvent.h"

#include "frontend/UIMenuDirector.h"
#include "match_net/CRMultiplayerManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

template <>
struct tv::EnumNames<CRLobbyButtonEvent::ButtonName> {
    static constexpr std::array<const char*, 8> names = {
        "Nil",           "CopSelectButton", "RobberSelectButton",  "StartButton",
        "RefreshButton", "WWStartButton",   "WWCopSelectButton",   "WWRobberSelectButton"};
};

TV_DEFINE_COMPONENT(CRLobbyButtonEvent)
void CRLobbyButtonEvent::Describe(tv::TypeBuilder<CRLobbyButtonEvent>& t) {
    t.Field("mButtonName", &CRLobbyButtonEvent::mButtonName).Method("OnClick", &CRLobbyButtonEvent::OnClick);
}

namespace {
constexpr auto kReady = static_cast<int32_t>(CRConnectStatus::Ready);
constexpr auto kWaiting = static_cast<int32_t>(CRConnectStatus::WaitForOtherPlayers);

void RaiseStart() {
    // The lobby's banner advert belongs here once the advert service exists.
    if (UIMenuDirector* director = UIMenuDirector::mInstance.get()) director->GenCRStartEvent();
}
}  // namespace

void CRLobbyButtonEvent::OnClick() {
    CRMultiplayerManager* mgr = CRMultiplayerManager::mInstance.get();
    if (!enabled() || !mgr || !mgr->myPlayerInfo) return;
    CRPlayerInfo& me = *mgr->myPlayerInfo;
    // A side press is ignored while the status reads waiting, so the team stays put once start was
    // pressed; a cancel back to Ready has to come first.
    auto pickSide = [&me](CRTeamType team) {
        if (me.mConnnectStatus == kWaiting) return;
        me.mTeam = static_cast<int32_t>(team);
        me.mConnnectStatus = kReady;
    };
    switch (mButtonName) {
        case ButtonName::CopSelectButton:
            pickSide(CRTeamType::Cop);
            break;
        case ButtonName::RobberSelectButton:
            pickSide(CRTeamType::Robber);
            break;
        case ButtonName::StartButton:
            // Start and cancel toggle here alone; in the match (InGame) a press changes nothing.
            if (me.mConnnectStatus == static_cast<int32_t>(CRConnectStatus::ConnectedToServer)) {
                // Starting without a chosen side draws one at random. RangeInclusive takes both
                // ends, so either side can come up.
                me.mTeam = tv::GameRandom().RangeInclusive(static_cast<int>(CRTeamType::Cop),
                                                           static_cast<int>(CRTeamType::Robber));
                me.mConnnectStatus = kWaiting;
            } else if (me.mConnnectStatus == kReady) {
                me.mConnnectStatus = kWaiting;
            } else if (me.mConnnectStatus == kWaiting) {
                me.mConnnectStatus = kReady;
            }
            RaiseStart();
            break;
        case ButtonName::RefreshButton:
            mgr->Refresh();
            break;
        case ButtonName::WWStartButton:
            // This is no toggle like StartButton: a second press leaves the status at waiting, and
            // the team stays as the record has it.
            me.mConnnectStatus = kWaiting;
            RaiseStart();
            break;
        case ButtonName::WWCopSelectButton:
            me.mTeam = static_cast<int32_t>(CRTeamType::Cop);
            break;
        case ButtonName::WWRobberSelectButton:
            me.mTeam = static_cast<int32_t>(CRTeamType::Robber);
            break;
        case ButtonName::Nil:
            break;
    }
}
