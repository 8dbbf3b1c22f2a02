/*
 * Finds robber spawn points by name and number, for a bare position or to place a body. Each call
 * draws anew, so asking for the position and then calling PlaceRobber can give two different
 * points.
 */
#include "match/CRSpwan.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

TV_DEFINE_COMPONENT(CRSpwan)
void CRSpwan::Describe(tv::TypeBuilder<CRSpwan>&) {}

namespace {
tv::GameObject* DrawPoint() {
    int n = tv::GameRandom().RangeInclusive(1, CRSpwan::kRobberSpawnCount);
    tv::GameObject* point = tv::Find("SpawnPosition/Position" + std::to_string(n));
    if (!point) tv::LogWarning("no spawn point SpawnPosition/Position" + std::to_string(n));
    return point;
}
}  // namespace

tv::Vector3 CRSpwan::GetSpawnRobberPosition() const {
    tv::GameObject* point = DrawPoint();
    return point ? point->transform()->position() : tv::Vector3{};
}

void CRSpwan::PlaceRobber(tv::Transform& body) const {
    tv::GameObject* point = DrawPoint();
    if (!point) {
        body.SetPosition({});
        return;
    }
    // Only the heading: the view's pitch lives on the player's look object.
    body.SetPosition(point->transform()->position());
    // A world heading goes in as a local angle, so the two agree while the body's parents are
    // unrotated.
    body.SetLocalEulerAngles({0, point->transform()->eulerAngles().y, 0});
}
