/*
 * Finds the PlayerLogic on a character object and either copies its battle values out or sends it
 * to a spawn point, treating a null object like one without a soldier.
 */
#include "team_net/LocalSoldier.h"

#include "battle/PlayerLogic.h"
#include "platform/core/GameObject.h"

namespace {
PlayerLogic* SoldierOf(const tv::GameObject* character) {
    return character ? character->GetComponent<PlayerLogic>() : nullptr;
}
}  // namespace

bool ReadLocalSoldier(const tv::GameObject* character, LocalSoldierState& out) {
    PlayerLogic* soldier = SoldierOf(character);
    // Nothing has been written yet, so out keeps the caller's values.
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
    if (PlayerLogic* soldier = SoldierOf(character)) soldier->RandomPosition();
}
