/*
 * Polls the label each frame instead of waiting for an edit event. The cleaned text is written
 * back first and then compared with the profile's nickname, so an unchanged name stops there. A
 * new one goes through the multiplayer manager when there is one, otherwise straight to the
 * profile.
 */
#include "team_net/NickNameInputSyn.h"

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"
#include "profile/UserData.h"
#include "team_net/NameField.h"
#include "team_net/PeerText.h"
#include "team_net/ZarnMultiplayerManager.h"

TV_DEFINE_COMPONENT(NickNameInputSyn)
void NickNameInputSyn::Describe(tv::TypeBuilder<NickNameInputSyn>& t) {
    t.Field("myLabel", &NickNameInputSyn::myLabel);
}

void NickNameInputSyn::Start() {
    if (!myLabel) myLabel = gameObject()->GetComponent<tv::UILabel>();
    WriteNameField(myLabel.get(), ZarnMultiplayerManager::GetMyNickName());
}

void NickNameInputSyn::Update() {
    if (!myLabel) return;
    std::string name = WithoutUnderscores(ReadNameField(myLabel.get()));
    WriteNameField(myLabel.get(), name);
    if (name == UserDataController::GetMyNickName()) return;
    if (ZarnMultiplayerManager* mgr = ZarnMultiplayerManager::mInstance.get()) mgr->SetMyNickName(name);
    else UserDataController::SetMyNickName(name);
}
