/*
 * Serves the chat screen's buttons in three ways: phrases and shouted commands become chat
 * messages sent through UIMenuDirector, executed commands are raised as an OnGetCommand event, and
 * the command bar slides in and out. UIChatBtnEvent reaches it through mInstance, which is set
 * from Awake until OnDestroy.
 */
#include "frontend/UIChatDirector.h"

#include "frontend/UIMenuDirector.h"
#include "frontend/UIRootUnits.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/ui/Tween.h"

TV_DEFINE_COMPONENT(UIChatDirector)
void UIChatDirector::Describe(tv::TypeBuilder<UIChatDirector>& t) {
    t.Field("commandBar", &UIChatDirector::commandBar)
        .Field("popCommandBtn", &UIChatDirector::popCommandBtn)
        .Method("QuickPhraseBtnPressed", &UIChatDirector::QuickPhraseBtnPressed)
        .Method("QuickCommandBtnPressed", &UIChatDirector::QuickCommandBtnPressed)
        .Method("GenGetCommandEvent", &UIChatDirector::GenGetCommandEvent)
        .Method("ExecuteCommandBtnPressed", &UIChatDirector::ExecuteCommandBtnPressed)
        .Method("PopCommandBtnPressed", &UIChatDirector::PopCommandBtnPressed)
        .Method("PushCommandBtnPressed", &UIChatDirector::PushCommandBtnPressed)
        .Routine("showPopCommandBtn", &UIChatDirector::showPopCommandBtn);
}

void UIChatDirector::Awake() {
    mInstance = this;
}

void UIChatDirector::OnDestroy() {
    // Only its own registration is cleared; if another director has taken mInstance since, that
    // one must stay.
    if (mInstance == this) mInstance = nullptr;
}

std::string UIChatDirector::QuickPhrase(int32_t iTemp) {
    switch (iTemp) {
        case 1: return "Free Me Plz!";
        case 2: return "Well Done.";
        case 3: return "Follow me.";
        case 4: return "I do anything you say.";
        case 5: return "Don't Kill Me Plz!";
        case 6: return "Have a Shower.";
        default: return {};
    }
}

// The numbers are action codes, not button positions: the first command button sends 9, "Dance!".
std::string UIChatDirector::QuickCommand(int32_t statu) {
    switch (statu) {
        case 6: return "Sit down!";
        case 7: return "Crouch!";
        case 8: return "Push up!";
        case 9: return "Dance!";
        case 10: return "Happy!";
        case 11: return "Hug!";
        default: return {};
    }
}

namespace {
void Send(const std::string& msg) {
    // A number without a text comes back from the lookups as an empty string and ends here, so no
    // blank message is sent.
    if (msg.empty()) return;
    if (UIMenuDirector* d = UIMenuDirector::mInstance.get()) d->GenSendMsgEvent(msg);
}
}  // namespace

void UIChatDirector::QuickPhraseBtnPressed(int32_t iTemp) {
    Send(QuickPhrase(iTemp));
}

void UIChatDirector::QuickCommandBtnPressed(int32_t statu) {
    Send(QuickCommand(statu));
}

// Sends no chat text and does not check the number: whoever listens to OnGetCommand decides what
// it means.
void UIChatDirector::GenGetCommandEvent(int32_t statu) {
    OnGetCommand.Raise(statu);
}

// Slides the bar to position zero and hides the pop button at once, so it cannot be tapped while
// the bar is out.
void UIChatDirector::PopCommandBtnPressed() {
    if (auto* tw = tv::TweenPosition::Begin(commandBar.get(), 0.2f, {0, 0, 0})) tw->method = tv::UITweenMethod::EaseOut;
    if (auto* b = popCommandBtn.get()) b->SetActive(false);
}

void UIChatDirector::PushCommandBtnPressed() {
    // Out past the right edge: 0.3 root units.
    if (auto* tw = tv::TweenPosition::Begin(commandBar.get(), 0.2f, {0.3f * RootUnit(commandBar.get()), 0, 0}))
        tw->method = tv::UITweenMethod::EaseOut;
    // The pop button returns only when the slide out is over.
    StartCoroutine(showPopCommandBtn(), "showPopCommandBtn");
}

tv::Routine UIChatDirector::showPopCommandBtn() {
    // Matches the 0.2 seconds of the slide in PushCommandBtnPressed; change both together.
    co_await tv::WaitSeconds{0.2f};
    if (auto* b = popCommandBtn.get()) b->SetActive(true);
}
