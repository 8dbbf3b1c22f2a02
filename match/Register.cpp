/*
 * Passes component types to tv::RegisterComponent, one template call per type, and gathers what a
 * prison scene needs behind a single function. RegisterMatchComponents lists this folder's own
 * types. RegisterPrisonSceneComponents goes from the engine's groups to the profile, the front end
 * and match_net, and calls RegisterMatchComponents last. Neither function takes arguments, returns
 * a result or keeps state of its own, so a caller learns nothing from them about success.
 */
#include "match/Register.h"

#include "frontend/Register.h"
#include "match_net/Register.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Animation.h"
#include "platform/core/Camera.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/Ui.h"
#include "profile/Profile.h"

#include "match/CRAudioManager.h"
#include "match/CRExampleSkin.h"
#include "match/CRGame.h"
#include "match/CRGameOverAnimation.h"
#include "match/CRPlayer.h"
#include "match/CRSpwan.h"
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
#include "match/CRProp.h"
#include "match/CRDoor.h"
#include "match/CRValve.h"
#include "match/CRValvePositioner.h"
#include "match/CRLadder.h"
#include "match/CRLadderPlayer.h"
#include "match/CREntranceDoor.h"
#include "match/CRPortal.h"
#include "match/CRCopPortal.h"
#include "match/CREscape.h"
#include "match/CRColliderProcess.h"
#include "match/CRRotation.h"
#include "match/CRBomb.h"
#include "match/CRPropBox.h"
#include "match/CRPropTrigger.h"
#include "match/CRSpwanProp.h"
#include "match/CRTimer.h"
#include "match/CRWorldState.h"
#include "match/CRWeaponPickUp.h"
#include "match/CRGameInfo.h"
#include "match/CRUIEventInteract.h"
#include "match/UICRSceneBtnEvent.h"
#include "match/UICRSceneDirector.h"
#include "platform/core/TypeRegistry.h"

// C++ template arguments are fixed at compile time, so nothing here discovers a type by itself. A
// new component of this folder needs its header among the includes and a line in this list.
// Forgetting the line still compiles, so the build does not reveal the gap.
void RegisterMatchComponents() {
    tv::RegisterComponent<CRGame>();
    tv::RegisterComponent<CRSpwan>();
    tv::RegisterComponent<CRGameOverAnimation>();
    tv::RegisterComponent<CRAudioManager>();
    tv::RegisterComponent<CRPlayer>();
    tv::RegisterComponent<CRExampleSkin>();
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
    // The prison world.
    tv::RegisterComponent<CRProp>();
    tv::RegisterComponent<CRDoor>();
    tv::RegisterComponent<CRValve>();
    tv::RegisterComponent<CRValvePositioner>();
    tv::RegisterComponent<CRLadder>();
    tv::RegisterComponent<CRLadderPlayer>();
    tv::RegisterComponent<CREntranceDoor>();
    tv::RegisterComponent<CRPortal>();
    tv::RegisterComponent<CRCopPortal>();
    tv::RegisterComponent<CREscape>();
    tv::RegisterComponent<CRColliderProcess>();
    tv::RegisterComponent<CRRotation>();
    tv::RegisterComponent<CRBomb>();
    tv::RegisterComponent<CRPropBox>();
    tv::RegisterComponent<CRPropTrigger>();
    tv::RegisterComponent<CRSpwanProp>();
    tv::RegisterComponent<CRTimer>();
    tv::RegisterComponent<CRWorldState>();
    tv::RegisterComponent<CRWeaponPickUp>();
    // The match-state holder and the match HUD.
    tv::RegisterComponent<CRGameInfo>();
    // These two work as a pair: UICRSceneBtnEvent receives a button's click and passes it on to
    // UICRSceneDirector, so the HUD's buttons need both types.
    tv::RegisterComponent<UICRSceneDirector>();
    tv::RegisterComponent<UICRSceneBtnEvent>();
    tv::RegisterComponent<CRUIEventInteract>();
}

// There is no branch, so a caller without a screen or sound registers the UI, audio and render
// types as well. Since the match types come with it, a caller of this function needs no separate
// call to RegisterMatchComponents.
void RegisterPrisonSceneComponents() {
    // Camera is registered directly through the template; the engine's other groups below each
    // come through a function of their own.
    tv::RegisterComponent<tv::Camera>();
    tv::RegisterAnimationComponents();
    tv::RegisterAudioComponents();
    tv::RegisterPhysicsComponents();
    tv::RegisterUiComponents();
    tv::RegisterRenderComponents();
    // From here on the types belong to the game and no longer to the platform.
    RegisterProfileComponents();
    RegisterFrontendComponents();
    RegisterMatchNetComponents();
    RegisterMatchComponents();
}
