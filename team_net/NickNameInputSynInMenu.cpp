/*
 * Polls the menu's name label each frame and compares the cleaned text with the profile. Only a
 * difference reaches the word filter and the store; without a filter the name is stored as typed.
 */
#include "team_net/NickNameInputSynInMenu.h"

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"
#include "profile/UserData.h"
#include "profile/WordFilter.h"
#include "team_net/NameField.h"
#include "team_net/PeerText.h"

TV_DEFINE_COMPONENT(NickNameInputSynInMenu)
void NickNameInputSynInMenu::Describe(tv::TypeBuilder<NickNameInputSynInMenu>& t) {
    t.Field("myLabel", &NickNameInputSynInMenu::myLabel);
}

void NickNameInputSynInMenu::Start() {
    if (!myLabel) myLabel = gameObject()->GetComponent<tv::UILabel>();
    WriteNameField(myLabel.get(), UserDataController::GetMyNickName());
}

void NickNameInputSynInMenu::Update() {
    if (!myLabel) return;
    std::string name = WithoutUnderscores(ReadNameField(myLabel.get()));
    if (name != UserDataController::GetMyNickName()) {
        WordFilter* filter = WordFilter::mInstance.get();
        UserDataController::SetMyNickName(filter ? filter->FilterString(name) : name);
        // Read back because the filter may have altered the name, and the label must show the
        // stored one.
        name = UserDataController::GetMyNickName();
    }
    WriteNameField(myLabel.get(), name);
}
