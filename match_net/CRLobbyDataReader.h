#pragma once
// One live widget of the match lobby: a button face, a status text, the clock or a roster of the
// room's players, refreshed every frame from the session manager's records. Names and room names
// from other players are shown without colour tags; a roster row of a bot shows its "BotIcon" child.
#include <array>
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace tv {
class UILabel;
}

class CRLobbyDataReader : public tv::Component {
    TV_COMPONENT(CRLobbyDataReader)
public:
    enum class DataName : int32_t {
        Nil = 0,
        ServerConnectedNum = 1,
        CopSelectButton = 2,
        RobberSelectButton = 3,
        StartButton = 4,
        MyStatusLabel = 5,
        PlayerList = 6,
        GameRoundTimeRest = 7,
        PlayerListInGame = 8,
        WWServerConnectedNum = 9,
        WWStartButton = 10,
        WWPlayerList = 11,
        IsServer = 12,
    };
    static constexpr int kLabelCount = 20;
    static constexpr int kColumn = 10;  // cops in labels 1-10, robbers in 11-20

    DataName mData = DataName::Nil;
    // The list widgets' lines, found on the first frame as "PlayerStatusLabel_1" ... "_20".
    std::array<tv::Ref<tv::UILabel>, kLabelCount> mPlayersStatus;

    void Start() override;
    void Update() override;

    // "Player_3: Ready-Cop"; "?" stands for a status or team this version does not know.
    static std::string PlayerLine(int slot, int32_t status, int32_t team);
    // "Time - 1 : 33"
    static std::string RoundTimeText(float secondsLeft);

private:
    void ShowButtonFace(int32_t team);
    void ShowRoster(bool inGameOnly);
    // Row i is player `numbers[i]` (0: nobody).
    void ShowBotIcons(const std::array<int32_t, kLabelCount>& numbers);
    void SetLabel(tv::UILabel* label, const std::string& text);
    tv::UILabel* OwnLabel();
    tv::UILabel* ChildLabel();
    std::array<tv::Ref<tv::GameObject>, kLabelCount> botIcons_;
};
