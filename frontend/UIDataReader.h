#pragma once
// Copies one value of the game into the HUD widget it sits on, each frame: health, kills, coins,
// the team, the prison prop slots, the round timer, the portal hint, and the chat lines of both
// multiplayer modes. It reads the game and never changes it, except taking chat messages off the
// session managers' queues, one a frame.
#include <array>
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/ui/Widgets.h"

class UIDataReader : public tv::Component {
    TV_COMPONENT(UIDataReader)
public:
    enum class IntDataName : int32_t {
        Nil = 0,
        IntData_1 = 1,
        IntData_2 = 2,
        IntData_3 = 3,
        IntData_4 = 4,
        IntData_Team = 5,
        IntData_Msg = 6,
        IntData_TeamLogo = 7,
        IntData_11 = 8, IntData_12, IntData_13, IntData_14, IntData_15, IntData_16,
        IntData_21 = 14, IntData_22, IntData_23, IntData_24, IntData_25, IntData_26,
        IntData_5 = 20,
        IntData_6 = 21,
        IntData_7 = 22,
        IntData_31 = 23, IntData_32, IntData_33, IntData_34, IntData_35, IntData_36,
        IntData_8 = 29,
        IntData_9 = 30,
        IntData_CRMsg = 31,
        IntData_ZarnMsg = 32,
        IntData_Blood = 33,
        IntData_CopTime = 34,
        IntData_RobTime = 35,
        IntData_CRBlood = 36,
    };
    static constexpr int MSG_MAX_LINE = 8;
    static constexpr int MSG_MAX_TIMECOUNT = 256;  // frames a chat line stays
    // Chat lines wrap to their label; these are the prison HUD label's, for a reader without one.
    static constexpr float kChatLineWidth = 420;
    static constexpr int kChatFontSize = 18;
    static constexpr int FPS_MSG_MAX_LINE = 8;

    int32_t intDataRefresh = 0;
    int32_t longDataRefresh = 0;    // nothing is shown for it
    int32_t stringDataRefresh = 0;  // nothing is shown for it
    // Behind the chat lines; grows 32 units a shown line.
    tv::Ref<tv::GameObject> TextBackSprite;
    int32_t msgCount = 0;
    std::array<std::string, MSG_MAX_LINE> msgLineCacheList;
    std::array<int32_t, MSG_MAX_LINE> msgCountList{};
    std::array<std::string, FPS_MSG_MAX_LINE> fpsMsgLineCacheList;
    std::array<int32_t, FPS_MSG_MAX_LINE> fpsMsgCountList{};

    void Start() override;
    void Update() override;

    // Adds one message, wrapped to `lineWidth` at `fontSize`, to a cache of 8 lines (bottom line
    // newest) and ages every line one frame.
    static void PushMessage(std::array<std::string, 8>& lines, std::array<int32_t, 8>& ages,
                            const std::string* msg, float lineWidth, int fontSize);
    // The label text of a cache: each shown line after a break, lines apart by a blank line.
    static std::string LinesText(const std::array<std::string, 8>& lines);
    // Seconds left as minutes " : " seconds, without leading zeros.
    static std::string TimerText(float seconds);

private:
    void SetLabel(const std::string& text);
    void SetSprite(const std::string& name);
    void ChatFrame(bool prison);
    tv::UILabel* label_ = nullptr;
    tv::UISprite* sprite_ = nullptr;
    float backAlpha_ = -1;  // the chat shade's alpha as laid out; -1 until first seen
};
