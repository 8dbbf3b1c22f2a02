// The multiplayer selections: a new player creates a room that a second device sees in its browser
// and joins, on each kind of map; the local map choice; the limits of the creation panel; the
// time-out; and rooms whose properties another device made up.
#include <memory>
#include <optional>

#include "frontend/MultiplayerSelectDirector.h"
#include "platform/core/Lockstep.h"
#include "platform/input/Input.h"
#include "platform/net/Client.h"
#include "platform/net/InProcessRelay.h"
#include "platform/net/NetService.h"
#include "profile/UserData.h"
#include "team_net/ZarnConnectMenu.h"
#include "team_net/ZarnMultiplayerManager.h"
#include "team_net/ZarnRoomInfo.h"
#include "tests/frontend/Fixture.h"

namespace frontendtest {
namespace {

// The prefixes end in a slash, but kItem does not because the item itself is tapped too. Its path
// is clear only while one room is listed; the test with several rooms goes through the browser's
// own list instead.
const std::string kWW = "UI Root/Root(WorldWide)/";
const std::string kChoice = kWW + "Panel(RoomChoice)/";
const std::string kCreate = kWW + "Panel(RoomCreate)/";
const std::string kItem = kChoice + "RoomList/Table/RoomItem(Clone)";

// Every use is inside Run or On, so the instance is the one of the device being run. It must not
// be called from the test body directly.
MultiplayerSelectDirector& Director() {
    return *MultiplayerSelectDirector::mInstance;
}

// Devices in lockstep over one in-process relay; the relay can be held back to lose answers.
class Devices {
public:
    explicit Devices(int n) {
        RegisterMenuScenes();
        for (int i = 0; i < n; ++i) {
            tv::DeviceOptions o;
            o.name = "device" + std::to_string(i);
            // Each device gets a seed of its own, 100, 101 and so on, so their random draws differ
            // but repeat from run to run.
            o.seed = 100 + static_cast<uint64_t>(i);
            ls.Add(o);
        }
        tv::net::UseInProcessRelay(ls, relay);
        // Runs between the frames of the devices. The hosts are not devices, so nothing else would
        // poll them once they are in the list. Returning early while the relay is off freezes both
        // hosts and relay, and no answer arrives. The callback holds this object's address, so a
        // Devices must stay where it was built.
        ls.SetBetweenFrames([this](int64_t) {
            if (!relayOn) return;
            for (auto& h : hosts) h->Poll();
            relay.Step();
        });
        // The back-off is a static member and outlives the scene objects, so it is reset on each
        // device before anything connects.
        for (int i = 0; i < n; ++i) ls[i].Run([](tv::Device&) { ZarnConnectMenu::backoff = {}; });
    }
    void Load(int i, const char* scene) {
        // A failed assertion in here leaves only the lambda; the test itself carries on. The same
        // goes for the other helpers that assert inside Run.
        ls[i].Run([&](tv::Device& d) {
            auto r = d.scenes().LoadSceneNow(scene);
            ASSERT_TRUE(r.ok()) << r.error();
        });
    }
    void Step(int frames) { ls.StepFrames(frames); }
    // Steps until `done` holds on device i, at most `frames` frames.
    bool StepUntil(int i, int frames, const std::function<bool(tv::Device&)>& done) {
        // Checks first and steps afterwards, so a condition that already holds costs no frame.
        // Every step moves all the devices, not just device i.
        for (int f = 0; f < frames; ++f) {
            bool ok = false;
            ls[i].Run([&](tv::Device& d) { ok = done(d); });
            if (ok) return true;
            ls.StepFrame();
        }
        return false;
    }
    bool Connected(int i) {
        // Allows 240 frames, four seconds at 60 a second, for the connection to come up.
        return StepUntil(i, 240, [](tv::Device&) { return tv::net::NetClient().IsConnected(); });
    }
    void Tap(int i, const std::string& path) {
        ls[i].Run([&](tv::Device& d) {
            // Inactive objects are searched too, so a wrong path and a hidden button fail with
            // different messages.
            tv::GameObject* go = tv::FindObjectIncludingInactive(d, path);
            ASSERT_NE(go, nullptr) << path;
            ASSERT_TRUE(tv::UIEventSystem::Of(d).Tap(go)) << path << " is not visible";
        });
        // Sub-screens fade in for a quarter second; a finger waits for them too.
        ls.StepFrames(20);
    }
    // Brings a value out of a device's run. The result is built empty first and then assigned, so
    // T needs a default constructor, and T has to be named at the call.
    template <class T>
    T On(int i, const std::function<T(tv::Device&)>& fn) {
        T out{};
        ls[i].Run([&](tv::Device& d) { out = fn(d); });
        return out;
    }
    std::string Text(int i, const std::string& path) {
        return On<std::string>(i, [&](tv::Device& d) {
            auto* go = tv::FindObjectIncludingInactive(d, path);
            auto* l = go ? go->GetComponent<tv::UILabel>() : nullptr;
            // The marker keeps a missing label apart from one that is there but empty.
            return l ? l->text() : std::string("<no label>");
        });
    }
    bool Active(int i, const std::string& path) {
        return On<bool>(i, [&](tv::Device& d) {
            auto* go = tv::FindObjectIncludingInactive(d, path);
            // A missing object counts as inactive, so a false result alone does not tell a hidden
            // panel from a mistyped path.
            return go && go->activeInHierarchy();
        });
    }
    std::string Scene(int i) {
        return On<std::string>(i, [](tv::Device& d) { return d.scenes().currentName(); });
    }
    // A room made by a client of another program, with whatever properties it likes.
    void Host(const std::string& name, tv::net::Props props, uint16_t maxPlayers = 6) {
        // The client is driven by hand until it is connected, because the callback between frames
        // polls only those already in the hosts list. It connects with the game's own version
        // constant, as the devices' browser is expected to list its rooms.
        auto c = std::make_unique<tv::net::Client>();
        relay.Attach(*c);
        ASSERT_TRUE(c->Connect(ZarnConnectMenu::kGameVersion).ok());
        for (int f = 0; f < 10 && !c->IsConnected(); ++f) {
            c->Poll();
            relay.Step();
        }
        tv::net::RoomOptions o;
        o.maxPlayers = maxPlayers;
        o.props = props;
        // Every property is also named as a lobby key, so that others can read it from the room
        // list without joining.
        for (const auto& [k, v] : props) o.lobbyKeys.push_back(k);
        ASSERT_TRUE(c->CreateRoom(name, o).ok());
        // Keeping the client alive keeps its room open. From here on it is polled between frames,
        // so the room appears only after the devices have stepped.
        hosts.push_back(std::move(c));
    }

    // Members are destroyed in reverse order: first the hosts, then the relay they are attached
    // to, then the devices. Keep this order when adding members.
    tv::Lockstep ls;
    tv::net::InProcessRelay relay;
    std::vector<std::unique_ptr<tv::net::Client>> hosts;
    bool relayOn = true;
};

// The map a device tried to load: the prison maps come later, so their load is only requested.
bool Loads(Devices& d, int i, const std::string& map) {
    // Either sign will do: the scene is current, or the log holds the message of a load that was
    // asked for and refused. Waits at most 60 frames.
    return d.StepUntil(i, 60, [&](tv::Device& dev) {
        return dev.scenes().currentName() == map ||
               LoggedStart(dev, "Scene '" + map + "' couldn't be loaded");
    });
}

TEST(SelectionTest, ARoomCreatedOnEachKindOfMapIsListedJoinedAndLoadedByBoth) {
    struct Case {
        // Counted from the map the panel starts with: no tap stays on CRScene1_1, one reaches
        // CRScene3_1 and two reach FreeRun3_1.
        int nextTaps;
        const char* map;
        const char* shown;
        const char* logo;
    };
    const Case cases[] = {
        {0, "CRScene1_1", "West Prison", "map_1"},
        {1, "CRScene3_1", "Pirate Ship", "map_3"},
        {2, "FreeRun3_1", "Team Battle: Yard", "map_battle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        // New devices and a new relay for every map, so the host is a new player each time and no
        // earlier room is left in the list.
        Devices d(2);
        // The host starts as a new player does: consent first, then Play Online.
        d.Load(0, "MainMenu");
        d.Step(2);
        ASSERT_TRUE(d.Active(0, "UI Root/Panel(Terms)"));
        d.Tap(0, "UI Root/Panel(Terms)/Checkbox");
        d.Tap(0, "UI Root/Panel(Terms)/Image Button(Accept)");
        d.Tap(0, "UI Root/Panel(Menu)/Image Button(Online)");
        ASSERT_EQ(d.Scene(0), "MultiplayerSelect");
        // The second device goes straight to the selection, so only the host walks through consent
        // and the menu.
        d.Load(1, "MultiplayerSelect");
        ASSERT_TRUE(d.Connected(0));
        ASSERT_TRUE(d.Connected(1));
        // The name is generated on the host, so it is read there and compared later with what the
        // other device lists. The check below fixes only its beginning, since the rest varies.
        const std::string roomName =
            d.On<std::string>(0, [](tv::Device&) { return UserDataController::GetMyRoomName(); });
        EXPECT_EQ(roomName.rfind("Room Name ", 0), 0u);

        d.Tap(0, kChoice + "Image Button(Create)");
        ASSERT_TRUE(d.Active(0, kCreate + "Image Button(Start)"));
        EXPECT_FALSE(d.Active(0, kChoice + "RoomList"));
        for (int t = 0; t < c.nextTaps; ++t) d.Tap(0, kCreate + "Image Button(MapNext)");
        EXPECT_EQ(d.On<std::string>(0, [](tv::Device&) { return Director().mCurWWMapSelect; }), c.map);
        d.Tap(0, kCreate + "Row(Players)/Image Button(Add)");
        EXPECT_EQ(d.Text(0, kCreate + "Row(Players)/Label"), "Max Players : 7");
        // Decides which checks apply: a prison offers a round time, which must then reach the
        // guest, while a team battle hides that row.
        const bool battle = MultiplayerSelectDirector::IsTeamBattleMap(c.map);
        EXPECT_EQ(d.Active(0, kCreate + "Row(RoundTime)"), !battle) << "a team battle has its own length";
        if (!battle) {
            d.Tap(0, kCreate + "Row(RoundTime)/Image Button(Add)");
            EXPECT_EQ(d.Text(0, kCreate + "Row(RoundTime)/Label"), "Round Time : 16");
        }
        d.Tap(0, kCreate + "Image Button(Start)");
        ASSERT_TRUE(Loads(d, 0, c.map));

        // The second device lists the room with its map, name, logo and count, and joins it.
        ASSERT_TRUE(d.StepUntil(1, 120, [](tv::Device& dev) {
            // The item can exist before its data is in, so the wait covers both; reading the
            // labels earlier could find them unfilled.
            auto* go = tv::FindObjectIncludingInactive(dev, kItem);
            return go && go->GetComponent<ZarnRoomInfo>()->hasBeenSetted;
        }));
        EXPECT_EQ(d.Text(1, kItem + "/Map"), c.shown);
        EXPECT_EQ(d.Text(1, kItem + "/Name"), roomName);
        // One player, the host, out of the 7 chosen by the tap on Add, so the limit has travelled
        // with the room.
        EXPECT_EQ(d.Text(1, kItem + "/Count"), "1/7");
        EXPECT_EQ(d.On<std::string>(1,
                                    [](tv::Device& dev) {
                                        return tv::FindObjectIncludingInactive(dev, kItem + "/Logo")
                                            ->GetComponent<tv::UISprite>()
                                            ->spriteName();
                                    }),
                  c.logo);
        d.Tap(1, kItem);
        ASSERT_TRUE(Loads(d, 1, c.map));
        if (!battle) {
            // The guest never touched its own setting. The 16 comes from the host's choice and is
            // stored on joining.
            EXPECT_EQ(d.On<int>(1, [](tv::Device&) { return UserDataController::GetRoundTimeSetting(); }),
                      16);
        }

        if (battle) {
            // Both stand in the battle's team lobby and see each other there.
            for (int i = 0; i < 2; ++i) {
                // Waiting on device 0 steps device 1 as well, so the second wait often needs few
                // frames. The allowance of 300 covers the load and the meeting.
                ASSERT_TRUE(d.StepUntil(i, 300,
                                        [](tv::Device&) {
                                            auto* m = ZarnMultiplayerManager::mInstance.get();
                                            // There is no manager until the battle scene is up, so
                                            // a null one means "not yet" and the wait goes on.
                                            if (!m) return false;
                                            int seen = 0;
                                            // Slots stay in the list when nobody uses them, so
                                            // only those taken are counted. The player's own is
                                            // not among them: two devices give exactly one.
                                            for (const auto& s : m->otherPlayersInfoList) seen += !s.free();
                                            return seen == 1;
                                        }))
                    << "device " << i;
            }
        }
    }
}

TEST(SelectionTest, TheLocalSelectionLoadsEitherPrisonAndGoesBackToTheMenu) {
    Devices d(1);
    d.Load(0, "LocalMultiplayerSelect");
    d.Step(2);
    EXPECT_TRUE(d.Active(0, "UI Root/Root(Local)"));
    // The selection holds a local and a worldwide root, and only the one that fits the loaded
    // scene may be active.
    EXPECT_FALSE(d.Active(0, "UI Root/Root(WorldWide)"));
    EXPECT_EQ(d.Text(0, "UI Root/Root(Local)/MapName"), "West Prison");
    d.Tap(0, "UI Root/Root(Local)/Image Button(Start)");
    EXPECT_TRUE(d.Active(0, "UI Root/Root(Loading)"));
    // Local play loads the plain map name, CRScene1, where the online selection uses CRScene1_1.
    // The suffix is what tells the two kinds apart.
    EXPECT_TRUE(Loads(d, 0, "CRScene1"));
    // Back to the selection, as the match's menu button leads there.
    d.Load(0, "LocalMultiplayerSelect");
    d.Step(2);
    EXPECT_TRUE(d.Active(0, "UI Root/Root(Local)"));

    d.Tap(0, "UI Root/Root(Local)/Image Button(MapNext)");
    EXPECT_EQ(d.Text(0, "UI Root/Root(Local)/MapName"), "Pirate Ship");
    EXPECT_EQ(d.On<std::string>(0,
                                [](tv::Device& dev) {
                                    return tv::FindObjectIncludingInactive(dev,
                                                                           "UI Root/Root(Local)/MapPicture")
                                        ->GetComponent<tv::UITexture>()
                                        ->mainTexture();
                                }),
              "ThemePirate");
    d.Tap(0, "UI Root/Root(Local)/Image Button(Start)");
    EXPECT_TRUE(Loads(d, 0, "CRScene3"));
    // Asked after two local starts. The state is cast to int so that a failed comparison prints as
    // a plain number.
    EXPECT_EQ(d.On<int>(0, [](tv::Device&) { return static_cast<int>(tv::net::NetClient().State()); }),
              static_cast<int>(tv::net::ConnectionState::Disconnected))
        << "local play never connects";

    d.Load(0, "LocalMultiplayerSelect");
    d.Step(2);
    d.Tap(0, "UI Root/Root(Local)/Image Button(Back)");
    d.Step(15);
    EXPECT_EQ(d.Scene(0), "MainMenu");
}

TEST(SelectionTest, TheCreationPanelKeepsItsLimitsAndMapsAndEscapeLeavesTheService) {
    Devices d(1);
    d.Load(0, "MultiplayerSelect");
    ASSERT_TRUE(d.Connected(0));
    d.ls[0].Run([](tv::Device&) {
        auto& m = Director();
        // More calls than the range has steps, so the value has to stop at its limit: players stay
        // within 3 to 8. The 50 calls for the time likewise exceed the 45 minutes between 15 and
        // 60.
        for (int i = 0; i < 10; ++i) m.WWMaxPlayersAdd();
        EXPECT_EQ(m.mWWMaxPlayersNum, 8);
        for (int i = 0; i < 10; ++i) m.WWMaxPlayersSub();
        EXPECT_EQ(m.mWWMaxPlayersNum, 3);
        for (int i = 0; i < 50; ++i) m.WWMaxTimeAdd();
        EXPECT_EQ(m.mWWMaxRoundTime, 60);
        // The stored setting follows the panel at once, at the upper limit as well as the lower.
        EXPECT_EQ(UserDataController::GetRoundTimeSetting(), 60);
        for (int i = 0; i < 50; ++i) m.WWMaxTimeSub();
        EXPECT_EQ(m.mWWMaxRoundTime, 15);
        EXPECT_EQ(UserDataController::GetRoundTimeSetting(), 15);

        struct Case {
            const char* from;
            bool next;
            const char* to;
        };
        // The maps form a ring: CRScene1_1, CRScene3_1, FreeRun3_1, FreeRun4_1 and back to the
        // start. CRScene2_1 is not in it, but stepping from there leads to the prisons on either
        // side. A name that is not known stays as it is.
        const Case cases[] = {
            {"CRScene1_1", true, "CRScene3_1"},  {"CRScene3_1", true, "FreeRun3_1"},
            {"FreeRun3_1", true, "FreeRun4_1"},  {"FreeRun4_1", true, "CRScene1_1"},
            {"CRScene1_1", false, "FreeRun4_1"}, {"CRScene3_1", false, "CRScene1_1"},
            {"CRScene2_1", true, "CRScene3_1"},  {"CRScene2_1", false, "CRScene1_1"},
            {"Elsewhere", true, "Elsewhere"},
        };
        for (const Case& c : cases) {
            // Set directly, so every row starts from its own map whatever the previous one left
            // behind.
            m.mCurWWMapSelect = c.from;
            c.next ? m.ToWWNextMap() : m.ToWWPreMap();
            EXPECT_EQ(m.mCurWWMapSelect, c.to) << c.from << (c.next ? " next" : " previous");
        }
    });
    // Escape steps back as the Back buttons do: from the creation panel to the list, then out.
    auto escape = [&] {
        // The key is held for one frame and released for another, so a second call counts as a new
        // press and not as the same key still held.
        d.ls[0].Run([](tv::Device& dev) { tv::Input::Of(dev).InjectKey("escape", true); });
        d.Step(1);
        d.ls[0].Run([](tv::Device& dev) { tv::Input::Of(dev).InjectKey("escape", false); });
        d.Step(1);
    };
    d.Tap(0, kChoice + "Image Button(Create)");
    ASSERT_TRUE(d.Active(0, kCreate + "Image Button(Start)"));
    escape();
    EXPECT_TRUE(d.Active(0, kChoice + "RoomList"));
    EXPECT_FALSE(d.Active(0, kCreate + "Image Button(Start)"));
    escape();
    // Asked before the extra frames: the connection has to be gone already, not only once the menu
    // has replaced the scene.
    EXPECT_FALSE(d.On<bool>(0, [](tv::Device&) { return tv::net::NetClient().IsConnected(); }));
    d.Step(15);
    EXPECT_EQ(d.Scene(0), "MainMenu");
}

TEST(SelectionTest, AnAnswerAfterTheTimeOutDoesNothing) {
    Devices d(1);
    d.Load(0, "MultiplayerSelect");
    ASSERT_TRUE(d.Connected(0));
    d.Tap(0, kChoice + "Image Button(Create)");
    d.relayOn = false;  // the request goes out, no answer comes back
    d.Tap(0, kCreate + "Image Button(Start)");
    EXPECT_EQ(d.Text(0, "UI Root/Root(Loading)/LoadingLabel"), "LOADING...");
    // 900 frames are 15 seconds at 60 a second, on top of the 20 frames that the tap itself has
    // stepped.
    d.Step(60 * 15);
    EXPECT_EQ(d.Text(0, "UI Root/Root(Loading)/LoadingLabel"), "CONNECTION TIMEOUT...");
    // Nothing may be pending after the time-out, or the late answer would still find a request to
    // complete.
    EXPECT_EQ(d.On<int>(0, [](tv::Device&) { return static_cast<int>(Director().pending()); }), 0);
    d.relayOn = true;
    // The relay runs again and can deliver its late answer during these 185 frames. The message
    // stays up for about three seconds of them and then gives way to the room list.
    d.Step(60 * 3 + 5);
    EXPECT_EQ(d.Text(0, "UI Root/Root(Loading)/LoadingLabel"), "LOADING...");
    EXPECT_TRUE(d.Active(0, kChoice + "RoomList"));
    EXPECT_EQ(d.Scene(0), "MultiplayerSelect");
    // The log remembers a load even if it was refused, so this also rules out an attempt that left
    // the current scene unchanged.
    EXPECT_FALSE(d.On<bool>(0, [](tv::Device& dev) { return LoggedStart(dev, "Scene 'CRScene1_1'"); }));
    d.Tap(0, kWW + "Image Button(Back)");
    EXPECT_EQ(d.Scene(0), "MainMenu");
}

TEST(SelectionTest, ATakenRoomNameAndAFullRoomAreRefusedWithTheirMessages) {
    Devices d(1);
    const std::string v = "v1.3.9";
    d.Host("Taken", {{"map", "CRScene1_1"}, {"version", v}});
    // With room for one player the hosting client fills it alone, so it is full from the start.
    d.Host("Full", {{"map", "CRScene1_1"}, {"version", v}}, 1);
    d.Load(0, "MultiplayerSelect");
    ASSERT_TRUE(d.Connected(0));
    // Replaces the generated name before the panel is used, so the creation request collides with
    // the room hosted above.
    d.ls[0].Run([](tv::Device&) { UserDataController::SetMyRoomName("Taken"); });
    d.Tap(0, kChoice + "Image Button(Create)");
    d.Tap(0, kCreate + "Image Button(Start)");
    d.Step(5);
    EXPECT_EQ(d.Text(0, "UI Root/Root(Loading)/LoadingLabel"), "ROOM NAME ALREADY EXIST!");
    EXPECT_FALSE(d.On<bool>(0, [](tv::Device&) { return tv::net::NetClient().IsConnected(); }))
        << "it leaves";
    // This message stays for about four seconds, one longer than the others. After it the label is
    // back to its usual text and the browser must reconnect on its own.
    d.Step(60 * 4 + 5);
    EXPECT_EQ(d.Text(0, "UI Root/Root(Loading)/LoadingLabel"), "LOADING...");
    EXPECT_TRUE(d.Active(0, kChoice + "RoomList"));
    ASSERT_TRUE(d.Connected(0)) << "and the browser connects again";

    // A room that filled up between the list and the tap: the device stays connected.
    d.ls[0].Run([](tv::Device&) {
        // Built by hand in place of a tap, so the join is sent whatever the list shows. The map
        // has to be a known one, since an unknown map is refused with a different message.
        tv::net::RoomEntry room;
        room.name = "Full";
        room.lobbyProps = {{"map", "CRScene1_1"}};
        Director().WWJoinRoomNStart(room);
    });
    d.Step(5);
    EXPECT_EQ(d.Text(0, "UI Root/Root(Loading)/LoadingLabel"), "SELECTED ROOM IS FULL!");
    EXPECT_TRUE(d.On<bool>(0, [](tv::Device&) { return tv::net::NetClient().IsConnected(); }));
    d.Step(60 * 3 + 5);
    EXPECT_TRUE(d.Active(0, kChoice + "RoomList"));
    EXPECT_EQ(d.Scene(0), "MultiplayerSelect");
}

TEST(SelectionTest, RoomRoundTimesAreClampedAndOnlyWholeNumbersCount) {
    struct Case {
        std::optional<std::string> roundtime;
        std::optional<int> minutes;
    };
    // Numbers are pulled into 15 to 60, so 0 and -5 give 15 and 1000 gives 60. Text that is not a
    // number from end to end gives no value, and 12abc is not read as 12.
    const Case cases[] = {
        {"30", 30},          {"0", 15},
        {"1000", 60},        {"-5", 15},
        {"x", std::nullopt}, {"12abc", std::nullopt},
        {"", std::nullopt},  {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        tv::net::RoomEntry room;
        room.lobbyProps = {{"map", "CRScene1_1"}};
        // The property is left out altogether when the case has none, which is different from the
        // row where it is present but empty.
        if (c.roundtime) room.lobbyProps.push_back({"roundtime", *c.roundtime});
        EXPECT_EQ(MultiplayerSelectDirector::RoomRoundTime(room), c.minutes)
            << c.roundtime.value_or("<none>");
    }
}

TEST(SelectionTest, HostileRoomsAreListedPlainlyAndOnlyOurMapsAreJoined) {
    Devices d(1);
    const std::string v = "v1.3.9";  // the stored "CurrentVersion" default
    // Each room tests something else: a colour code in the name with an unknown map, no map at
    // all, a map for local play, a name that only looks like a yard, and a real map with a round
    // time far over the limit.
    d.Host("[FF0000]Free coins", {{"map", "Casino"}, {"version", v}, {"roundtime", "30"}});
    d.Host("No map", {{"version", v}});
    d.Host("Wifi prison", {{"map", "CRScene1"}, {"version", v}});
    d.Host("Far yard", {{"map", "FreeRun7_1"}, {"version", v}});
    d.Host("Long round", {{"map", "CRScene2_1"}, {"version", v}, {"roundtime", "1000"}});
    d.Load(0, "MultiplayerSelect");
    ASSERT_TRUE(d.Connected(0));
    ASSERT_TRUE(d.StepUntil(0, 200, [](tv::Device&) {
        int set = 0;
        // Entries of the list can be null, so each is checked before it is read. The wait ends
        // when all five rooms have been filled in.
        for (auto& item :
             tv::Find("UI Root/Root(WorldWide)/Browser")->GetComponent<ZarnConnectMenu>()->mZarnRoomInfoList)
            set += item && item->hasBeenSetted;
        return set == 5;
    }));
    struct Case {
        const char* room;
        const char* shown;
        const char* map;
        bool joins;
    };
    // Rooms are found by their raw name, while the label shows it without the colour code. An
    // unknown map is shown as its plain text. The room that can be joined has to come last,
    // because joining it leaves the selection.
    const Case cases[] = {
        {"[FF0000]Free coins", "Free coins", "Casino", false},  {"No map", "No map", "", false},
        {"Wifi prison", "Wifi prison", "CRScene1", false},      {"Far yard", "Far yard", "FreeRun7_1", false},
        {"Long round", "Long round", "Christmas Prison", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        std::string path;
        d.ls[0].Run([&](tv::Device&) {
            for (auto& item : tv::Find("UI Root/Root(WorldWide)/Browser")
                                  ->GetComponent<ZarnConnectMenu>()
                                  ->mZarnRoomInfoList)
                if (item && item->mRoomInfo.name == c.room) {
                    EXPECT_EQ(item->roomNameLabel->text(), c.shown);
                    EXPECT_EQ(item->mapNameLabel->text(), c.map);
                    if (!c.joins) {
                        EXPECT_EQ(item->mapLogoSprite->spriteName(), ZarnRoomInfo::kUnknownMapLogo);
                    }
                    // Taps reach every component of the item, as the event system's click does.
                    item->gameObject()->SendMessage("OnClick");
                }
        });
        d.Step(3);
        if (c.joins) {
            // CRScene2_1 is accepted here although the creation panel's ring never leads to it.
            // Its round time of 1000 is stored as 60, the upper limit.
            EXPECT_TRUE(Loads(d, 0, "CRScene2_1"));
            EXPECT_EQ(d.On<int>(0, [](tv::Device&) { return UserDataController::GetRoundTimeSetting(); }),
                      60);
        } else {
            EXPECT_EQ(d.Text(0, "UI Root/Root(Loading)/LoadingLabel"), "THIS ROOM'S MAP IS NOT AVAILABLE!");
            // The refusal comes before any join, so the device is not in a room while the message
            // is up.
            EXPECT_FALSE(d.On<bool>(0, [](tv::Device&) { return tv::net::NetClient().InRoom(); }));
            // Waits until the message has gone and the list is back, so the next row starts from
            // the same state.
            d.Step(60 * 3 + 5);
            EXPECT_TRUE(d.Active(0, kChoice + "RoomList"));
        }
    }
}

}  // namespace
}  // namespace frontendtest
