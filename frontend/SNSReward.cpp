/*
 * Pays coins for opening a social page, using a stored flag per network. FlagKey maps the button
 * to its settings key, Start hides a button whose flag is 1, and OnClick sets the flag, opens the
 * page and pays.
 */
#include "frontend/SNSReward.h"

#include "frontend/MenuLinks.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "profile/Growth.h"

TV_DEFINE_COMPONENT(SNSReward)
void SNSReward::Describe(tv::TypeBuilder<SNSReward>& t) {
    t.Field("buttonName", &SNSReward::buttonName).Method("OnClick", &SNSReward::OnClick);
}

const char* SNSReward::FlagKey(ButtonName b) {
    switch (b) {
        case ButtonName::Facebook:
            return "FollowFacebook";
        case ButtonName::Twitter:
            return "FollowTwitter";
        default:
            return "";
    }
}

void SNSReward::Start() {
    const char* key = FlagKey(buttonName);
    if (*key && tv::StoredSettings().GetInt(key, 0) == 1) gameObject()->SetActive(false);
}

void SNSReward::OnClick() {
    if (!enabled()) return;
    const char* key = FlagKey(buttonName);
    // Nil has an empty key and stops here.
    if (!*key || tv::StoredSettings().GetInt(key, 0) != 0) return;
    // Set before paying, so a second tap finds the flag and returns.
    tv::StoredSettings().SetInt(key, 1);
    gameObject()->SetActive(false);
    OpenMenuLink(buttonName == ButtonName::Facebook ? "Facebook" : "Twitter");
    GrowthManagerKit::AddCoins(kReward);
}
