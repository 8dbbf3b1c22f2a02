/*
 * Makes the menu scenes' components known to the type registry. It only names the types: what a
 * scene can set or call on them comes from each type's own Describe, as in NetPingShow or
 * SNSReward.
 */
#include "frontend/RegisterMenus.h"

#include "frontend/ButtonScaleFix.h"
#include "frontend/InputValueMirror.h"
#include "frontend/LoadingToMainMenu.h"
#include "frontend/MainMenuDirector.h"
#include "frontend/MapSelectButtonEvent.h"
#include "frontend/MenuRandomSoundEffect.h"
#include "frontend/MenuRoomItem.h"
#include "frontend/MenuSceneButton.h"
#include "frontend/MultiplayerSelectDirector.h"
#include "frontend/NetPingShow.h"
#include "frontend/RandomTipsShow.h"
#include "frontend/RatingPopButtonEvent.h"
#include "frontend/RecommendPopButtonEvent.h"
#include "frontend/SNSReward.h"
#include "frontend/SensitivitySliderInit.h"
#include "frontend/UIListClip.h"
#include "frontend/UIMoreGameBtnEvent.h"
#include "frontend/UIMoreGameDirector.h"
#include "frontend/UIWWTeamChangeLabel.h"
#include "platform/core/TypeRegistry.h"

// The calls run from the main menu and its pop-ups, through loading and more games, to the
// selection screens. A new type needs its header above as well as a line here.
void RegisterMenuComponents() {
    tv::RegisterComponent<MainMenuDirector>();
    tv::RegisterComponent<RatingPopButtonEvent>();
    tv::RegisterComponent<RecommendPopButtonEvent>();
    tv::RegisterComponent<SNSReward>();
    tv::RegisterComponent<MenuRandomSoundEffect>();
    // Its Describe is empty, so it is registered for its Start alone, with no field to set.
    tv::RegisterComponent<RandomTipsShow>();
    tv::RegisterComponent<SensitivitySliderInit>();
    tv::RegisterComponent<ButtonScaleFix>();
    tv::RegisterComponent<LoadingToMainMenu>();
    tv::RegisterComponent<UIMoreGameDirector>();
    tv::RegisterComponent<UIMoreGameBtnEvent>();
    tv::RegisterComponent<MenuSceneButton>();
    tv::RegisterComponent<MultiplayerSelectDirector>();
    tv::RegisterComponent<MapSelectButtonEvent>();
    tv::RegisterComponent<NetPingShow>();
    tv::RegisterComponent<UIWWTeamChangeLabel>();
    tv::RegisterComponent<UIListClip>();
    tv::RegisterComponent<InputValueMirror>();
    tv::RegisterComponent<MenuRoomItem>();
}
