#pragma once
// What the team session manager and the lobby read from, and do to, the local soldier on
// "ExampleCharacter". Kept in one place so the battle's soldier stays unaware of the team battle.
#include <cstdint>

#include "platform/core/Math.h"

namespace tv {
class GameObject;
}

struct LocalSoldierState {
    int32_t blood = 0;
    int32_t weaponType = 1;
    int32_t status = 1;
    int32_t killedNum = 0;
    int32_t deadNum = 0;
    tv::Vector3 firePointPos;
};

// False when the object carries no soldier.
bool ReadLocalSoldier(const tv::GameObject* character, LocalSoldierState& out);
// A random spawn point of the soldier's team; nothing without a soldier.
void MoveLocalSoldierToTeamSpawn(tv::GameObject* character);
