/*
 * Puts one tip from the profile on the object's label at start, and does nothing when there is no
 * label.
 */
#include "frontend/RandomTipsShow.h"

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"
#include "profile/UserData.h"

TV_DEFINE_COMPONENT(RandomTipsShow)
void RandomTipsShow::Describe(tv::TypeBuilder<RandomTipsShow>&) {}

void RandomTipsShow::Start() {
    if (auto* label = gameObject()->GetComponent<tv::UILabel>())
        label->SetText(UserDataController::GetRandomTips());
}
