#include "match/CRSpwan.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

TV_DEFINE_COMPONENT(CRSpwan)
void CRSpwan::Describe(tv::TypeBuilder<CRSpwan>&) {}

tv::Vector3 CRSpwan::GetSpawnRobberPosition() const {
    int n = tv::GameRandom().RangeInclusive(1, kRobberSpawnCount);
    tv::GameObject* point = tv::Find("SpawnPosition/Position" + std::to_string(n));
    if (!point) {
        tv::LogWarning("no spawn point SpawnPosition/Position" + std::to_string(n));
        return {};
    }
    return point->transform()->position();
}
