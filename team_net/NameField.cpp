/*
 * Reads and writes a name through the input above the label when there is one, else through the
 * label itself; a null label reads as empty and ignores writes.
 */
#include "team_net/NameField.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"

namespace {
tv::UIInput* InputOf(tv::UILabel* label) {
    return label ? label->gameObject()->GetComponentInParent<tv::UIInput>() : nullptr;
}
}  // namespace

std::string ReadNameField(tv::UILabel* label) {
    if (tv::UIInput* input = InputOf(label)) return input->value();
    return label ? label->text() : std::string();
}

void WriteNameField(tv::UILabel* label, const std::string& text) {
    if (tv::UIInput* input = InputOf(label)) {
        // Equal text is not set again, so repeated writes leave the input alone.
        if (input->value() != text) input->SetValue(text);
    } else if (label && label->text() != text) {
        label->SetText(text);
    }
}
