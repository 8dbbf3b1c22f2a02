/*
 * Sends a player who touches a portal to a random point at its destination. OnTriggerEnter passes
 * the portal object's name and a route table to crportal::Enter, which finds the matching route,
 * draws a numbered point and calls Teleport. Teleport moves the player and clears the captain and
 * pilot flags; CRPlayer::GotoPortalHouse uses it as well.
 */
#include "match/CRPortal.h"

#include <string>

#include "match/CRPlayer.h"
#include "match/CRSession.h"
#include "match_net/CRPlayerInfo.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/physics/Collider.h"

TV_DEFINE_COMPONENT(CRPortal)
void CRPortal::Describe(tv::TypeBuilder<CRPortal>&) {}

namespace crportal {
namespace {
bool RandomPoint(const char* prefix, int count, tv::Vector3& out) {
    // Points are numbered from 1, so a count of 6 needs objects ending in 1 to 6.
    const std::string path = prefix + std::to_string(tv::GameRandom().RangeInclusive(1, count));
    tv::GameObject* go = tv::Find(path);
    if (!go) {
        tv::LogWarning("no portal point " + path);
        return false;
    }
    out = go->transform()->position();
    return true;
}
}  // namespace

tv::Vector3 Draw(const char* prefix, int count) {
    // If the drawn point is missing, the caller gets the default vector; Enter uses RandomPoint
    // directly so that it can stay put instead.
    tv::Vector3 p;
    RandomPoint(prefix, count, p);
    return p;
}

void Enter(tv::Collider* other, std::string_view portal, std::initializer_list<Route> routes) {
    if (!other || !other->gameObject()->CompareTag("Player")) return;
    for (const Route& r : routes) {
        if (portal != r.portal) continue;
        tv::Vector3 to;
        if (RandomPoint(r.prefix, r.count, to)) Teleport(other->gameObject(), to);
        // The first route with this name settles it, even when its point was missing and nobody
        // moved.
        return;
    }
}

void Teleport(tv::GameObject* player, tv::Vector3 to) {
    player->transform()->SetPosition(to);
    // The post's own leave comes with the next physics step; the flags must not ride along.
    if (CRPlayer* p = player->GetComponent<CRPlayer>()) {
        // WirteToPlayerInfo copies these flags into the record every frame, so clearing the record
        // alone would not last.
        p->m_CaptainReady = false;
        p->m_PilotReady = false;
    }
    if (CRPlayerInfo* info = crsession::MyInfo()) {
        info->mCaptainReady = false;
        info->mPilotReady = false;
    }
}
}  // namespace crportal

namespace {
// The spelling is part of the scene path and must match the object names there.
constexpr const char* kToHall = "SpawnPosition/PotalPosition/ToHallPosition/ToHallPosition";
constexpr const char* kToBoat = "SpawnPosition/PotalPosition/ToBoatPosition/ToBoatPosition";
}  // namespace

void CRPortal::OnTriggerEnter(tv::Collider* other) {
    crportal::Enter(other, gameObject()->name(),
                    {{"BoatToHallPortal", kToHall, 6},
                     {"MazeToBoatPortalOne", kToBoat, 4},
                     {"MazeToBoatPortalTwo", kToBoat, 4}});
}
tv::Vector3 CRPortal::GetToHallPosition() const {
    return crportal::Draw(kToHall, 6);
}
tv::Vector3 CRPortal::GetToBoatPosition() const {
    return crportal::Draw(kToBoat, 4);
}
