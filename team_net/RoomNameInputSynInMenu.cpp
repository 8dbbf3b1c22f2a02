/*
 * Polls the room name label each frame, stores a changed name in the profile and then writes the
 * profile's name back over whatever was typed. An empty text is never stored.
 */
#include "team_net/RoomNameInputSynInMenu.h"

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"
#include "profile/UserData.h"
#include "profile/WordFilter.h"
#include "team_net/NameField.h"
#include "team_net/PeerText.h"

TV_DEFINE_COMPONENT(RoomNameInputSynInMenu)
void RoomNameInputSynInMenu::Describe(tv::TypeBuilder<RoomNameInputSynInMenu>& t) {
    t.Field("myLabel", &RoomNameInputSynInMenu::myLabel);
}

void RoomNameInputSynInMenu::Start() {
    if (!myLabel) myLabel = gameObject()->GetComponent<tv::UILabel>();
    WriteNameField(myLabel.get(), UserDataController::GetMyRoomName());
}

void RoomNameInputSynInMenu::Update() {
    if (!myLabel) return;
    std::string name = WithoutUnderscores(ReadNameField(myLabel.get()));
    if (!name.empty() && name != UserDataController::GetMyRoomName()) {
        WordFilter* filter = WordFilter::mInstance.get();
        // Underscores are removed a second time because the filter's replacement text may bring in
        // new ones. Without a filter the second pass changes nothing.
        UserDataController::SetMyRoomName(WithoutUnderscores(filter ? filter->FilterString(name) : name));
    }
    WriteNameField(myLabel.get(), UserDataController::GetMyRoomName());
}
