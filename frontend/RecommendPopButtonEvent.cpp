/*
 * Closes the recommendation pop-up on a tap and, for Download alone, goes on to notify the profile
 * and open the game's link.
 */
#include "frontend/RecommendPopButtonEvent.h"

#include "frontend/MainMenuDirector.h"
#include "frontend/MenuLinks.h"
#include "platform/core/Fields.h"
#include "profile/UserData.h"

TV_DEFINE_COMPONENT(RecommendPopButtonEvent)
void RecommendPopButtonEvent::Describe(tv::TypeBuilder<RecommendPopButtonEvent>& t) {
    t.Field("buttonName", &RecommendPopButtonEvent::buttonName)
        .Method("OnClick", &RecommendPopButtonEvent::OnClick);
}

void RecommendPopButtonEvent::OnClick() {
    if (!enabled() || buttonName == ButtonName::Nil) return;
    // Without a director only the panel step is skipped; Download still opens its link.
    if (MainMenuDirector* d = MainMenuDirector::mInstance.get())
        d->ShowMenuInsteadOf(d->RecommendPopPanel.get());
    if (buttonName != ButtonName::Download) return;
    UserDataController::VerifyDownloadRecommend();
    OpenMenuLink("RecommendGame");
}
