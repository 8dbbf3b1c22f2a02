/*
 * Makes the battle's component types known to the engine's type registry through one function. It
 * holds no state and only lists types. The battle benchmark calls it next to the platform, profile
 * and front-end registrations, before it creates a device and loads a scene, and start-up code
 * should keep that order.
 */
#include "battle/Register.h"

#include "battle/AmmoPickup.h"
#include "battle/AssetsUnloadAuto.h"
#include "battle/BattleNavigation.h"
#include "battle/BloodBar.h"
#include "battle/BloodBarSingle.h"
#include "battle/BloodScript.h"
#include "battle/BotMover.h"
#include "battle/BulletEnemy.h"
#include "battle/CameraRotation.h"
#include "battle/ExplosionForce.h"
#include "battle/Explosive.h"
#include "battle/Game.h"
#include "battle/Gun.h"
#include "battle/JoyStickController.h"
#include "battle/MiniMap.h"
#include "battle/NPC.h"
#include "battle/PlayerLogic.h"
#include "battle/PlayerWeapons.h"
#include "battle/PropLogic.h"
#include "battle/PropsRotation.h"
#include "battle/Sliderotate.h"
#include "battle/UnloadResource.h"
#include "battle/WeaponHud.h"
#include "battle/enemyLogic.h"
#include "platform/core/TypeRegistry.h"

// A new battle component needs both its include above and a line here. The type named here is the
// same one that its own .cpp file passes to TV_DEFINE_COMPONENT.
void RegisterBattleComponents() {
    tv::RegisterComponent<Game>();
    tv::RegisterComponent<PlayerLogic>();
    tv::RegisterComponent<JoyStickController>();
    tv::RegisterComponent<Sliderotate>();
    tv::RegisterComponent<Gun>();
    tv::RegisterComponent<CameraRotation>();
    tv::RegisterComponent<PropsRotation>();
    tv::RegisterComponent<UnloadResource>();
    tv::RegisterComponent<AssetsUnloadAuto>();
    tv::RegisterComponent<enemyLogic>();
    tv::RegisterComponent<BulletEnemy>();
    tv::RegisterComponent<BotMover>();
    tv::RegisterComponent<BattleNavigation>();
    tv::RegisterComponent<NPC>();
    tv::RegisterComponent<MiniMap>();
    tv::RegisterComponent<PropLogic>();
    tv::RegisterComponent<AmmoPickup>();
    tv::RegisterComponent<WeaponHud>();
    tv::RegisterComponent<BloodScript>();
    tv::RegisterComponent<BloodBar>();
    tv::RegisterComponent<BloodBarSingle>();
    tv::RegisterComponent<ExplosionForce>();
    tv::RegisterComponent<Explosive>();
    tv::RegisterComponent<PlayerWeapons>();
}
