#include "match/Register.h"

#include "match/CRAudioManager.h"
#include "match/CRExampleSkin.h"
#include "match/CRGame.h"
#include "match/CRGameOverAnimation.h"
#include "match/CRPlayer.h"
#include "match/CRSpwan.h"
#include "match/UICRSceneBtnEvent.h"
#include "match/UICRSceneDirector.h"
#include "match/CRInput.h"
#include "match/CRCrossHair.h"
#include "match/CRJoyStickController.h"
#include "match/CRWeaponScript.h"
#include "match/CRWeaponManager.h"
#include "match/CRWeaponAnimation.h"
#include "match/CRThemeWeaponSelect.h"
#include "match/CRCop.h"
#include "match/CRRobber.h"
#include "match/CRBloodBar.h"
#include "match/CRCharacterSkin.h"
#include "match/CRMillorPlayerWeaponSelect.h"
#include "match/CRMillorPlayerAnimationControl.h"
#include "platform/core/TypeRegistry.h"

void RegisterMatchComponents() {
    tv::RegisterComponent<CRGame>();
    tv::RegisterComponent<CRSpwan>();
    tv::RegisterComponent<CRGameOverAnimation>();
    tv::RegisterComponent<CRAudioManager>();
    tv::RegisterComponent<CRPlayer>();
    tv::RegisterComponent<CRExampleSkin>();
    tv::RegisterComponent<UICRSceneDirector>();
    tv::RegisterComponent<UICRSceneBtnEvent>();
    tv::RegisterComponent<CRInput>();
    tv::RegisterComponent<CRCrossHair>();
    tv::RegisterComponent<CRJoyStickController>();
    tv::RegisterComponent<CRWeaponScript>();
    tv::RegisterComponent<CRWeaponManager>();
    tv::RegisterComponent<CRWeaponAnimation>();
    tv::RegisterComponent<CRThemeWeaponSelect>();
    tv::RegisterComponent<CRCop>();
    tv::RegisterComponent<CRRobber>();
    tv::RegisterComponent<CRBloodBar>();
    tv::RegisterComponent<CRCharacterSkin>();
    tv::RegisterComponent<CRMillorPlayerWeaponSelect>();
    tv::RegisterComponent<CRMillorPlayerAnimationControl>();
}
