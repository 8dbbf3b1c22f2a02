#include "team_net/LocalSoldier.h"

#include "platform/core/GameObject.h"

// Until the battle's soldier is on the character, there is nothing to read or move.
bool ReadLocalSoldier(const tv::GameObject* /*character*/, LocalSoldierState& /*out*/) {
    return false;
}

void MoveLocalSoldierToTeamSpawn(tv::GameObject* /*character*/) {}
