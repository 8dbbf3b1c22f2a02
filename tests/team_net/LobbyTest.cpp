/*
 * Drives the lobby widgets on one device by clicking buttons, feeding in other players' records
 * and reading label texts after a frame. Buttons change the local player's record in the manager,
 * and the readers turn that record and the manager's slots into text on the next step, so a test
 * has to step between a change and a label check. Name fields work the same way: a value is typed,
 * a frame runs, and both the field and the stored name are compared.
 */
#include <string>

#include "Fixture.h"
#include "platform/ui/Widgets.h"
#include "profile/UserData.h"
#include "profile/WordFilter.h"
#include "team_net/LobbyButtonEvent.h"
#include "team_net/LobbyDataReader.h"
#include "team_net/NickNameInputSyn.h"
#include "team_net/NickNameInputSynInMenu.h"
#include "team_net/RoomNameInputSynInMenu.h"

namespace team_nettest {
namespace {

using Button = LobbyButtonEvent::ButtonName;

class LobbyTest : public TeamNetSceneTest {
protected:
    // Builds a fresh button for each click, while the tips label is made once and shared, so a
    // test can read the message left by the latest click.
    void Click(Button b) {
        auto* go = dev.world().CreateObject("Button");
        auto* e = go->AddComponent<LobbyButtonEvent>();
        e->mButtonName = b;
        if (!tips) tips = dev.world().CreateObject("Tips")->AddComponent<tv::UILabel>();
        e->mTeamChangeTipsLabel = tips.get();
        e->OnClick();
    }
    // A widget of `kind` with 20 "PlayerStatusLabel_" children.
    LobbyDataReader* Reader(LobbyDataReader::DataName kind) {
        auto* go = dev.world().CreateObject("List");
        go->AddComponent<tv::UILabel>();
        for (int i = 1; i <= 20; ++i)
            dev.world().CreateObject("PlayerStatusLabel_" + std::to_string(i), go->transform())->AddComponent<tv::UILabel>();
        auto* r = go->AddComponent<LobbyDataReader>();
        r->mData = kind;
        return r;
    }
    static std::string Line(LobbyDataReader* r, int i) { return r->mPlayersStatus[i - 1]->text(); }
    PlayerInfo& me() { return mgr().myPlayerInfo; }
    tv::Ref<tv::UILabel> tips;  // made after the scene loads
};

TEST_F(LobbyTest, StartTogglesAndSidesWaitWhileWaiting) {
    Load(false);
    // With no side chosen yet the start button reads "Quick Start"; picking a side below moves the
    // record on to Ready, which changes its text to "Start".
    me().mConnnectStatus = static_cast<int>(ConnectStatus::ConnectedToServer);
    auto* start = Reader(LobbyDataReader::DataName::StartButton);
    auto* status = Reader(LobbyDataReader::DataName::MyStatusLabel);
    dev.Step();
    EXPECT_EQ(start->gameObject()->GetComponent<tv::UILabel>()->text(), "Quick Start");
    EXPECT_EQ(status->gameObject()->GetComponent<tv::UILabel>()->text(), "Status: In Role Select...");
    Click(Button::RobberSelectButton);
    EXPECT_EQ(me().mTeam, 2);
    EXPECT_EQ(me().mConnnectStatus, static_cast<int>(ConnectStatus::Ready));
    Click(Button::StartButton);
    EXPECT_EQ(me().mConnnectStatus, static_cast<int>(ConnectStatus::WaitForOtherPlayers));
    Click(Button::CopSelectButton);
    EXPECT_EQ(me().mTeam, 2) << "no side change while waiting";
    Click(Button::StartButton);
    EXPECT_EQ(me().mConnnectStatus, static_cast<int>(ConnectStatus::Ready));
    dev.Step();
    EXPECT_EQ(start->gameObject()->GetComponent<tv::UILabel>()->text(), "Start");
    Click(Button::StartButton);
    dev.Step();  // waiting turns into the battle at a robber spawn point, the lobby hidden
    EXPECT_EQ(me().mConnnectStatus, static_cast<int>(ConnectStatus::InGame));
    EXPECT_EQ(soldier().transform()->position().x, 10);
    EXPECT_FALSE(tv::Find("Panel(Lobby)"));
}

// A side change is judged by the manager's team counts, so SynTeamNumber has to run after mTeam is
// set by hand and before the click. With players 3 and 4 both cops and us the lone robber, leaving
// would empty the robbers' side and is refused.
TEST_F(LobbyTest, TheOutnumberedSideCannotBeLeftForTheOther) {
    Load();
    me().mId = "1";
    me().mTeam = 2;
    Join(3, 1, "A");
    Join(4, 1, "B");
    mgr().SynTeamNumber();
    Click(Button::WWCopSelectButton);
    EXPECT_EQ(me().mTeam, 2);
    EXPECT_EQ(tips->text(), "Change team error: too many cops!");
    // As one of the two cops, the switch to the robbers is allowed and moves us to their side.
    me().mTeam = 1;
    mgr().SynTeamNumber();
    Click(Button::WWRobberSelectButton);
    EXPECT_EQ(me().mTeam, 2);
    EXPECT_EQ(soldier().transform()->position().x, 10);
    // The count is already right without another SynTeamNumber here, and the one robber is the
    // local soldier.
    EXPECT_EQ(mgr().mRobberTeamPlayers, 1);
}

TEST_F(LobbyTest, ListsShowStatesAndRostersWithKillsAndDeaths) {
    Load();
    me().mId = "1";
    me().mTeam = 2;
    me().mNickName = "Me";
    Join(3, 1, "Ann");
    Receive(4, Record("4", 2, 3, "Bo"));  // ready, not in the battle yet
    Receive(4, Record("4", 2, 3, "Bo"));
    auto* list = Reader(LobbyDataReader::DataName::PlayerList);
    auto* roster = Reader(LobbyDataReader::DataName::WWPlayerList);
    // The scene assigns this list's labels.
    for (int i = 0; i < 20; ++i)
        roster->mPlayersStatus[i] = roster->transform()->GetChild(i)->gameObject()->GetComponent<tv::UILabel>();
    dev.Step();
    EXPECT_EQ(Line(list, 1), "Player_1: InGame-Cop");
    EXPECT_EQ(Line(list, 2), "Player_2: Select-Robber");
    EXPECT_EQ(Line(list, 3), "Player_3: NA");
    EXPECT_EQ(Line(roster, 11), "Me : Kill-0 | Dead-0");
    EXPECT_EQ(Line(roster, 1), "Ann : Kill-0 | Dead-0");
    EXPECT_EQ(Line(roster, 12), "") << "only soldiers in the battle";

    // A full robber column keeps overwriting its last line instead of running past 20.
    for (int id = 10; id < 22; ++id) Join(id, 2, "R" + std::to_string(id));
    dev.Step();
    EXPECT_EQ(Line(roster, 19), "R17 : Kill-0 | Dead-0");
    EXPECT_EQ(Line(roster, 20), "R21 : Kill-0 | Dead-0");
}

TEST_F(LobbyTest, NameInputsDropUnderscoresAndFilterWords) {
    Load();
    auto* filterGo = dev.world().CreateObject("WordFilter");
    auto* filter = filterGo->AddComponent<WordFilter>();
    filter->WF_DirtyWordStr = "darn";
    // Awake is called by hand once the word is in place, so that the filter works with it.
    filter->Awake();
    auto field = [&](const char* name) {
        auto* go = dev.world().CreateObject(name);
        auto* input = go->AddComponent<tv::UIInput>();
        input->label = go->AddComponent<tv::UILabel>();
        return input;
    };
    auto* battleNick = field("BattleNick");
    battleNick->gameObject()->AddComponent<NickNameInputSyn>();
    auto* room = field("Room");
    room->gameObject()->AddComponent<RoomNameInputSynInMenu>();
    UserDataController::SetMyRoomName("Yard");
    dev.Step();
    EXPECT_EQ(room->value(), "Yard");

    // The underscore separates the fields of a player record, so a nickname containing one would
    // change the field count and make the record unreadable to others.
    battleNick->SetValue("Big_Al");
    dev.Step();
    EXPECT_EQ(battleNick->value(), "BigAl");
    EXPECT_EQ(UserDataController::GetMyNickName(), "BigAl");
    EXPECT_EQ(mgr().myPlayerInfo.mNickName, "BigAl");

    // The menus have their own field (never beside the battle's), storing through the word filter.
    tv::Destroy(battleNick->gameObject());
    auto* menuNick = field("MenuNick");
    menuNick->gameObject()->AddComponent<NickNameInputSynInMenu>();
    dev.Step();
    EXPECT_EQ(menuNick->value(), "BigAl");
    // The underscore goes and the four letters of "darn" become three stars, leaving "***it" both
    // in the store and in the field.
    menuNick->SetValue("darn_it");
    dev.Step();
    EXPECT_EQ(UserDataController::GetMyNickName(), "***it");
    EXPECT_EQ(menuNick->value(), "***it");

    room->SetValue("");
    dev.Step();
    EXPECT_EQ(room->value(), "Yard") << "an emptied field falls back to the stored name";
    room->SetValue("North_Yard");
    dev.Step();
    EXPECT_EQ(UserDataController::GetMyRoomName(), "NorthYard");
}

}  // namespace
}  // namespace team_nettest
