// The room browser: its connection with back-off, the region choice, and the room list of this
// game version with search, against a second device that creates rooms over the in-process relay.
#include <string>
#include <vector>

#include "Fixture.h"
#include "platform/core/Lockstep.h"
#include "platform/net/InProcessRelay.h"
#include "platform/ui/Widgets.h"
#include "profile/UserData.h"
#include "team_net/ServerSelectCheckBox.h"
#include "team_net/ZarnConnectMenu.h"
#include "team_net/ZarnRoomInfo.h"

namespace team_nettest {
namespace {

// The ref names match the child objects below, so each label and sprite field of ZarnRoomInfo
// points at its own child, and the tests can read the shown texts through those fields.
nlohmann::json RoomItem() {
    return nlohmann::json::parse(R"({"name": "RoomItem", "components": [{"type": "ZarnRoomInfo",
        "mapNameLabel": {"ref": "Map"}, "roomNameLabel": {"ref": "Name"}, "PlayerNumberLabel": {"ref": "Count"},
        "mapLogoSprite": {"ref": "Logo"}}],
        "children": [{"name": "Map", "components": [{"type": "UILabel"}]},
                     {"name": "Name", "components": [{"type": "UILabel"}]},
                     {"name": "Count", "components": [{"type": "UILabel"}]},
                     {"name": "Logo", "components": [{"type": "UISprite"}]}]})");
}

// The browser names its row template "RoomItem", so each loader registers RoomItem() under that
// name before loading this scene. The two check boxes differ by mServertag: 4 sits on the JP
// object and 2 on the EU object, and the region test expects 4 to be stored.
nlohmann::json BrowserScene() {
    return nlohmann::json::parse(R"J({"objects": [
        {"name": "View Camera", "position": [0, 5, 0]},
        {"name": "Search", "components": [{"type": "UILabel"}]},
        {"name": "Table", "components": [{"type": "UITable"}]},
        {"name": "Browser", "components": [{"type": "ZarnConnectMenu", "roomTemplate": {"template": "RoomItem"},
            "roomObjParent": {"ref": "Table"}, "searchInputLabel": {"ref": "Search"}}],
         "children": [{"name": "JP", "components": [{"type": "UIToggle"},
                                                      {"type": "ServerSelectCheckBox", "mServertag": 4}]},
                      {"name": "EU", "components": [{"type": "UIToggle"},
                                                      {"type": "ServerSelectCheckBox", "mServertag": 2}]}]}]})J");
}

TEST(ConnectBackoffTest, ADeadAddressIsTriedAtMostSixTimesInTheFirstMinute) {
    RegisterAll();
    tv::Device dev;
    // The back-off state is static and outlives a scene, so it is reset here; a wait left by an
    // earlier test would otherwise lower the count.
    ZarnConnectMenu::backoff = {};
    int attempts = 0;
    // Failing in the factory ends each attempt before any transport exists, so the counter
    // measures how often the menu tries and nothing else.
    tv::net::NetClient().SetTransportFactory(
        [&](const std::string&, const tv::net::TransportOptions&) -> tv::Result<std::unique_ptr<tv::net::Transport>> {
            ++attempts;
            return tv::Fail("connection refused");
        });
    dev.scenes().AddTemplate("RoomItem", RoomItem());
    ASSERT_TRUE(dev.scenes().LoadSceneFromJson("MultiplayerSelect", BrowserScene(), "browser").ok());
    dev.RunSeconds(60);
    // The lower bound catches a menu that gives up, the upper one a menu that hammers the address.
    // With six tries in the first minute and one per 30 s after it, the second minute adds two,
    // which gives the limit of 8 below.
    EXPECT_LE(attempts, 6);
    EXPECT_GE(attempts, 5);
    dev.RunSeconds(60);
    EXPECT_LE(attempts, 8) << "at most one try every 30 s after that";
}

// Joinable and known by title are separate answers: "FreeRun5_1" may be joined yet keeps its raw
// name and the fallback logo. The same names without "_1" are refused. Colour tags are stripped
// for display, but the tagged "MainMenu" stays unjoinable.
TEST(ZarnRoomInfoTest, OnlyOurMapsAreJoinableAndPeerTextsAreShownPlainly) {
    struct Case {
        const char* map;
        bool joinable;
        const char* shown;
        const char* logo;
    };
    const Case cases[] = {
        {"CRScene1_1", true, "West Prison", "map_1"},
        {"CRScene2_1", true, "Christmas Prison", "map_2"},
        {"CRScene3_1", true, "Pirate Ship", "map_3"},
        {"FreeRun5_1", true, "FreeRun5_1", ZarnRoomInfo::kUnknownMapLogo},
        {"FreeRun5", false, "FreeRun5", ZarnRoomInfo::kUnknownMapLogo},
        {"CRScene1", false, "CRScene1", ZarnRoomInfo::kUnknownMapLogo},
        {"../../etc/passwd", false, "../../etc/passwd", ZarnRoomInfo::kUnknownMapLogo},
        {"[FF0000]MainMenu[-]", false, "MainMenu", ZarnRoomInfo::kUnknownMapLogo},
        {"", false, "", ZarnRoomInfo::kUnknownMapLogo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        EXPECT_EQ(ZarnRoomInfo::IsJoinableMap(c.map), c.joinable);
        EXPECT_EQ(ZarnRoomInfo::GetRealmapName(c.map), c.shown);
        EXPECT_EQ(ZarnRoomInfo::GetRealmapSpriteName(c.map), c.logo);
    }
}

// Device 0 runs the browser scene and device 1 is a second connected client. The listed rooms come
// from the extra clients in hosts, which Step drives by hand.
class RoomBrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAll();
        for (int i = 0; i < 2; ++i) {
            tv::DeviceOptions o;
            o.name = i ? "host" : "browser";
            ls.Add(o);
        }
        tv::net::UseInProcessRelay(ls, relay);
        ls[0].Run([](tv::Device& d) {
            // Reset for the same reason as in the back-off test: the state is shared by every test
            // in the process.
            ZarnConnectMenu::backoff = {};
            d.scenes().AddTemplate("RoomItem", RoomItem());
            ASSERT_TRUE(d.scenes().LoadSceneFromJson("MultiplayerSelect", BrowserScene(), "browser").ok());
        });
        ls[1].Run([](tv::Device&) { ASSERT_TRUE(tv::net::NetClient().Connect(ZarnConnectMenu::kGameVersion).ok()); });
        ls.StepFrames(5);
    }
    // The host can only hold one room, so each room gets a client of its own.
    void Host(const std::string& name, const std::string& map, const std::string& version) {
        // Host only connects and queues the request; the room appears during a later Step, once
        // the client is connected. One entry goes into hosts and one into pending, so the same
        // index must keep meaning the same room in both.
        auto c = std::make_unique<tv::net::Client>();
        relay.Attach(*c);
        ASSERT_TRUE(c->Connect(ZarnConnectMenu::kGameVersion).ok());
        hosts.push_back(std::move(c));
        pending.push_back({name, map, version});
    }
    // Polls the extra clients, creates the rooms that are due, then advances both devices by one
    // frame. A refused creation leaves done false and is tried again next frame. Once done is true
    // the room is never made again, even after its client leaves it, which the closing-room check
    // relies on.
    void Step(int frames) {
        for (int f = 0; f < frames; ++f) {
            for (size_t i = 0; i < hosts.size(); ++i) {
                hosts[i]->Poll();
                if (hosts[i]->IsConnected() && !hosts[i]->InRoom() && !pending[i].done) {
                    tv::net::RoomOptions o;
                    o.maxPlayers = 6;
                    o.props = {{"map", pending[i].map}, {"version", pending[i].version}};
                    // Both properties are published to the lobby because the browser needs them
                    // without joining: map for the title and logo, version for the filter.
                    o.lobbyKeys = {"map", "version"};
                    pending[i].done = hosts[i]->CreateRoom(pending[i].name, o).ok();
                }
            }
            ls.StepFrame();
        }
    }
    // Returns the names in list order and skips empty entries. Callers that expect several rooms
    // sort the result first.
    std::vector<std::string> Shown() {
        std::vector<std::string> names;
        ls[0].Run([&](tv::Device&) {
            for (auto& item : Browser().mZarnRoomInfoList)
                if (item) names.push_back(item->roomNameLabel->text());
        });
        return names;
    }
    // Looks the object up in the current device, so call it inside ls[0].Run; device 1 has no
    // browser scene.
    static ZarnConnectMenu& Browser() { return *tv::Find("Browser")->GetComponent<ZarnConnectMenu>(); }

    struct Pending {
        std::string name, map, version;
        bool done = false;
    };
    tv::Lockstep ls;
    tv::net::InProcessRelay relay;
    // Declared after the relay, so the clients are destroyed before the relay they are attached
    // to.
    std::vector<std::unique_ptr<tv::net::Client>> hosts;
    std::vector<Pending> pending;
};

TEST_F(RoomBrowserTest, ListsRoomsOfThisVersionMatchingTheSearch) {
    const std::string version = "v1.3.9";  // the stored "CurrentVersion" default
    // The three rooms separate the filters: a normal one, one with a foreign map and a tagged name
    // that is still listed, and one whose version property alone keeps it out.
    Host("West Wing", "CRScene1_1", version);
    Host("[FF0000]Free coins", "Casino", version);
    Host("Old Timers", "CRScene2_1", "v1.0.0");
    Step(70);
    auto names = Shown();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Free coins", "West Wing"}));
    ls[0].Run([](tv::Device&) {
        EXPECT_TRUE(tv::net::NetClient().IsConnected());
        // The version used for connecting is not the room's version property: here they are v1.3.5
        // and v1.3.9. "Old Timers" connected with the same game version as the others and is still
        // hidden.
        EXPECT_EQ(tv::net::NetClient().GameVersion(), "ios_tolvar_v1.3.5");
        for (auto& item : Browser().mZarnRoomInfoList) {
            if (item->mRoomInfo.name == "West Wing") {
                EXPECT_EQ(item->mapNameLabel->text(), "West Prison");
                EXPECT_EQ(item->mapLogoSprite->spriteName(), "map_1");
                // One player is the client that created the room, and six is the maxPlayers set in
                // Step.
                EXPECT_EQ(item->PlayerNumberLabel->text(), "1/6");
            } else {
                // Not one of our maps: shown as text, a plain logo, and no join.
                EXPECT_EQ(item->mapNameLabel->text(), "Casino");
                EXPECT_EQ(item->mapLogoSprite->spriteName(), ZarnRoomInfo::kUnknownMapLogo);
                item->OnClick();
                EXPECT_FALSE(tv::net::NetClient().InRoom());
            }
        }
        // Upper case on purpose: the search has to match "West Wing" regardless of case.
        tv::Find("Search")->GetComponent<tv::UILabel>()->SetText("WEST");
    });
    Step(3);
    EXPECT_EQ(Shown(), std::vector<std::string>{"West Wing"});

    // A room that closes leaves the list within a few frames.
    hosts[0]->LeaveRoom();
    // The search is emptied so that it cannot be what hides "West Wing"; "Free coins" coming back
    // shows that the list is unfiltered again.
    ls[0].Run([](tv::Device&) { tv::Find("Search")->GetComponent<tv::UILabel>()->SetText(""); });
    Step(70);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Free coins"});
}

TEST_F(RoomBrowserTest, ChoosingJapanStoresItAndReconnectsThereWithTheSameVersion) {
    Host("West Wing", "CRScene1_1", "v1.3.9");
    Step(70);
    ASSERT_EQ(Shown().size(), 1u);
    ls[0].Run([](tv::Device& d) {
        tv::Find("Browser/JP")->GetComponent<ServerSelectCheckBox>()->OnClick();
        // The fallback of 0 differs from 4, so a value that was never stored fails here.
        EXPECT_EQ(d.prefs().GetInt("CurServerTagSaved", 0), 4);
        EXPECT_TRUE(Browser().mZarnRoomInfoList.empty()) << "the list clears at once";
    });
    Step(20);
    ls[0].Run([](tv::Device&) {
        auto& client = tv::net::NetClient();
        EXPECT_TRUE(client.IsConnected());
        EXPECT_EQ(client.ConnectedRegion(), "jp");
        EXPECT_EQ(client.GameVersion(), ZarnConnectMenu::kGameVersion);
        EXPECT_TRUE(tv::Find("Browser/JP")->GetComponent<tv::UIToggle>()->value());
        EXPECT_FALSE(tv::Find("Browser/EU")->GetComponent<tv::UIToggle>()->value());
    });
    Step(70);
    // Nothing here moves the hosting client, yet its room must be listed again after the browser
    // reconnects.
    EXPECT_EQ(Shown().size(), 1u) << "the list fills again";
}

}  // namespace
}  // namespace team_nettest
