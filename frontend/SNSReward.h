#pragma once
// A follow button: the first tap opens our page on that network and pays 300 coins; the button is
// gone from then on, so the reward is paid once per network.
#include <cstdint>

#include "platform/core/Component.h"

class SNSReward : public tv::Component {
    TV_COMPONENT(SNSReward)
public:
    static constexpr int kReward = 300;
    enum class ButtonName : int32_t { Nil = 0, Facebook = 1, Twitter = 2 };
    ButtonName buttonName = ButtonName::Nil;

    void Start() override;
    void OnClick();
    // "FollowFacebook" or "FollowTwitter"; empty for Nil.
    static const char* FlagKey(ButtonName b);
};
