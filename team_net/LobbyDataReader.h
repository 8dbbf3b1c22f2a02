#pragma once
// A label or button face of the team battle's lobby panel that shows live data of the team
// session manager: the chosen side, the start button's text, the status, the player lists, the
// time left and the room.
#include <array>
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace tv {
class UILabel;
}

class LobbyDataReader : public tv::Component {
    TV_COMPONENT(LobbyDataReader)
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
    };
    DataName mData = DataName::Nil;
    // The list widgets' 20 lines; found as "PlayerStatusLabel_1".."_20" except for WWPlayerList.
    std::array<tv::Ref<tv::UILabel>, 20> mPlayersStatus;

    void Start() override;
    void Update() override;

    // "Time - 1 : 33" for 93.7 s.
    static std::string TimeText(float secondsLeft);

private:
    void ShowTeamButton(int32_t team);
    void ShowPlayerList();
    void ShowRoster();
    void SetLabel(const std::string& text);
    void SetChildLabel(const std::string& text);
};
