/*
 * Gathers the start-up calls of the subsystems in one place, each behind its own TOLVAR_HAS_
 * macro, so the same source builds with whatever set is linked in. It works in two stages: type
 * and command registration, which needs no device, and then the services created on one particular
 * device. The client's main runs the first before it builds the device and the second before it
 * loads a scene.
 */
#include "apps/tolvar/Registration.h"

#include "platform/core/Animation.h"
#include "platform/core/Camera.h"
#include "platform/core/Device.h"
#include "platform/core/TypeRegistry.h"

#ifdef TOLVAR_HAS_AUDIO
#include "platform/audio/AudioSource.h"
#endif
#ifdef TOLVAR_HAS_PHYSICS
#include "platform/physics/Collider.h"
#endif
#ifdef TOLVAR_HAS_UI
#include "platform/ui/Ui.h"
#endif
#ifdef TOLVAR_HAS_PICKING
#include "platform/physics/picking/ColliderPicking.h"
#endif
#ifdef TOLVAR_HAS_NET
#include "platform/net/NetService.h"
#include "platform/net/NetworkView.h"
#endif
#ifdef TOLVAR_HAS_RENDER
#include "platform/render/RenderComponents.h"
#endif
#ifdef TOLVAR_HAS_PROFILE
#include "profile/Profile.h"
#endif
#ifdef TOLVAR_HAS_FRONTEND
#include "frontend/Register.h"
#endif
#ifdef TOLVAR_HAS_MATCH
#include "match/Register.h"
#endif
#ifdef TOLVAR_HAS_MATCH_NET
#include "match_net/Register.h"
#endif
#ifdef TOLVAR_HAS_ADS
#include "ads/Register.h"
#endif
#ifdef TOLVAR_HAS_BATTLE
#include "battle/Register.h"
#endif
#ifdef TOLVAR_HAS_BOTS
#include "bots/BotLobbyWiring.h"
#include "bots/BotMatch.h"
#endif
#ifdef TOLVAR_HAS_TEAM_NET
#include "team_net/Register.h"
#endif
#ifdef TOLVAR_HAS_MENUS
#include "frontend/RegisterMenus.h"
#endif

namespace tolvar {

void RegisterEverything() {
    // Camera and animation belong to the platform core, so they have no guard and are there in
    // every build.
    tv::RegisterComponent<tv::Camera>();
    tv::RegisterAnimationComponents();
#ifdef TOLVAR_HAS_AUDIO
    tv::RegisterAudioComponents();
#endif
#ifdef TOLVAR_HAS_PHYSICS
    tv::RegisterPhysicsComponents();
#endif
#ifdef TOLVAR_HAS_UI
    tv::RegisterUiComponents();
    tv::RegisterUiConsoleCommands();
#endif
#ifdef TOLVAR_HAS_NET
    tv::RegisterComponent<tv::net::NetworkView>();
    tv::net::RegisterConsoleCommands();
#endif
#ifdef TOLVAR_HAS_RENDER
    // RunWindowed makes this same call again, so it has to stand being repeated in one process.
    tv::RegisterRenderComponents();
#endif
#ifdef TOLVAR_HAS_PROFILE
    RegisterProfileComponents();
#endif
#ifdef TOLVAR_HAS_FRONTEND
    RegisterFrontendComponents();
#endif
#ifdef TOLVAR_HAS_MATCH
    RegisterMatchComponents();
#endif
#ifdef TOLVAR_HAS_MATCH_NET
    RegisterMatchNetComponents();
#endif
#ifdef TOLVAR_HAS_ADS
    RegisterAdsComponents();
#endif
#ifdef TOLVAR_HAS_BATTLE
    RegisterBattleComponents();
#endif
#ifdef TOLVAR_HAS_BOTS
    tvbots::RegisterBotComponents();
#endif
#ifdef TOLVAR_HAS_TEAM_NET
    RegisterTeamNetComponents();
#endif
#ifdef TOLVAR_HAS_MENUS
    // Guarded apart from the frontend above: a build can have the one without the other.
    RegisterMenuComponents();
#endif
}

void SetUpDevice(tv::Device& device) {
#ifdef TOLVAR_HAS_PICKING
    // The returned service is not used; asking for it is what sets it up on this device, before
    // the first scene is loaded.
    device.Service<tv::ColliderPicking>();
#else
    (void)device;
#endif
#ifdef TOLVAR_HAS_BOTS
    // As with picking, the call is made for its effect alone.
    device.Service<tvbots::BotLobbyWiring>();
#endif
}

}  // namespace tolvar
