#include "match/Register.h"

#include "match/CRAudioManager.h"
#include "match/CRExampleSkin.h"
#include "match/CRGame.h"
#include "match/CRGameOverAnimation.h"
#include "match/CRPlayer.h"
#include "match/CRSpwan.h"
#include "match/UICRSceneBtnEvent.h"
#include "match/UICRSceneDirector.h"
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
}
