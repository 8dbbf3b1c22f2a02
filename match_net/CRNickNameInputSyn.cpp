/*
 * Keeps a nickname field and the stored nickname in step. Start shows the stored name; Update then
 * polls the text, removes underscores and saves a changed, non-empty result. Both use the
 * multiplayer manager if there is one and the user data directly if not.
 */
#include "match_net/CRNickNameInputSyn.h"

#include "match_net/CRMultiplayerManager.h"
#include "match_net/CRNetText.h"
#include "platform/core/Fields.h"
#include "platform/ui/Widgets.h"
#include "profile/UserData.h"

TV_DEFINE_COMPONENT(CRNickNameInputSyn)
void CRNickNameInputSyn::Describe(tv::TypeBuilder<CRNickNameInputSyn>& t) {
    t.Field("myLabel", &CRNickNameInputSyn::myLabel);
}

// With a text field the typed value is the text; the label only shows it (with a caret).
tv::UIInput* CRNickNameInputSyn::Input() const {
    // A field on this object wins over one found from the label upwards; null leaves the callers
    // to use the label alone.
    if (auto* input = gameObject()->GetComponent<tv::UIInput>()) return input;
    tv::UILabel* label = myLabel.get();
    return label ? label->gameObject()->GetComponentInParent<tv::UIInput>() : nullptr;
}

void CRNickNameInputSyn::Start() {
    CRMultiplayerManager* mgr = CRMultiplayerManager::mInstance.get();
    stored_ = mgr ? mgr->GetMyNickName() : UserDataController::GetMyNickName();
    if (tv::UIInput* input = Input()) {
        // Drops only a lone "_"; longer input such as "a_b" passes here and Update turns it into
        // "ab".
        input->validator = [](const std::string&, const std::string& typed) {
            return typed == "_" ? std::string() : typed;
        };
        input->SetValue(stored_);
    } else if (tv::UILabel* label = myLabel.get()) {
        label->SetText(stored_);
    }
}

void CRNickNameInputSyn::Update() {
    tv::UIInput* input = Input();
    tv::UILabel* label = myLabel.get();
    if (!input && !label) return;
    const std::string& text = input ? input->value() : label->text();
    std::string clean = crnet::WithoutUnderscores(text);
    if (clean != text) {
        if (input)
            input->SetValue(clean);
        else
            label->SetText(clean);
    }
    // Stored only on a change, and never as an empty name.
    if (clean.empty() || clean == stored_) return;
    // Remembered along with the save, so the next frame finds no change and does not save again.
    stored_ = clean;
    if (CRMultiplayerManager* mgr = CRMultiplayerManager::mInstance.get())
        mgr->SetMyNickName(clean);
    else
        UserDataController::SetMyNickName(clean);
}
