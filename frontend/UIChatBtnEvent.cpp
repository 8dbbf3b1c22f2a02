/*
 * Forwards taps on the chat screen to UIChatDirector, choosing the call by the numeric range of
 * buttonName. Phrases pass their own number, while commands and executions share one action table.
 */
#include "frontend/UIChatBtnEvent.h"

#include <array>

#include "frontend/UIChatDirector.h"
#include "platform/core/Fields.h"

TV_DEFINE_COMPONENT(UIChatBtnEvent)
void UIChatBtnEvent::Describe(tv::TypeBuilder<UIChatBtnEvent>& t) {
    t.Field("buttonName", &UIChatBtnEvent::buttonName).Method("OnClick", &UIChatBtnEvent::OnClick);
}

namespace {
// The actions of the shout and action rows, in button order: dance, sit down, crouch, push-ups,
// cheer, hug.
constexpr std::array<int32_t, 6> kActions = {9, 6, 7, 8, 10, 11};
}  // namespace

void UIChatBtnEvent::OnClick() {
    if (!enabled()) return;
    UIChatDirector* d = UIChatDirector::mInstance.get();
    if (!d) return;
    // QuickCommand2 is 8, and 8 - 7 = 1 picks action 6, sit down; ExecuteCommand2 is 14, and 14 -
    // 13 = 1 picks the same one.
    auto v = static_cast<int32_t>(buttonName);
    if (v >= 1 && v <= 6)
        d->QuickPhraseBtnPressed(v);
    else if (v >= 7 && v <= 12)
        d->QuickCommandBtnPressed(kActions[static_cast<size_t>(v - 7)]);
    else if (v >= 13 && v <= 18)
        d->GenGetCommandEvent(kActions[static_cast<size_t>(v - 13)]);
    else if (buttonName == ButtonName::PopCommand)
        d->PopCommandBtnPressed();
    else if (buttonName == ButtonName::PushCommand)
        d->PushCommandBtnPressed();
}
