/*
 * Reports the round's result when a robber's player enters the trigger; colliders without a
 * CRPlayer are ignored.
 */
#include "match/CREscape.h"

#include "match/CRGame.h"
#include "match/CRPlayer.h"
#include "match/CRSession.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

TV_DEFINE_COMPONENT(CREscape)
void CREscape::Describe(tv::TypeBuilder<CREscape>&) {}

void CREscape::OnTriggerEnter(tv::Collider* other) {
    CRPlayer* player = other ? other->gameObject()->GetComponent<CRPlayer>() : nullptr;
    if (!player || player->m_Playertype != CRPlayerType::PlayerRobber) return;
    CRGame* game = CRGame::mInstance.get();
    // Entries before or after the running match, or without a game object, decide nothing.
    if (!game || game->m_Gamestate != CRGameState::InGame) return;
    crsession::DecideResult(0, -1);
}
