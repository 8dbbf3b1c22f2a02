/*
 * Handles a click on a more-games button by switching on its buttonName. The back button loads the
 * main menu scene, and the others hand a link key to OpenMenuLink, which the mail button also
 * gives a subject and body. A button left at the default Nil does nothing.
 */
#include "frontend/UIMoreGameBtnEvent.h"

#include "frontend/MenuLinks.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

TV_DEFINE_COMPONENT(UIMoreGameBtnEvent)
void UIMoreGameBtnEvent::Describe(tv::TypeBuilder<UIMoreGameBtnEvent>& t) {
    t.Field("buttonName", &UIMoreGameBtnEvent::buttonName).Method("OnClick", &UIMoreGameBtnEvent::OnClick);
}

void UIMoreGameBtnEvent::OnClick() {
    switch (buttonName) {
        case ButtonName::MainMenu:
            tv::LoadScene("MainMenu");
            break;
        case ButtonName::SendEmail:
            tv::LogInfo("SendEmailBtnPressed");
            OpenMenuLink("FeedbackEmail", "subject=EmailSubject&body=EmailBody");
            break;
        case ButtonName::SendTW:
            OpenMenuLink("Twitter");
            break;
        case ButtonName::SendFB:
            OpenMenuLink("Facebook");
            break;
        // The enum values do not follow the link numbers: Download1 is 2 but Download2 is 4,
        // because SendEmail holds 3. Stored values therefore depend on the enum staying as
        // numbered.
        case ButtonName::Download1:
            OpenMenuLink("MoreGame1");
            break;
        case ButtonName::Download2:
            OpenMenuLink("MoreGame2");
            break;
        case ButtonName::Download3:
            OpenMenuLink("MoreGame3");
            break;
        case ButtonName::Download4:
            OpenMenuLink("MoreGame4");
            break;
        case ButtonName::Download5:
            OpenMenuLink("MoreGame5");
            break;
        case ButtonName::Nil:
            break;
    }
}
