/*
 * Builds the worlds that the match tests run in: one device with a small match scene, or several
 * lockstep devices joined to one in-process room. Component types are registered before a scene
 * loads, because the scene names them by string. MatchRoom then works in a fixed order: add
 * devices, attach the relay, connect, create the room, join one by one, and load the scene last.
 * RoutedProbe components in that scene record the messages that reach them, so a test can compare
 * text and sender.
 */
#include "tests/match_net/Fixture.h"

#include <nlohmann/json.hpp>

#include "frontend/Register.h"
#include "match_net/Register.h"
#include "platform/core/Fields.h"
#include "platform/net/NetService.h"
#include "platform/ui/Ui.h"

namespace match_nettest {

TV_DEFINE_COMPONENT(FakeGameInfo)
void FakeGameInfo::Describe(tv::TypeBuilder<FakeGameInfo>&) {}

TV_DEFINE_COMPONENT(RoutedProbe)
void RoutedProbe::Describe(tv::TypeBuilder<RoutedProbe>& t) {
    t.Method("OnValveEnableProcessStr", &RoutedProbe::OnValveEnableProcessStr)
        .Method("OnBombInstallProcessStr", &RoutedProbe::OnBombInstallProcessStr)
        .Method("SetRobberWinOrLose", &RoutedProbe::SetRobberWinOrLose)
        .Method("DamageToPlayerStrOnline", &RoutedProbe::DamageToPlayerStrOnline)
        .Method("PickUpOneProp", &RoutedProbe::PickUpOneProp);
}

void RoutedProbe::Hear(const std::string& method, const std::string& param) {
    // The handlers receive only the message string, so the sender is read from the manager while
    // the call is being handled; -1 marks a message heard without a manager.
    int sender = CRMultiplayerManager::mInstance ? CRMultiplayerManager::mInstance->RoutedSender() : -1;
    // PickUpOneProp with "5" from player 2 is stored as "PickUpOneProp 5 from 2".
    heard.push_back(method + " " + param + " from " + std::to_string(sender));
}

void RegisterTestComponents() {
    tv::RegisterUiComponents();
    RegisterFrontendComponents();
    RegisterMatchNetComponents();
    tv::RegisterComponent<FakeGameInfo>();
    tv::RegisterComponent<RoutedProbe>();
}

std::string MatchSceneJson(bool online) {
    // The brace depth matters to nlohmann::json: {{"type", "X"}} is an object, while {{{"type",
    // "X"}}} is an array holding that object. Dropping one pair around a single component turns
    // its list into an object.
    nlohmann::json scene = {
        {"objects",
         {
             {{"name", "ExampleCharacter"},
              {"components", {{{"type", "CRPlayerInfo"}}, {{"type", "RoutedProbe"}}}}},
             {{"name", "GameInfo"}, {"components", {{{"type", "FakeGameInfo"}}}}},
             {{"name", "CRSynEvent"}, {"components", {{{"type", "CRSynEvent"}}}}},
             {{"name", "UIRoot"},
              {"components", {{{"type", "UIMenuDirector"}}}},
              {"children", {{{"name", "Panel(Lobby)"}}}}},
             {{"name", "CRMultiplayerManager"},
              {"components",
               {{{"type", "CRMultiplayerManager"},
                 {"multiplayerMode", online ? 1 : 0},
                 {"myPlayerObj", {{"ref", "ExampleCharacter"}}},
                 {"mLobbyPanel", {{"ref", "UIRoot/Panel(Lobby)"}}},
                 {"myGameInfo", {{"ref", "GameInfo"}}},
                 {"copTemplate", {{"template", "TestCop"}}},
                 {"robberTemplate", {{"template", "TestRobber"}}}},
                {{"type", "RoutedProbe"}}}}},
         }}};
    return scene.dump();
}

void LoadMatchScene(tv::Device& d, bool online) {
    // These names must match the copTemplate and robberTemplate entries of the scene.
    for (const char* name : {"TestCop", "TestRobber"})
        d.scenes().AddTemplate(name, {{"name", name}, {"components", {{{"type", "CRPlayerInfo"}}}}});
    auto r = d.scenes().LoadSceneFromJson("CRScene1_1", nlohmann::json::parse(MatchSceneJson(online)), "match");
    ASSERT_TRUE(r.ok()) << r.error();
}

RoutedProbe& ManagerProbe() {
    // Needs a loaded match scene on the current device; neither the manager nor the probe is
    // checked for null.
    return *Manager().gameObject()->GetComponent<RoutedProbe>();
}
RoutedProbe& PlayerProbe() {
    return *tv::Find("ExampleCharacter")->GetComponent<RoutedProbe>();
}

namespace {
tv::DeviceOptions Options(uint64_t seed) {
    tv::DeviceOptions o;
    o.seed = seed;
    // Seed 3 gives "device3", so every device of a room has its own name.
    o.name = "device" + std::to_string(seed);
    return o;
}
}  // namespace

MatchNetSceneTest::MatchNetSceneTest(bool online) : dev(Options(3)) {
    RegisterTestComponents();
    LoadMatchScene(dev, online);
}

MatchRoom::MatchRoom(int devices, int roundMinutes, std::uint32_t latencyFrames, SceneLoader loadScene) {
    // The work sits in Join because GoogleTest's ASSERT macros return from the function, which a
    // constructor does not allow.
    Join(devices, roundMinutes, latencyFrames, loadScene);
}

void MatchRoom::Join(int devices, int roundMinutes, std::uint32_t latencyFrames, const SceneLoader& loadScene) {
    RegisterTestComponents();
    // Seeds start at 1, so device i has the same seed as its expected player number, i + 1.
    for (int i = 0; i < devices; ++i) ls_.Add(Options(static_cast<uint64_t>(i + 1)));
    tv::net::InProcessOptions o;
    o.latencyFrames = latencyFrames;
    relay_ = std::make_unique<tv::net::InProcessRelay>(o);
    tv::net::UseInProcessRelay(ls_, *relay_);
    Each([](size_t, tv::Device&) { ASSERT_TRUE(tv::net::NetClient().Connect("ios_tolvar_v1.3.5").ok()); });
    bool connected = false;
    // Gives up after 100 frames. The flag is worked out afresh in each frame and ends true only if
    // every device is connected in that same frame.
    for (int f = 0; f < 100 && !connected; ++f) {
        Step();
        connected = true;
        Each([&](size_t, tv::Device&) { connected = connected && tv::net::NetClient().IsConnected(); });
    }
    ASSERT_TRUE(connected);
    On(0, [&](tv::Device&) {
        tv::net::RoomOptions room;
        room.maxPlayers = 8;
        // Room properties are text, so 15 minutes travels as "15".
        room.props = {{"map", "CRScene1_1"}, {"roundtime", std::to_string(roundMinutes)}};
        ASSERT_TRUE(tv::net::NetClient().CreateRoom("arena", room).ok());
    });
    // Allows for a trip each way plus two frames: with the default latency of 2 that is 6 frames.
    Step(2 * latencyFrames + 2);
    // One at a time, so player numbers follow the device order.
    for (size_t i = 1; i < size(); ++i) {
        On(i, [](tv::Device&) { ASSERT_TRUE(tv::net::NetClient().JoinRoom("arena").ok()); });
        Step(2 * latencyFrames + 2);
    }
    Each([&](size_t i, tv::Device& d) {
        // Tests address devices by index and players by number, so a mismatch must stop the setup
        // before any scene loads.
        ASSERT_EQ(tv::net::NetClient().LocalNumber(), static_cast<int32_t>(i + 1));
        if (loadScene)
            loadScene(d);
        else
            LoadMatchScene(d, true);
    });
}

MatchRoom::~MatchRoom() {
    // Scenes and clients go with their devices; the relay outlives them.
    ls_.SetBetweenFrames({});
}

void MatchRoom::Each(const std::function<void(size_t, tv::Device&)>& f) {
    for (size_t i = 0; i < ls_.size(); ++i) ls_[i].Run([&](tv::Device& d) { f(i, d); });
}

bool MatchRoom::StepUntil(const std::function<bool(size_t)>& done, int maxFrames) {
    // The condition is tested before the first step and after the last one: maxFrames of 3 gives
    // up to four checks and three steps, and 0 checks without stepping.
    for (int n = 0; n <= maxFrames; ++n) {
        bool all = true;
        // Once one device fails, done is not called for the devices after it in that pass, so it
        // should not rely on side effects.
        Each([&](size_t i, tv::Device&) { all = all && done(i); });
        if (all) return true;
        if (n < maxFrames) Step();
    }
    return false;
}

void MatchRoom::StartAll() {
    Each([](size_t, tv::Device&) {
        // Sets the status directly, without going through the panel. No frame runs here, so the
        // caller has to step afterwards.
        Me().mConnnectStatus = static_cast<int32_t>(CRConnectStatus::WaitForOtherPlayers);
    });
}

}  // namespace match_nettest
