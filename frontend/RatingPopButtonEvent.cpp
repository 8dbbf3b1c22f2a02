/*
 * Routes a tap on a pop-up button to the main menu's director, choosing the action by buttonName.
 * Most cases only swap panels through the director; the others reach the profile, the stored
 * settings, the web service or a menu link. Without a live MainMenuDirector a tap does nothing,
 * even for buttons that would not use it.
 */
#include "frontend/RatingPopButtonEvent.h"

#include "frontend/MainMenuDirector.h"
#include "frontend/MenuLinks.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/ui/Widgets.h"
#include "platform/web/Web.h"
#include "profile/UserData.h"

TV_DEFINE_COMPONENT(RatingPopButtonEvent)
void RatingPopButtonEvent::Describe(tv::TypeBuilder<RatingPopButtonEvent>& t) {
    t.Field("buttonName", &RatingPopButtonEvent::buttonName)
        .Method("OnClick", &RatingPopButtonEvent::OnClick);
}

void RatingPopButtonEvent::OnClick() {
    if (!enabled()) return;
    MainMenuDirector* d = MainMenuDirector::mInstance.get();
    if (!d) return;
    switch (buttonName) {
        case ButtonName::RatingNow:
            // The profile call is skipped when a rating is already recorded; the panel closes
            // either way.
            if (!UserDataController::HasRatedInAppstore()) UserDataController::VerifyAppstoreRating();
            d->ShowMenuInsteadOf(d->RatingPopPanel.get());
            break;
        case ButtonName::RemindLater:
            d->ShowMenuInsteadOf(d->RatingPopPanel.get());
            break;
        case ButtonName::NeverRemind:
            d->ShowMenuInsteadOf(d->RatingPopPanel.get());
            UserDataController::VerifyAppstoreRating();
            break;
        case ButtonName::AcceptTerms:
            d->GDPROkBtnPressed();
            break;
        case ButtonName::ShowAgreement:
            // Passing false is the opening direction: PrivacyData passes it to show its panel, and
            // ClosePrivacyData leaves it out for the same panel.
            d->ShowMenuInsteadOf(d->TermsPopPanel.get(), false);
            // The tick is set before SyncAcceptButton, the same call that follows a tap on the
            // checkbox itself.
            if (d->acceptCheckbox) d->acceptCheckbox->SetValue(true);
            d->SyncAcceptButton();
            break;
        case ButtonName::AgreeCheckbox:
            // The tick stays on the checkbox until Accept stores the consent.
            d->SyncAcceptButton();
            break;
        case ButtonName::PrivacyData:
            d->ShowMenuInsteadOf(d->privacyDataPanel.get(), false);
            break;
        case ButtonName::ClosePrivacyData:
            d->ShowMenuInsteadOf(d->privacyDataPanel.get());
            break;
        case ButtonName::CheckEngineData:
            tv::web::WebService::Of(tv::Device::Current()).OpenDataPrivacyPage();
            break;
        case ButtonName::CheckGameData:
            // These two panels replace each other directly, so the menu stays out of it;
            // CloseCheckGameData is the exact reverse.
            MainMenuDirector::Show(d->privacyDataPanel.get(), false);
            MainMenuDirector::Show(d->gameDataPanel.get(), true);
            break;
        case ButtonName::CloseCheckGameData:
            MainMenuDirector::Show(d->gameDataPanel.get(), false);
            MainMenuDirector::Show(d->privacyDataPanel.get(), true);
            break;
        case ButtonName::DeleteGameData: {
            // This clears the store that other components read too, so the sensitivity slider, for
            // example, falls back to its default of 3.2.
            auto r = tv::StoredSettings().DeleteAll();
            if (!r) tv::LogError("MainMenuDirector: cannot delete the game data: " + r.error());
            // The scene is loaded whether or not the deletion worked; a failure is only logged.
            tv::LoadScene("MainMenu");
            break;
        }
        case ButtonName::OpenPrivacyPolicy:
            OpenMenuLink("PrivacyPolicy");
            break;
        case ButtonName::OpenTermsOfUse:
            OpenMenuLink("TermsOfUse");
            break;
        case ButtonName::Nil:
            break;
    }
}
