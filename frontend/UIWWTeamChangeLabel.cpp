/*
 * Blanks the label on Awake, then counts the updates during which it holds text and blanks it
 * again.
 */
#include "frontend/UIWWTeamChangeLabel.h"

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"

TV_DEFINE_COMPONENT(UIWWTeamChangeLabel)
void UIWWTeamChangeLabel::Describe(tv::TypeBuilder<UIWWTeamChangeLabel>& t) {
    t.Field("frame", &UIWWTeamChangeLabel::frame);
}

void UIWWTeamChangeLabel::Awake() {
    if (auto* l = gameObject()->GetComponent<tv::UILabel>()) l->SetText("");
}

void UIWWTeamChangeLabel::Update() {
    auto* l = gameObject()->GetComponent<tv::UILabel>();
    if (!l || l->text().empty()) return;
    // The 257th counted update clears the text; the reset starts the next message from zero.
    if (++frame > 256) {
        l->SetText("");
        frame = 0;
    }
}
