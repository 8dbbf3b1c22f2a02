#include "match_net/Register.h"

#include "match_net/CRMultiplayerManager.h"
#include "match_net/CRPlayerInfo.h"
#include "match_net/CRSynEvent.h"
#include "platform/core/TypeRegistry.h"

void RegisterMatchNetComponents() {
    tv::RegisterComponent<CRPlayerInfo>();
    tv::RegisterComponent<CRSynEvent>();
    tv::RegisterComponent<CRMultiplayerManager>();
}
