/*
 * Compares the label with the text field on its own object each frame and writes only on a
 * difference, so an unchanged label is left alone.
 */
#include "frontend/InputValueMirror.h"

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"

TV_DEFINE_COMPONENT(InputValueMirror)
void InputValueMirror::Describe(tv::TypeBuilder<InputValueMirror>& t) {
    t.Field("target", &InputValueMirror::target);
}

void InputValueMirror::Update() {
    auto* input = gameObject()->GetComponent<tv::UIInput>();
    tv::UILabel* l = target.get();
    if (input && l && l->text() != input->value()) l->SetText(input->value());
}
