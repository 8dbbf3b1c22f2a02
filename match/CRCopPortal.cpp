/*
 * Passes a trigger entry to the shared portal code with a table that pairs each portal name with a
 * destination path and a count. The getters draw from the same destinations without a trigger.
 */
#include "match/CRCopPortal.h"

#include "match/CRPortal.h"
#include "platform/core/Fields.h"

TV_DEFINE_COMPONENT(CRCopPortal)
void CRCopPortal::Describe(tv::TypeBuilder<CRCopPortal>&) {}

namespace {
constexpr const char* kCopHall = "SpawnPosition/CopPortalPosition/CopHallPosition/CopHallPosition";
constexpr const char* kCopMaze = "SpawnPosition/CopPortalPosition/CopMazePosition/CopMazePosition";
constexpr const char* kCopBoat = "SpawnPosition/CopPortalPosition/CopBoatPosition/CopBoatPosition";
}  // namespace

void CRCopPortal::OnTriggerEnter(tv::Collider* other) {
    crportal::Enter(other, gameObject()->name(),
                    {{"CopToHallPortal", kCopHall, 4}, {"CopToMazePortal", kCopMaze, 4}, {"CopToBoatPortal", kCopBoat, 4}});
}
// Path and count repeat the trigger's table; change both together or the two will draw
// differently.
tv::Vector3 CRCopPortal::GetCopToHallPosition() const {
    return crportal::Draw(kCopHall, 4);
}
tv::Vector3 CRCopPortal::GetCopToMazePosition() const {
    return crportal::Draw(kCopMaze, 4);
}
tv::Vector3 CRCopPortal::GetCopToBoatPosition() const {
    return crportal::Draw(kCopBoat, 4);
}
