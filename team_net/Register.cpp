/*
 * Makes the eleven component types of the team battle known to the platform's type registry in one
 * call, covering the session manager, the avatars, the room browser and the lobby and menu fields.
 * A component class added to this group needs both its include and its own line in the function to
 * be registered with the rest.
 */
#include "team_net/Register.h"

#include "platform/core/TypeRegistry.h"
#include "team_net/LobbyButtonEvent.h"
#include "team_net/LobbyDataReader.h"
#include "team_net/NetPlayerController.h"
#include "team_net/NetWeaponHolder.h"
#include "team_net/NickNameInputSyn.h"
#include "team_net/NickNameInputSynInMenu.h"
#include "team_net/RoomNameInputSynInMenu.h"
#include "team_net/ServerSelectCheckBox.h"
#include "team_net/ZarnConnectMenu.h"
#include "team_net/ZarnMultiplayerManager.h"
#include "team_net/ZarnRoomInfo.h"

void RegisterTeamNetComponents() {
    tv::RegisterComponent<ZarnMultiplayerManager>();
    tv::RegisterComponent<NetPlayerController>();
    tv::RegisterComponent<NetWeaponHolder>();
    tv::RegisterComponent<ZarnConnectMenu>();
    tv::RegisterComponent<ZarnRoomInfo>();
    tv::RegisterComponent<ServerSelectCheckBox>();
    tv::RegisterComponent<LobbyButtonEvent>();
    tv::RegisterComponent<LobbyDataReader>();
    tv::RegisterComponent<NickNameInputSyn>();
    tv::RegisterComponent<NickNameInputSynInMenu>();
    tv::RegisterComponent<RoomNameInputSynInMenu>();
}
