#include "frontend/UIMenuDirectorExt.h"

#include "frontend/UIMenuDirector.h"
#include "platform/core/Fields.h"

TV_DEFINE_COMPONENT(UIMenuDirectorExt)
void UIMenuDirectorExt::Describe(tv::TypeBuilder<UIMenuDirectorExt>& t) {
    t.Method("CRGameOverEvent", &UIMenuDirectorExt::CRGameOverEvent)
        .Method("CRDiePanelPushEvent", &UIMenuDirectorExt::CRDiePanelPushEvent);
}

void UIMenuDirectorExt::CRGameOverEvent(int32_t iTag) {
    auto* director = UIMenuDirector::mInstance.get();
    if (!director) return;
    switch (iTag) {
        case 0:
            director->PopPanel(PanelTag::YouWinPanel);
            break;
        case 1:
            director->PopPanel(PanelTag::YouLosePanel);
            break;
        case 2:
            director->PopPanel(PanelTag::YouDiePanel);
            break;
        default:
            break;
    }
}

void UIMenuDirectorExt::CRDiePanelPushEvent() {
    if (auto* director = UIMenuDirector::mInstance.get()) director->PushPanel(PanelTag::YouDiePanel);
}
