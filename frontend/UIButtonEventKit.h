#pragma once
// A button of the match and menu scenes: on a click it calls the operation its name picks on the
// scene's UIMenuDirectorExt, and for some buttons shows or hides the banner or asks for an advert.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

class UIButtonEventKit : public tv::Component {
    TV_COMPONENT(UIButtonEventKit)
public:
    enum class ButtonName : int32_t {
        Nil = 0,
        Pause = 1,
        Mainmenu = 2,
        Resume = 3,
        Restart = 4,
        Play = 5,
        Mod1 = 6,
        Mod2 = 7,
        Mod3 = 8,
        Leaderboard = 9,
        InnerLeaderboard = 10,
        InnerLeaderboardBack = 11,
        MultiplayerLocalBtn = 12,
        Prop = 13,
        Facebook = 14,
        Twitter = 15,
        Fire = 16,
        Jump = 17,
        RightTap = 18,
        SiglePlayer = 19,
        Zarn = 20,
        Upgrade_AK = 21,
        Upgrade_M4 = 22,
        Upgrade_Deagle = 23,
        Upgrade_Rifle = 24,
        Cancel = 25,
        VerifyOK = 26,
        TipsOK = 27,
        Store = 28,
        AddBullet = 38,
        Quit = 39,
        Respawn = 40,
        CRRestart = 41,
        Chat = 42,
        SendMsg = 43,
        Aim = 44,
        TopUp = 45,
        TopDown = 46,
        BottomUp = 47,
        BottomDown = 48,
        GotoHall = 49,
        PushChatText = 50,
        CRLocalMultiplayer = 51,
        CRWorldwideMultiplayer = 52,
        MoreGame = 53,
        OpenOnePotion = 54,
        UsinPotion = 55,
        ShowVideoBtn = 56,
        RecordBtnInGame = 57,
    };
    ButtonName buttonName = ButtonName::Nil;
    // "Panel(LocalLeaderboard)", looked up on the first frame by the two leaderboard buttons.
    tv::Ref<tv::GameObject> InnerLeaderboard;

    void Start() override;
    void OnClick();

private:
    void TogglePushChatText();
    tv::Routine deactivateLater(float seconds);
};
