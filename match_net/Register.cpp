/*
 * Enters the network view and six match_net components in the type registry, then adds the console
 * commands; a further component needs its own line here to be registered along with them.
 */
#include "match_net/Register.h"

#include "match_net/CRConsole.h"
#include "match_net/CRLobbyButtonEvent.h"
#include "match_net/CRLobbyDataReader.h"
#include "match_net/CRMultiplayerManager.h"
#include "match_net/CRNickNameInputSyn.h"
#include "match_net/CRPlayerInfo.h"
#include "match_net/CRSynEvent.h"
#include "platform/core/TypeRegistry.h"
#include "platform/net/NetworkView.h"

void RegisterMatchNetComponents() {
    tv::RegisterComponent<tv::net::NetworkView>();
    tv::RegisterComponent<CRPlayerInfo>();
    tv::RegisterComponent<CRSynEvent>();
    tv::RegisterComponent<CRMultiplayerManager>();
    tv::RegisterComponent<CRLobbyButtonEvent>();
    tv::RegisterComponent<CRLobbyDataReader>();
    tv::RegisterComponent<CRNickNameInputSyn>();
    RegisterCRConsoleCommands();
}
