// Bots announce themselves over the relay; every roster in the room, late joiners' too, marks them
// with the icon beside the name, and a call can only ever mark its own sender.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>

#include "match_net/CRBotRoster.h"
#include "match_net/CRLobbyDataReader.h"
#include "platform/core/Engine.h"
#include "platform/net/NetService.h"
#include "platform/ui/Widgets.h"
#include "tests/match_net/Fixture.h"

namespace match_nettest {
namespace {

constexpr int32_t kRobber = 2, kInGame = 5;

void LoadLobby(tv::Device& d) {
    auto scene = nlohmann::json::parse(R"json({"objects": [
        {"name": "ExampleCharacter", "components": [{"type": "CRPlayerInfo"}]},
        {"name": "UIRoot", "components": [{"type": "UIRoot"}, {"type": "UIMenuDirector"}],
         "children": [{"template": "CRLobbyWW", "name": "Panel(Lobby)"}]},
        {"name": "CRMultiplayerManager", "components": [{"type": "CRMultiplayerManager",
          "myPlayerObj": {"ref": "ExampleCharacter"}, "mLobbyPanel": {"ref": "UIRoot/Panel(Lobby)"}}]}]})json");
    auto r = d.scenes().LoadSceneFromJson("CRScene1_1", scene, "lobby");
    ASSERT_TRUE(r.ok()) << r.error();
}

// The names whose roster row shows the bot icon, and every name listed.
struct Marks {
    std::vector<std::string> bots, names;
};
Marks RosterMarks(tv::Device& d) {
    Marks m;
    // Read now: a player in the match has the lobby out of sight.
    tv::GameObject* list = tv::FindObjectIncludingInactive(d, "UIRoot/Panel(Lobby)/WWPlayerList");
    list->GetComponent<CRLobbyDataReader>()->Update();
    for (int i = 1; i <= 20; ++i) {
        tv::GameObject* row =
            tv::FindObjectIncludingInactive(d, "UIRoot/Panel(Lobby)/WWPlayerList/PlayerStatusLabel_" + std::to_string(i));
        if (!row) continue;
        const std::string& name = row->GetComponent<tv::UILabel>()->text();
        if (name.empty()) continue;
        m.names.push_back(name);
        if (row->transform()->Find("BotIcon")->gameObject()->activeSelf()) m.bots.push_back(name);
    }
    std::sort(m.names.begin(), m.names.end());
    return m;
}

TEST(BotRoster, EveryRosterMarksTheBotsLateJoinersToo) {
    MatchRoom room(3, 15, 2, LoadLobby);
    room.Step();  // the player's record starts afresh on its first frame
    room.Each([](size_t i, tv::Device&) {
        Me().mTeam = kRobber;
        Me().mConnnectStatus = kInGame;  // the worldwide roster lists players in the match
        Manager().SetMyNickName("P" + std::to_string(i + 1));
    });
    room.On(2, [](tv::Device&) { CRBotRoster::Of().SetSelfIsBot(true); });
    room.Step(60);
    room.Each([](size_t i, tv::Device& d) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(CRBotRoster::Of().IsBot(3));
        EXPECT_FALSE(CRBotRoster::Of().IsBot(1));
        EXPECT_FALSE(CRBotRoster::Of().IsBot(2));
        Marks m = RosterMarks(d);
        EXPECT_EQ(m.names, (std::vector<std::string>{"P1", "P2", "P3"}));
        EXPECT_EQ(m.bots, std::vector<std::string>{"P3"});
    });

    // Player 2 comes back as player 4: only the bot's own word, sent to the newcomer, marks it.
    room.On(1, [](tv::Device&) { tv::net::NetClient().LeaveRoom(); });
    room.Step(10);
    room.On(1, [](tv::Device&) {
        EXPECT_FALSE(CRBotRoster::Of().IsBot(3));
        ASSERT_TRUE(tv::net::NetClient().JoinRoom("arena").ok());
    });
    room.Step(10);
    room.On(1, [](tv::Device&) {
        ASSERT_EQ(tv::net::NetClient().LocalNumber(), 4);
        EXPECT_TRUE(CRBotRoster::Of().IsBot(3));
        EXPECT_FALSE(CRBotRoster::Of().IsBot(1));
    });

    // A bot that leaves is forgotten; its number cannot be claimed by anyone else's call.
    room.On(2, [](tv::Device&) { tv::net::NetClient().LeaveRoom(); });
    room.Step(10);
    room.On(0, [](tv::Device&) {
        EXPECT_FALSE(CRBotRoster::Of().IsBot(3));
        ASSERT_TRUE(tv::net::NetClient().Call(CRBotRoster::kViewId, "CRIAmABot", {std::int64_t{3}, std::string("3")}).ok());
    });
    room.Step(10);
    room.On(1, [](tv::Device&) {
        EXPECT_FALSE(CRBotRoster::Of().IsBot(3));
        EXPECT_TRUE(CRBotRoster::Of().IsBot(1));  // a player can mark itself, and only itself
        EXPECT_FALSE(CRBotRoster::Of().IsBot(4));
    });
}

}  // namespace
}  // namespace match_nettest
