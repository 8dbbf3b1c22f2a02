/*
 * Turns the local player's trigger entries and exits into readiness flags, announcements and
 * prompts. One class serves three colliders, and the object's name chooses the branch. The posts
 * react to robbers only, while the bomb region reacts to both roles. A respawn clears the flag of
 * each post through the event followed from Awake until OnDisable.
 */
#include "match/CRColliderProcess.h"

#include <string_view>

#include "frontend/UIMenuDirector.h"
#include "match/CRPlayer.h"
#include "match/CRSession.h"
#include "match/CRWorldState.h"
#include "match_net/CRPlayerInfo.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

TV_DEFINE_COMPONENT(CRColliderProcess)
void CRColliderProcess::Describe(tv::TypeBuilder<CRColliderProcess>& t) {
    t.Method("OnRespawn", &CRColliderProcess::OnRespawn);
}

namespace {
using Color = UtilityClass::ColorType;

// The local player, tagged "Player".
CRPlayer* LocalPlayer(tv::Collider* other) {
    // Other colliders give null, and both trigger handlers then do nothing.
    if (!other || !other->gameObject()->CompareTag("Player")) return nullptr;
    return other->gameObject()->GetComponent<CRPlayer>();
}
}  // namespace

void CRColliderProcess::Awake() {
    FollowEvents(true);
}
void CRColliderProcess::OnDisable() {
    FollowEvents(false);
}
// Called with true and false under the same name check, so a post that subscribed also
// unsubscribes.
void CRColliderProcess::FollowEvents(bool on) {
    // Only the posts hold flags, each its own.
    if (name() != "CaptainBoxCollider" && name() != "PilotBoxCollider") return;
    UIMenuDirector::OnRespawn.Follow(on, this, &CRColliderProcess::OnRespawn);
}

void CRColliderProcess::OnRespawn() {
    // Each post clears its own flag, on the local player as well as in the player's record; either
    // may be absent.
    const bool captain = name() == "CaptainBoxCollider";
    if (CRPlayer* p = CRPlayer::mInstance.get()) (captain ? p->m_CaptainReady : p->m_PilotReady) = false;
    if (CRPlayerInfo* info = crsession::MyInfo()) (captain ? info->mCaptainReady : info->mPilotReady) = false;
}

void CRColliderProcess::OnTriggerEnter(tv::Collider* other) {
    CRPlayer* p = LocalPlayer(other);
    if (!p) return;
    const std::string_view me = name();
    const bool robber = p->m_Playertype == CRPlayerType::PlayerRobber;
    if (me == "CaptainBoxCollider" && robber) {
        p->m_CaptainReady = true;
        // Stays quiet when a remote captain is already ready, so a second robber on the post isn't
        // announced. The wording depends on whether the pilot's post is taken.
        if (!crsession::RemoteCaptainReady())
            crsession::Broadcast(crsession::RemotePilotReady() ? "Captain is ready! All is ready!"
                                                               : "Captain is ready, wait for pilot!",
                                 Color::Green);
    } else if (me == "PilotBoxCollider" && robber) {
        p->m_PilotReady = true;
        if (!crsession::RemotePilotReady())
            crsession::Broadcast(crsession::RemoteCaptainReady() ? "Pilot is ready! All is ready!"
                                                                 : "Pilot is ready, wait for captain!",
                                 Color::Green);
    } else if (me == "BombBoxCollider") {
        // Set for cops and robbers alike; only the prompt differs.
        p->m_BombRegion = true;
        if (!robber) {
            if (CRWorldState::IsBombInstalled())
                crsession::Local("You enter into command center, you can uninstall the bomb now!", Color::Red);
            else
                crsession::Local("You enter into command center!", Color::Green);
        } else if (p->m_STProps[static_cast<int>(CRPropType::PropBomb)].PropNum > 0) {
            crsession::Local("You enter into command center, you can install bomb now!", Color::Red);
        } else {
            crsession::Local("You enter into command center, you need a bomb!", Color::Green);
        }
    }
}

void CRColliderProcess::OnTriggerExit(tv::Collider* other) {
    CRPlayer* p = LocalPlayer(other);
    if (!p) return;
    const std::string_view me = name();
    const bool robber = p->m_Playertype == CRPlayerType::PlayerRobber;
    if (me == "CaptainBoxCollider" && robber) {
        // As on entry, nothing is announced while a remote captain is ready, but the local flag is
        // cleared either way.
        if (!crsession::RemoteCaptainReady()) crsession::Broadcast("Captain   isn't  ready!", Color::Green);
        p->m_CaptainReady = false;
    } else if (me == "PilotBoxCollider" && robber) {
        if (!crsession::RemotePilotReady()) crsession::Broadcast("Pilot isn't ready!", Color::Green);
        p->m_PilotReady = false;
    } else if (me == "BombBoxCollider") {
        // Cleared without a role check, matching the entry.
        p->m_BombRegion = false;
    }
}
