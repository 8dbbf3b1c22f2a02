#include "team_net/LocalSoldier.h"

#include "battle/PlayerLogic.h"
#include <cmath>

#include "platform/core/GameObject.h"

namespace {
PlayerLogic* SoldierOf(const tv::GameObject* character) {
    return character ? character->GetComponent<PlayerLogic>() : nullptr;
}
}  // namespace

bool ReadLocalSoldier(const tv::GameObject* character, LocalSoldierState& out) {
    PlayerLogic* soldier = SoldierOf(character);
    if (!soldier) return false;
    out.blood = soldier->blood;
    out.weaponType = static_cast<int32_t>(soldier->mWeaponType);
    out.status = static_cast<int32_t>(soldier->mStatus);
    out.killedNum = soldier->killedNum;
    out.deadNum = soldier->deadNum;
    out.firePointPos = soldier->mFirePointPos;
    return true;
}

void MoveLocalSoldierToTeamSpawn(tv::GameObject* character) {
    PlayerLogic* soldier = SoldierOf(character);
    if (!soldier) return;
    soldier->RandomPosition();
    // Both sides start at a wall: face the yard's middle rather than the bricks.
    tv::Transform* t = soldier->transform();
    tv::Vector3 at = t->position();
    if (at.x * at.x + at.z * at.z > 1) t->SetEulerAngles({0, std::atan2(-at.x, -at.z) * 57.29578f, 0});
}
