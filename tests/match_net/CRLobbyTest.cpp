// The match lobby on one device: its buttons, the status texts, the player list, the team roster
// and the nickname field, in the shipped lobby layouts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ads/AdsController.h"
#include "ads/Register.h"
#include "frontend/UIMenuDirector.h"
#include "platform/ads/AdService.h"
#include "profile/UserData.h"
#include "match_net/CRLobbyButtonEvent.h"
#include "match_net/CRLobbyDataReader.h"
#include "platform/core/Engine.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Widgets.h"
#include "tests/match_net/Fixture.h"

namespace match_nettest {
namespace {

// Plain int32_t values, as the records hold them. The player list also has texts for 6 (EndGame)
// and 7 (Disconnected), and shows "?" for 9.
constexpr int32_t kNil = 1, kConnected = 2, kReady = 3, kWaiting = 4, kInGame = 5;
constexpr int32_t kCop = 1, kRobber = 2;

// Runs one device with a lobby layout loaded. Buttons change the local record, Me(); the
// CRLobbyDataReader components then copy that record and the remote ones into the labels and
// sprites. A test therefore acts, lets the readers update through Show() or a frame, and only then
// looks at the widgets.
class LobbyTest : public ::testing::Test {
protected:
    LobbyTest() : dev(tv::DeviceOptions{}) {
        // Registered before Load(), whose scene names components by type.
        RegisterTestComponents();
        UIMenuDirector::OnCRStart.Follow(true, this, &LobbyTest::CountStart);
    }
    // Loads a scene holding the given layout and runs one frame, which already brings the local
    // player to kReady. Some tests call it repeatedly to begin again from a new scene.
    void Load(const char* layout) {
        nlohmann::json scene = nlohmann::json::parse(R"json({"objects": [
            {"name": "ExampleCharacter", "components": [{"type": "CRPlayerInfo"}]},
            {"name": "UIRoot", "components": [{"type": "UIRoot"}, {"type": "UIMenuDirector"}],
             "children": [{"template": "", "name": "Panel(Lobby)"}]},
            {"name": "CRMultiplayerManager", "components": [{"type": "CRMultiplayerManager",
              "myPlayerObj": {"ref": "ExampleCharacter"}, "mLobbyPanel": {"ref": "UIRoot/Panel(Lobby)"}}]}]})json");
        // objects[1] is UIRoot and its first child the lobby panel. Reordering the JSON above
        // means changing these indexes too.
        scene["objects"][1]["children"][0]["template"] = layout;
        auto r = dev.scenes().LoadSceneFromJson("CRScene1_1", scene, "lobby");
        ASSERT_TRUE(r.ok()) << r.error();
        dev.Step();
    }
    // OnCRStart belongs to the class and outlives this fixture, so the subscription made in the
    // constructor has to be taken back here.
    void TearDown() override { UIMenuDirector::OnCRStart.Follow(false, this, &LobbyTest::CountStart); }
    void CountStart() { ++starts; }

    tv::GameObject* Panel(const std::string& path) {
        // Inactive objects are included because the lobby panel is switched off once the match
        // begins. The path must exist in the loaded layout, as Text() and Click() use the result
        // directly.
        return tv::FindObjectIncludingInactive(dev, "UIRoot/Panel(Lobby)/" + path);
    }
    std::string Text(const std::string& path) { return Panel(path)->GetComponent<tv::UILabel>()->text(); }
    // Calls the handler directly and runs no frame, so a test can still see kWaiting before the
    // manager acts on it. Tap() goes through the touch input and steps frames, after which the
    // manager has already reacted.
    void Click(const std::string& button) { Panel(button)->GetComponent<CRLobbyButtonEvent>()->OnClick(); }
    void Tap(const std::string& button) {
        ASSERT_TRUE(tv::UIEventSystem::Of(dev).Tap(Panel(button)));
        dev.StepFrames(2);  // the touch is read in the next frame's input phase
    }
    // Shows the widgets without a manager frame, which would take a waiting player into the match.
    void Show() {
        for (auto* r : tv::CurrentWorld().FindObjectsOfType<CRLobbyDataReader>()) r->Update();
    }
    std::vector<std::string> Lines(const std::string& list) {
        std::vector<std::string> out;
        // Labels count from 1 and the result from 0: out[10] is PlayerStatusLabel_11.
        for (int i = 1; i <= 20; ++i) out.push_back(Text(list + "/PlayerStatusLabel_" + std::to_string(i)));
        return out;
    }
    // Brings in another player the way the network does, as record text together with the sender's
    // number, which matches the record's own id. Without a nickname, id 3 is called "P3".
    void Remote(int id, int32_t status, int32_t team, const std::string& nick = "") {
        CRPlayerInfoRecord r(std::to_string(id), nick.empty() ? "P" + std::to_string(id) : nick);
        r.mConnnectStatus = status;
        r.mTeam = team;
        Manager().OnOtherPlayersInfo(r.ParsePlayerInfoToString(), id);
        Manager().OnOtherPlayersInfo(r.ParsePlayerInfoToString(), id);
    }

    tv::Device dev;
    // Counts OnCRStart since the fixture was built, so tests compare running totals.
    int starts = 0;
};

TEST_F(LobbyTest, StartTogglesOnTheButtonAndTheManagerThenTakesThePlayerIn) {
    Load("CRLobby");
    EXPECT_EQ(Me().mConnnectStatus, kReady);  // the first frame's refresh
    Click("Image Button(Start)");
    EXPECT_EQ(Me().mConnnectStatus, kWaiting);
    Show();
    EXPECT_EQ(Text("Image Button(Start)/Label"), "Cancel");
    EXPECT_EQ(Text("Label(MyStatus)"), "Status: Wait For Other Players...");
    Click("Image Button(Start)");
    EXPECT_EQ(Me().mConnnectStatus, kReady);
    Show();
    EXPECT_EQ(Text("Image Button(Start)/Label"), "Start");
    EXPECT_EQ(starts, 2);

    // Unlike the clicks above, this tap runs frames: the button sets kWaiting, the manager moves
    // the player on to kInGame, and the lobby panel goes away.
    Tap("Image Button(Start)");
    EXPECT_EQ(Me().mConnnectStatus, kInGame);
    EXPECT_FALSE(tv::FindObjectIncludingInactive(dev, "UIRoot/Panel(Lobby)")->activeSelf());
    Panel("Image Button(Start)")->GetComponent<CRLobbyButtonEvent>()->OnClick();  // again, in the match
    EXPECT_EQ(Me().mConnnectStatus, kInGame);
    // Two clicks, one tap and the click inside the match. That last one still raises the event but
    // leaves the status alone.
    EXPECT_EQ(starts, 4);
}

TEST_F(LobbyTest, StartShowsTheBannerAdvert) {
    RegisterAdsComponents();
    UserDataController::SetOldUser(false);  // a new player: adverts on
    Load("CRLobby");
    dev.world().CreateObject("Ads")->AddComponent<AdsController>();
    auto& ads = tv::ads::AdService::Of(dev);
    dev.RunSeconds(10);
    ASSERT_TRUE(ads.bannerLoaded());
    // Hidden again after loading, so that only the Start click below can account for a visible
    // banner.
    AdsController::mInstance->HideBanner();
    Click("Image Button(Start)");
    EXPECT_TRUE(ads.bannerVisible());
}

TEST_F(LobbyTest, StatusTextsFollowTheLocalRecord) {
    Load("CRLobby");
    // The cases share one scene and depend on their order: kInGame and 42 show "Cancel" only
    // because kWaiting wrote it just before. The status label, in contrast, is emptied for both.
    struct Case {
        int32_t status;
        const char* start;
        const char* label;
    } cases[] = {
        {kConnected, "Quick Start", "Status: In Role Select..."},
        {kReady, "Start", "Status: Ready..."},
        {kWaiting, "Cancel", "Status: Wait For Other Players..."},
        {kInGame, "Cancel", ""},  // other states leave the button as it was
        {42, "Cancel", ""},
    };
    for (const auto& c : cases) {
        Me().mConnnectStatus = c.status;
        Show();
        EXPECT_EQ(Text("Image Button(Start)/Label"), c.start) << c.status;
        EXPECT_EQ(Text("Label(MyStatus)"), c.label) << c.status;
    }
}

TEST_F(LobbyTest, SideButtonsPickATeamExceptWhileWaiting) {
    Load("CRLobby");
    Tap("Image Button(Cop)");
    EXPECT_EQ(Me().mTeam, kCop);
    EXPECT_EQ(Panel("Image Button(Cop)")->GetComponent<tv::UISprite>()->spriteName(), "ButtonNullS_2");
    EXPECT_EQ(Panel("Image Button(Robber)")->GetComponent<tv::UISprite>()->spriteName(), "ButtonNull_2");
    Me().mConnnectStatus = kWaiting;
    // A direct click, because the frames of a tap would take the waiting player into the match
    // before the team could be checked.
    Click("Image Button(Robber)");
    EXPECT_EQ(Me().mTeam, kCop);
    Me().mConnnectStatus = kReady;
    Tap("Image Button(Robber)");
    EXPECT_EQ(Me().mTeam, kRobber);
    EXPECT_EQ(Panel("Image Button(Robber)")->GetComponent<tv::UISprite>()->spriteName(), "ButtonNullS_2");

    // Quick start from role selection draws a side.
    Me().mConnnectStatus = kConnected;
    // Team 0 stands for no side chosen yet. The draw may give either side, so the check below
    // accepts both.
    Me().mTeam = 0;
    Click("Image Button(Start)");
    EXPECT_EQ(Me().mConnnectStatus, kWaiting);
    EXPECT_TRUE(Me().mTeam == kCop || Me().mTeam == kRobber);
}

TEST_F(LobbyTest, RefreshTakesTheStoredNameAgain) {
    Load("CRLobby");
    dev.prefs().SetString("LocalMultiplayerNickName", "Neo_X");
    Tap("Image Button(Refresh)");
    // The underscore is dropped on the way into the record only. The nickname field, tested
    // further down, stores the shortened name as well.
    EXPECT_EQ(Me().mNickName, "NeoX");
    EXPECT_EQ(dev.prefs().GetString("LocalMultiplayerNickName", ""), "Neo_X");  // stored value untouched
}

TEST_F(LobbyTest, ThePlayerListShowsEverySlotsStatus) {
    Load("CRLobby");
    // The team is shown only with kReady, kWaiting and kInGame, where 0 reads "Nil" and an unknown
    // number "?". A record with status kNil looks like a free slot.
    struct Case {
        int32_t status, team;
        const char* line;
    } cases[] = {
        {kNil, 0, ": NA"},           {kConnected, 0, ": Connected"}, {kReady, kCop, ": Select-Cop"},
        {kWaiting, kRobber, ": Ready-Robber"}, {kInGame, 0, ": InGame-Nil"}, {6, kCop, ": EndGame"},
        {7, 0, ": Disconnected"},    {9, kCop, ": ?"},               {kInGame, 7, ": InGame-?"},
    };
    // Remote ids start at 2 but lines at 1, so the player with id 2 appears as "Player_1".
    int id = 2;
    for (const auto& c : cases) Remote(id++, c.status, c.team);
    dev.Step();
    auto lines = Lines("PlayerList");
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(lines[i], "Player_" + std::to_string(i + 1) + cases[i].line);
    EXPECT_EQ(lines[19], "Player_20: NA");
}

TEST_F(LobbyTest, TheRosterFillsEachColumnUpToItsTenLabels) {
    Load("CRLobbyWW");
    struct Case {
        const char* what;
        int32_t myTeam;
        std::vector<int32_t> remoteTeams;  // all in the match
        std::vector<std::string> lines;
    };
    auto robbers = [](int n) { return std::vector<int32_t>(static_cast<size_t>(n), kRobber); };
    // Twenty empty strings each: a label without a player has to be blank. Cops fill indexes 0 to
    // 9 and robbers 10 to 19, with the local player first in the column. In "3 players" the remote
    // ids are 2 (robber) and 3 (cop), which puts P3 at 1 and P2 at 10.
    std::vector<std::string> three(20), ten(20), many(20);
    three[0] = "Me";
    three[1] = "P3";
    three[10] = "P2";
    for (int i = 0; i < 10; ++i) ten[i] = i == 0 ? "Me" : "P" + std::to_string(i + 1);
    many[10] = "Me";
    // Index 11 is P2 and index 19 is P10. With the local player that makes ten robbers, so P11 to
    // P21 find no label and must not spill over into the cops' column.
    for (int i = 11; i < 20; ++i) many[i] = "P" + std::to_string(i - 9);
    Case cases[] = {
        {"3 players", kCop, {kRobber, kCop}, three},
        {"10 cops", kCop, std::vector<int32_t>(9, kCop), ten},
        {"21 robbers", kRobber, robbers(20), many},
    };
    for (const auto& c : cases) {
        Load("CRLobbyWW");
        // Remote ids start at 2, so "1" can't clash with them.
        Me().mId = "1";
        Me().mNickName = "Me";
        Me().mTeam = c.myTeam;
        int id = 2;
        for (int32_t team : c.remoteTeams) Remote(id++, kInGame, team);
        Show();
        EXPECT_EQ(Lines("WWPlayerList"), c.lines) << c.what;
    }

    // Only players in the match are listed; the other roster lists every known status. Tags go.
    Load("CRLobbyWW");
    // Without a team the local player stays out of the robbers' column, and label 11 goes to the
    // first remote robber listed.
    Me().mTeam = 0;
    Remote(2, kReady, kRobber, "[FF0000]Red[-]");
    Remote(3, kInGame, kRobber);
    Show();
    EXPECT_EQ(Text("WWPlayerList/PlayerStatusLabel_11"), "P3");
    // The same object now lists players outside the match too: Red, still kReady, takes label 11
    // and moves P3 to 12.
    Panel("WWPlayerList")->GetComponent<CRLobbyDataReader>()->mData = CRLobbyDataReader::DataName::PlayerListInGame;
    Show();
    EXPECT_EQ(Text("WWPlayerList/PlayerStatusLabel_11"), "Red");
    EXPECT_EQ(Text("WWPlayerList/PlayerStatusLabel_12"), "P3");
    EXPECT_EQ(Text("Image Button(WWStart)/Label"), "Go");
}

TEST_F(LobbyTest, WorldwideButtonsSetTheSideAndGo) {
    Load("CRLobbyWW");
    Tap("Image Button(WWRobber)");
    EXPECT_EQ(Me().mTeam, kRobber);
    Tap("Image Button(WWCop)");
    EXPECT_EQ(Me().mTeam, kCop);
    EXPECT_EQ(Panel("Image Button(WWCop)")->GetComponent<tv::UISprite>()->spriteName(), "ButtonNullS_2");
    Tap("Image Button(WWStart)");
    EXPECT_EQ(Me().mConnnectStatus, kInGame);
    EXPECT_EQ(starts, 1);
}

TEST_F(LobbyTest, BothLayoutsFitTheScreenAtDesktopAndPhoneSizes) {
    for (const char* layout : {"CRLobby", "CRLobbyWW"})
        for (auto [w, h] : {std::pair{1280, 720}, std::pair{960, 540}}) {
            SCOPED_TRACE(std::string(layout) + " at " + std::to_string(w) + "x" + std::to_string(h));
            // The size is set before loading, so the layout is built for the screen being tested.
            dev.SetScreenSize(w, h);
            Load(layout);
            for (auto* widget : tv::CurrentWorld().FindObjectsOfType<tv::UIWidget>())
                for (auto c : widget->ScreenCorners()) {
                    EXPECT_GE(c.x, 0) << widget->gameObject()->name();
                    EXPECT_LE(c.x, w) << widget->gameObject()->name();
                    EXPECT_GE(c.y, 0) << widget->gameObject()->name();
                    EXPECT_LE(c.y, h) << widget->gameObject()->name();
                }
            // Corners on the screen don't prove that touches land, so a real tap follows at each
            // size. The two layouts name their cop button differently.
            Tap(layout == std::string("CRLobby") ? "Image Button(Cop)" : "Image Button(WWCop)");
            EXPECT_EQ(Me().mTeam, kCop);
        }
}

TEST(LobbyTexts, TheClockShowsWholeMinutesAndSeconds) {
    // Seconds are cut, not rounded, and not padded: 93.7 is one minute and 33 seconds, and 900
    // gives "15 : 0". Negative and not-a-number times show as zero.
    struct Case {
        float rest;
        const char* text;
    } cases[] = {{93.7f, "Time - 1 : 33"}, {900, "Time - 15 : 0"}, {59.99f, "Time - 0 : 59"},
                 {0, "Time - 0 : 0"},      {-4, "Time - 0 : 0"},   {std::numeric_limits<float>::quiet_NaN(), "Time - 0 : 0"}};
    for (const auto& c : cases) EXPECT_EQ(CRLobbyDataReader::RoundTimeText(c.rest), c.text) << c.rest;
}

TEST_F(LobbyTest, TheNicknameFieldDropsUnderscoresAndStoresChanges) {
    Load("CRLobby");
    auto* input = Panel("Input(NickName)")->GetComponent<tv::UIInput>();
    EXPECT_EQ(input->value(), "New Player");
    // SetValue() gets past the typing filter, so the underscores are removed in the next frame,
    // which also stores the name and copies it to the record. Typed text is filtered at once, with
    // no frame in between.
    input->SetValue("Ace_of_Spades");
    dev.Step();
    EXPECT_EQ(input->value(), "AceofSpades");
    EXPECT_EQ(dev.prefs().GetString("LocalMultiplayerNickName", ""), "AceofSpades");
    EXPECT_EQ(Me().mNickName, "AceofSpades");
    input->SetSelected(true);
    input->Type("_x");
    EXPECT_EQ(input->value(), "AceofSpadesx");  // "_" is never typed in
}

}  // namespace
}  // namespace match_nettest
