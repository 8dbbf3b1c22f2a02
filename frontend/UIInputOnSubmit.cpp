/*
 * Turns one submitted chat text into a sent line. An empty text only lowers the chat lines; any
 * other is stripped of "|", sent through the director if something is left, and then cleared from
 * the field.
 */
#include "frontend/UIInputOnSubmit.h"

#include "frontend/UIInputByQuill.h"
#include "frontend/UIMenuDirector.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/ui/Markup.h"

TV_DEFINE_COMPONENT(UIInputOnSubmit)
void UIInputOnSubmit::Describe(tv::TypeBuilder<UIInputOnSubmit>& t) {
    t.Field("showLabel", &UIInputOnSubmit::showLabel).Method("OnSubmit", &UIInputOnSubmit::OnSubmit);
}

std::string UIInputOnSubmit::StringFix(const std::string& str, int maxChars) {
    std::string out;
    out.reserve(str.size());
    for (char c : str)
        if (c != '|') out += c;
    // Cut after the bars are gone, so they use up none of the 100: 100 letters and 3 bars keep
    // every letter.
    if (maxChars <= 0 && tv::CodePointCount(out) > kMaxChatCodePoints) out = tv::TruncateCodePoints(out, kMaxChatCodePoints);
    return out;
}

void UIInputOnSubmit::OnSubmit(const std::string& str) {
    UIMenuDirector* d = UIMenuDirector::mInstance.get();
    if (str.empty()) {
        tv::LogInfo("str == null");
        if (d) d->ResetChatTextPosition();
        return;
    }
    if (!d) return;
    // The submitted text, not the label: the label may show only the tail and the caret.
    UIInputByQuill* field = UIInputByQuill::current.get();
    int limit = field ? field->maxChars : 0;
    std::string line = StringFix(str, limit);
    // A text of bars alone sends nothing, yet still lowers the chat lines and empties the field.
    if (!line.empty()) d->GenSendMsgEvent(line);
    d->ResetChatTextPosition();
    if (field) field->SetText("");
}
