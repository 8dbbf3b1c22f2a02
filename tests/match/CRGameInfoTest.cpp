/*
 * Checks the text a device writes for its world: that it is written exactly, that another device
 * can take it over, and that broken input is refused. The first tests load the prison map offline
 * on two lockstep devices and carry a text from one to the other by hand. The later ones put four
 * devices in a match, raise events or send raw messages from clients, step frames, and compare
 * each device's world with the server's. Code that touches a world must run inside that device's
 * Run or On, after the map has loaded.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "frontend/Register.h"
#include "match/CRDoor.h"
#include "match/CRGameInfo.h"
#include "match/CRLadder.h"
#include "match/CRPlayer.h"
#include "match/CRProp.h"
#include "match/CRPropBox.h"
#include "match/CRValve.h"
#include "match/CRWorldState.h"
#include "match/Register.h"
#include "match_net/CRMultiplayerManager.h"
#include "match_net/CRSynEvent.h"
#include "match_net/Register.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Animation.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Lockstep.h"
#include "platform/core/TypeRegistry.h"
#include "platform/net/NetService.h"
#include "platform/physics/Collider.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/Ui.h"
#include "profile/Profile.h"
#include "tests/match_net/Fixture.h"

namespace matchtest {
namespace {

void RegisterWorldTypes() {
    RegisterPrisonSceneComponents();
}

// The prison test map with one of each object, its holder given the prop templates and the session
// manager wired to it.
nlohmann::json WorldScene(tv::Device& d, bool online) {
    // Parsing throws if the file is absent or broken, so a bad map stops the test here instead of
    // giving a half-built world.
    std::ifstream in(d.scenes().assetsDir() / "scenes" / "CRWorldTest.json");
    nlohmann::json scene = nlohmann::json::parse(in);
    // Wraps a name as an object with the one key "template", for instance {"template":
    // "PropClub"}, which the scene text uses where a field holds a prop template.
    auto tpl = [](const char* name) { return nlohmann::json{{"template", name}}; };
    for (auto& o : scene["objects"]) {
        // The holder's component is appended, not merged, so the map file itself need not have
        // one. Club, sword and bow have plain, Christmas and pirate templates; ladder, valve, gift
        // and bomb have one each, which the theme test relies on.
        if (o["name"] == "GameInfo")
            o["components"].push_back({{"type", "CRGameInfo"},
                                       {"goPropClub", tpl("PropClub")},
                                       {"goPropSword", tpl("PropSword")},
                                       {"goPropBow", tpl("PropBow")},
                                       {"goPropLadder", tpl("PropLadder")},
                                       {"goPropValve", tpl("PropValve")},
                                       {"goPropGift1", tpl("PropGift1")},
                                       {"goPropBomb1", tpl("PropBomb")},
                                       {"goChritmasPropClub", tpl("PropClubChristmas")},
                                       {"goChritmasPropSword", tpl("PropSwordChristmas")},
                                       {"goChritmasPropBow", tpl("PropBowChristmas")},
                                       {"goPiratePropClub", tpl("PropClubPirate")},
                                       {"goPiratePropSword", tpl("PropSwordPirate")},
                                       {"goPiratePropBow", tpl("PropBowPirate")}});
        // update() overwrites these three keys and keeps the component's other fields. It works on
        // components[0], so the manager must stay first in that object's list in the map file.
        if (o["name"] == "CRMultiplayerManager")
            o["components"][0].update({{"multiplayerMode", online ? 1 : 0},
                                       {"myPlayerObj", {{"ref", "ExampleCharacter"}}},
                                       {"myGameInfo", {{"ref", "GameInfo"}}}});
    }
    return scene;
}

// Must return void, as ASSERT_TRUE needs. A failed load ends just this function: the failure is
// recorded, but the caller goes on.
void LoadWorld(tv::Device& d, bool online) {
    auto r = d.scenes().LoadSceneFromJson("CRScene1_1", WorldScene(d, online), "world");
    ASSERT_TRUE(r.ok()) << r.error();
}

// These accessors dereference the running device's singletons without a check, so calling them
// before the world has loaded would crash. The references belong to that device and must not be
// carried over to another one.
CRGameInfo& Info() { return *CRGameInfo::mInstance; }
CRWorldState& World() { return *CRWorldState::mInstance; }
CRPlayerInfo& Me() { return *CRMultiplayerManager::mInstance->myPlayerInfo; }
// Sets the role in the local record alone, which is enough offline; in a room the match chooses
// the server itself.
void BecomeServer() { Me().mServerOrClient = static_cast<int32_t>(CRServerOrClient::Server); }

// What a device's world says, read back from the text it would send.
CRGameInfoState View() {
    CRWorldState& w = World();
    // The state is sized from this world's own object counts before the text is read into it, so
    // that each part of the text has matching slots to land in.
    CRGameInfoState s = CRGameInfoState::OfSizes(w.staticValves.size(), w.dynamicValves.size(),
                                                 w.dynamicLadders.size(), w.probBoxs.size(), w.doors.size());
    s.ApplyGameInfoString(Info().ParseGameInfoToString());
    return s;
}

// Devices agree when everything but the loose props' exact places matches (those fall a little
// under each device's own physics between two texts).
bool SameWorld(CRGameInfoState a, CRGameInfoState b) {
    // Props are compared pairwise in list order: index and type must be equal and positions less
    // than 0.5 apart, so a prop 0.4 lower on one device still agrees. Rotation is not compared.
    // Both states are taken by value because their props are cleared afterwards, leaving a == b to
    // judge the rest.
    auto sameProps = a.props.size() == b.props.size();
    for (size_t i = 0; sameProps && i < a.props.size(); ++i)
        sameProps = a.props[i].m_DynamicIndex == b.props[i].m_DynamicIndex &&
                    a.props[i].m_Proptype == b.props[i].m_Proptype &&
                    (a.props[i].position - b.props[i].position).Magnitude() < 0.5f;
    a.props.clear();
    b.props.clear();
    return sameProps && a == b;
}

// Two offline devices with the same map and no network between them; the tests pass texts across
// themselves.
class CRGameInfoTest : public ::testing::Test {
protected:
    CRGameInfoTest() {
        // Registration comes before loading because the scene names its component types by string.
        RegisterWorldTypes();
        ls.Add({});
        ls.Add({});
        for (size_t i = 0; i < ls.size(); ++i) ls[i].Run([](tv::Device& d) { LoadWorld(d, false); });
        // Gives the loaded objects one frame before a test reads or changes them.
        ls.StepFrames(1);
    }
    tv::Lockstep ls;
};

}  // namespace

TEST_F(CRGameInfoTest, AKnownWorldWritesItsTextAndAnotherDeviceTakesItOver) {
    std::string text;
    ls[0].Run([&](tv::Device&) {
        CRWorldState& w = World();
        // The counts are asserted first since the code below indexes element 0 of these lists, and
        // the expected texts are written out for nine boxes and two doors.
        ASSERT_EQ(w.staticValves.size(), 1u);
        ASSERT_EQ(w.dynamicValves.size(), 1u);
        ASSERT_EQ(w.dynamicLadders.size(), 1u);
        ASSERT_EQ(w.probBoxs.size(), 9u);
        ASSERT_EQ(w.doors.size(), 2u);
        // Seven '@' split the text into eight parts: fixed valves, fitted valves, ladders, boxes,
        // doors, loose props, a prop counter and the bomb. Here no prop lies about, so the sixth
        // part is empty and the counter is 0.
        EXPECT_EQ(Info().ParseGameInfoToString(), "1&1@1&0@0@0_0_0_0_0_0_0_0_0@1_1@@0@False");

        // Each assignment flips one figure in the text: the fixed valve's first goes 1 to 0, the
        // second valve's last 0 to 1, the ladder 0 to 1, the first box 0 to 1 and the first door 1
        // to 0.
        w.staticValves[0]->m_Doorvalvestate = CRDoorValveState::DoorValveDown;
        w.dynamicValves[0]->isVisible = true;
        w.dynamicLadders[0]->isVisible = true;
        w.probBoxs[0]->PropBoxLifeState = CRLifeState::Died;
        w.doors[0]->m_Doorstate = CRDoorState::DoorOpen;
        BecomeServer();
        // Type 2 is the sword. ApplyPropCreate gives it index 0 and moves the counter to 1; the
        // text then shows its position with two decimals and its rotation with five.
        CRProp* sword = Info().CreateAPropObj(2, {12.5f, 0.35f, -4.0f});
        ASSERT_NE(sword, nullptr);
        Info().ApplyPropCreate(sword);
        Info().ApplyBombInstall(true);
        text = Info().ParseGameInfoToString();
        EXPECT_EQ(text,
                  "0&1@1&1@1@1_0_0_0_0_0_0_0_0@0_1@"
                  "0&(12.50, 0.35, -4.00)&2&(0.00000, 0.00000, 0.00000, 1.00000)@1@True");
    });
    ls[1].Run([&](tv::Device&) {
        EXPECT_TRUE(Info().ApplyGameInfoText(text));
        // The bomb model follows the received word in the bomb's own update; the rest at once.
        const std::string back = Info().ParseGameInfoToString();
        // Cutting both texts at their last '@' drops the bomb's part, so the first seven parts are
        // compared and the bomb's word is checked through BombOne below.
        EXPECT_EQ(back.substr(0, back.rfind('@')), text.substr(0, text.rfind('@')));
        CRWorldState& w = World();
        ASSERT_EQ(w.props.size(), 1u);
        EXPECT_EQ(w.props[0]->gameObject()->name(), "PropSword(Clone)");
        EXPECT_EQ(w.props[0]->m_DynamicIndex, 0);
        EXPECT_TRUE(w.BombOne);
        EXPECT_TRUE(w.dynamicValves[0]->isVisible);
    });
    // Moved on the server, the same object follows; gone on the server, it goes.
    ls[1].Run([&](tv::Device&) {
        // Kept to show that a text with the same index 0 moves the existing object instead of
        // making a new one. The pointer must not be used once the text with no props has removed
        // that object.
        CRProp* before = World().props[0].get();
        // The rotation (0, 0.70711, 0, 0.70711) is a quarter turn about the vertical axis, so both
        // place and turn differ from what the sword had.
        Info().ParseStringToGameInfo(
            "0&1@1&1@1@1_0_0_0_0_0_0_0_0@0_1@0&(1.00, 2.00, 3.00)&2&(0.00000, 0.70711, 0.00000, 0.70711)@1@True");
        ASSERT_EQ(World().props.size(), 1u);
        EXPECT_EQ(World().props[0].get(), before);
        EXPECT_EQ(before->transform()->position(), tv::Vector3(1, 2, 3));
        EXPECT_NEAR(before->transform()->rotation().y, 0.70711f, 1e-4f);
        // An empty props part means that no loose prop is left, so the sword must go, while the
        // counter stays at 1.
        Info().ParseStringToGameInfo("0&1@1&1@1@1_0_0_0_0_0_0_0_0@0_1@@1@False");
        EXPECT_TRUE(World().props.empty());
        EXPECT_FALSE(World().BombOne);
        // A new prop lands unrotated; its rotation comes with the next text.
        Info().ParseStringToGameInfo(
            "0&1@1&1@1@1_0_0_0_0_0_0_0_0@0_1@7&(1.00, 2.00, 3.00)&1&(0.00000, 0.70711, 0.00000, 0.70711)@8@False");
        ASSERT_EQ(World().props.size(), 1u);
        EXPECT_EQ(World().props[0]->transform()->rotation(), tv::Quaternion::Identity());
        // The index comes from the text, 7, and not from a local count, so that later pick-ups
        // name the same prop on each device.
        EXPECT_EQ(World().props[0]->m_DynamicIndex, 7);
    });
}

TEST_F(CRGameInfoTest, PropTemplatesFollowTheTheme) {
    struct Case {
        int theme;
        int type;
        const char* clone;
    };
    // Theme 1 gives the Christmas template and theme 2 the pirate one, for types that have them. A
    // ladder stays plain under theme 2, and theme 7, which has no templates, falls back to the
    // plain sword.
    const Case cases[] = {
        {2, 1, "PropClubPirate(Clone)"}, {1, 3, "PropBowChristmas(Clone)"}, {2, 4, "PropLadder(Clone)"},
        {7, 2, "PropSword(Clone)"},      {0, 6, "PropBomb(Clone)"},
    };
    for (const Case& c : cases) {
        ls[0].Run([&](tv::Device& d) {
            // The theme is stored before the world is loaded afresh, so the case holds whether the
            // theme is read at loading or when the prop is made.
            d.prefs().SetInt("PlayerThemeType", c.theme);
        });
        ls[0].Run([](tv::Device& d) { LoadWorld(d, false); });
        ls[0].Run([&](tv::Device&) {
            CRProp* p = Info().CreateAPropObj(c.type, {0, 1, 0});
            ASSERT_NE(p, nullptr) << c.clone;
            EXPECT_EQ(p->gameObject()->name(), c.clone) << "theme " << c.theme;
            EXPECT_EQ(p->transform()->rotation(), tv::Quaternion::Identity());
        });
    }
    ls[0].Run([](tv::Device&) {
        // Types just outside 1 to 6, and ones far off or negative, must give null and not some
        // default prop.
        for (int type : {0, 7, 199, -1}) EXPECT_EQ(Info().CreateAPropObj(type, {0, 1, 0}), nullptr) << type;
    });
}

TEST_F(CRGameInfoTest, MalformedTextsLeaveTheWorldAlone) {
    ls[0].Run([](tv::Device&) {
        const std::string before = Info().ParseGameInfoToString();
        // In turn: no text, eight empty parts, one '@' too many, no separators at all, and the
        // right number of parts with letters for figures and two boxes where the world has nine.
        for (const char* bad : {"", "@@@@@@@", "1&1@1&0@0@0_0_0_0_0_0_0_0_0@1_1@@0@False@", "garbage",
                                "x&y@x&y@x@x_x@x_x@@x@x"}) {
            Info().ParseStringToGameInfo(bad);
            EXPECT_EQ(Info().ParseGameInfoToString(), before) << bad;
        }
        // Props without a template, with broken numbers or a repeated index create one prop at most.
        Info().ParseStringToGameInfo(
            "1&1@1&0@0@0_0_0_0_0_0_0_0_0@1_1@"
            "1&(1, 1, 1)&0&(0, 0, 0, 1)_2&(1, 1, 1)&7&(0, 0, 0, 1)_3&(nan, 1, 1)&2&(0, 0, 0, 1)_"
            "4&(1, 1)&2&(0, 0, 0, 1)_5&(1, 1, 1)&2&(0, 0, 0, 1)_5&(2, 2, 2)&3&(0, 0, 0, 1)@6@False");
        // The frame of the text is sound, so entries are judged one by one: 1 and 2 have types
        // without a template, 3 has a nan, 4 has two coordinates. The first entry with index 5 is
        // a good sword and stays; the second, a bow, is dropped as a repeat.
        ASSERT_EQ(World().props.size(), 1u);
        EXPECT_EQ(World().props[0]->m_DynamicIndex, 5);
        EXPECT_EQ(World().props[0]->m_Proptype, CRPropType::PropSword);

        // Ten thousand well-formed props with distinct indices, joined by '_', so nothing but the
        // cap on loose props can hold the number down.
        std::string flood = "1&1@1&0@0@0_0_0_0_0_0_0_0_0@1_1@";
        for (int i = 0; i < 10000; ++i)
            flood += (i ? "_" : "") + std::to_string(i) + "&(0.00, 1.00, 0.00)&1&(0, 0, 0, 1)";
        Info().ParseStringToGameInfo(flood + "@10000@False");
        // The world fills up to exactly the cap: the surplus is dropped, but the text as a whole
        // is not refused.
        EXPECT_EQ(World().props.size(), CRGameInfoState::kMaxLooseProps);
    });
}

// ---- four devices over the in-process relay --------------------------------------------------------

namespace {

// Four networked devices in a started match, with the chosen server's device number and the three
// others sorted out for the tests.
class WorldRoom : public ::testing::Test {
protected:
    WorldRoom() {
        RegisterWorldTypes();
        room = std::make_unique<match_nettest::MatchRoom>(4, 15, 2, [](tv::Device& d) { LoadWorld(d, true); });
        room->Step(30);  // every record has arrived
        room->StartAll();
        // The result is kept in ok because ASSERT macros cannot be used in a constructor; each
        // test asserts it first. Without a chosen server, the server index would stay 0 and mean
        // nothing.
        ok = room->StepUntil([](size_t) { return CRMultiplayerManager::mInstance->serverPeerId != "null"; }, 300);
        room->Step(30);  // the chosen player's record reaches everyone
        room->Each([&](size_t i, tv::Device&) {
            if (Me().mServerOrClient == static_cast<int32_t>(CRServerOrClient::Server)) server = i;
        });
        for (size_t i = 0; i < room->size(); ++i)
            if (i != server) clients.push_back(i);
    }
    // Within 0.5 s (30 frames) the server's world has the change and every device shows that world.
    bool EveryoneSoon(const std::function<bool()>& serverHas) {
        // The check comes before the step, so a change already in place passes at frame 0 and the
        // last check comes after 30 steps. All views are taken between the same two steps, so they
        // belong to one moment.
        for (int frame = 0; frame <= 30; ++frame) {
            std::vector<CRGameInfoState> views(room->size());
            bool has = false;
            room->Each([&](size_t i, tv::Device&) {
                views[i] = View();
                // The condition runs inside the server's device, so it may use World() and Info()
                // directly.
                if (i == server) has = serverHas();
            });
            // Starting from has keeps devices that still agree on the old world from passing as
            // done.
            bool same = has;
            for (const CRGameInfoState& v : views) same = same && SameWorld(v, views[server]);
            if (same) return true;
            room->Step();
        }
        return false;
    }
    // Runs f on the server's device and hands its result out. The result type must be
    // default-constructible and assignable, so f cannot return void. Return plain values: a
    // pointer or reference into the world would be used outside its device.
    template <class F>
    auto OnServer(F f) {
        decltype(f()) r{};
        room->On(server, [&](tv::Device&) { r = f(); });
        return r;
    }

    std::unique_ptr<match_nettest::MatchRoom> room;
    bool ok = false;
    size_t server = 0;
    std::vector<size_t> clients;
};

}  // namespace

TEST_F(WorldRoom, ClientEventsReachTheServerAndEveryDeviceShowsTheSameWorld) {
    ASSERT_TRUE(ok);
    ASSERT_EQ(clients.size(), 3u);
    // Events name objects by their own ids, not by their place in the lists, so the ids are read
    // from the server's world first.
    const int32_t valveId = OnServer([] { return static_cast<int32_t>(World().dynamicValves[0]->m_ValveID); });
    const int32_t ladderId = OnServer([] { return static_cast<int32_t>(World().dynamicLadders[0]->m_LadderID); });
    const int32_t boxId = OnServer([] { return static_cast<int32_t>(World().probBoxs[0]->PropBoxID); });

    room->On(clients[0], [&](tv::Device&) { CRSynEvent::GenValveEnableEvent(valveId); });
    EXPECT_TRUE(EveryoneSoon([] { return World().dynamicValves[0]->isVisible; })) << "valve fitted";

    room->On(clients[1], [&](tv::Device&) { CRSynEvent::GenLadderEnableEvent(ladderId); });
    EXPECT_TRUE(EveryoneSoon([] { return World().dynamicLadders[0]->isVisible; })) << "ladder put up";

    room->On(clients[2], [&](tv::Device&) { CRSynEvent::GenProbBoxOpenEvent(boxId); });
    EXPECT_TRUE(EveryoneSoon([] { return World().probBoxs[0]->PropBoxLifeState == CRLifeState::Died; }))
        << "box opened";

    // A client drops a sword: its own object goes at once, the server's copy shows up everywhere.
    const size_t propsBefore = OnServer([] { return World().props.size(); });
    room->On(clients[0], [&](tv::Device&) {
        CRProp* p = Info().CreateAPropObj(2, {3, 1, 3});
        CRSynEvent::GenPropCreateEvent(p);
    });
    EXPECT_TRUE(EveryoneSoon([&] { return World().props.size() == propsBefore + 1; })) << "sword dropped";

    // Two robbers touch the same prop in the same frame: exactly one gets it.
    const int32_t index = OnServer([] { return World().props.back()->m_DynamicIndex; });
    std::vector<int> held(room->size());
    // Fills held with each device's count of carried swords (slot 2, the sword's type) and returns
    // a copy, so heldBefore stays as it was when held is refilled.
    auto countHeld = [&] {
        room->Each([&](size_t i, tv::Device&) { held[i] = CRPlayer::mInstance->m_STProps[2].PropNum; });
        return held;
    };
    const std::vector<int> heldBefore = countHeld();
    // No frame is stepped between the two requests, so both leave before either client can learn
    // that the prop is gone.
    for (size_t c : {clients[1], clients[2]})
        room->On(c, [&](tv::Device&) {
            for (auto& p : World().props)
                if (p && p->m_DynamicIndex == index) CRSynEvent::GenPropDestroyEvent(p.get());
        });
    EXPECT_TRUE(EveryoneSoon([&] { return Info().FindProp(index) == nullptr; })) << "prop picked up";
    // The prop's removal can show before the winner's count goes up, so a few more frames pass
    // before counting.
    room->Step(10);
    countHeld();
    // Adds up both clients' gains: 1 + 0 is right, 2 would mean that the sword was given twice,
    // and 0 that it was lost.
    EXPECT_EQ(held[clients[1]] - heldBefore[clients[1]] + held[clients[2]] - heldBefore[clients[2]], 1);
    room->Each([&](size_t, tv::Device&) { EXPECT_EQ(Info().FindProp(index), nullptr); });

    // A robber installs the bomb; 15 s later the prison is on fire on every device.
    room->On(clients[0], [&](tv::Device&) { CRSynEvent::GenBombInstall(true); });
    EXPECT_TRUE(EveryoneSoon([] { return World().BombOne; })) << "bomb installed";
    // 960 frames at 60 a second are 16 s, one more than the bomb's 15 s.
    room->Step(16 * 60);
    room->Each([&](size_t i, tv::Device&) {
        EXPECT_EQ(Me().mGameOverAnimationtType, static_cast<int32_t>(CRGameOverAnimationType::GameOverBombExplosion))
            << "device " << i;
        // Here 1 means lost and 0 won: the cop is the server's player, the robbers are the
        // clients.
        EXPECT_EQ(Me().mWinOrLose, i == server ? 1 : 0) << "device " << i;
    });
    // With a condition that is always true, this asks just that the worlds still agree after the
    // game has ended.
    EXPECT_TRUE(EveryoneSoon([] { return true; }));
}

TEST_F(WorldRoom, ForgedAndMalformedEventsChangeNothing) {
    ASSERT_TRUE(ok);
    room->Step(30);
    const std::string before = OnServer([] { return Info().ParseGameInfoToString(); });
    // Peer numbers start at 1 and device indices at 0, so device 0 is peer "1".
    const std::string serverId = std::to_string(server + 1);
    const size_t a = clients[0];
    const std::string aId = std::to_string(a + 1);
    const std::string otherId = std::to_string(clients[1] + 1);
    const std::string valve = std::to_string(OnServer([] { return static_cast<int32_t>(World().dynamicValves[0]->m_ValveID); }));
    const std::string knock = std::to_string(OnServer([] { return static_cast<int32_t>(World().staticValves[0]->m_ValveID); }));
    // Sends a raw method name and parameter from client a straight to the server, past the
    // CRSynEvent helpers, which would build a well-formed message.
    auto routed = [&](const std::string& method, const std::string& param) {
        room->On(a, [&](tv::Device&) {
            CRMultiplayerManager::mInstance->sendMessageToPeersAdapt({serverId}, "CRMultiplayerManager", method, param,
                                                                    false);
        });
    };
    struct Case {
        const char* method;
        std::string param;
    };
    // The last field must be the sender's own number, written plainly: another player's number, a
    // leading zero or an extra field is refused. Other cases spoil one more thing each: the bomb's
    // word, an id that does not exist, a prop type without a template, or a position with nan or
    // two coordinates.
    const Case cases[] = {
        {"OnBombInstallProcessStr", "False"},
        {"OnBombInstallProcessStr", "true"},
        {"OnValveEnableProcessStr", valve + "@" + otherId},  // someone else's name
        {"OnValveEnableProcessStr", valve + "@0" + aId},
        {"OnValveKnockProcessStr", knock + "@" + otherId},
        {"OnValveKnockProcessStr", knock + "@" + aId + "@" + aId},
        {"OnValveEnableProcessStr", "26@" + aId},    // no such valve
        {"OnValveKnockProcessStr", "x@" + aId},
        {"OnValveKnockProcessStr", knock},
        {"OnLadderEnableProcessStr", "10@" + aId},
        {"OnPropBoxOpenProcessStr", "24@" + aId},
        {"OnPropBoxOpenProcessStr", "-1@" + aId},
        {"OnPropCreateProcessStr", "0@(1.00, 1.00, 1.00)@" + aId},
        {"OnPropCreateProcessStr", "7@(1.00, 1.00, 1.00)@" + aId},
        {"OnPropCreateProcessStr", "x@(1.00, 1.00, 1.00)@" + aId},
        {"OnPropCreateProcessStr", "2@(nan, 1.00, 1.00)@" + aId},
        {"OnPropCreateProcessStr", "2@(1.00, 1.00)@" + aId},
        {"OnPropCreateProcessStr", "2@(1.00, 1.00, 1.00)@" + otherId},
        {"OnPropDestroyRequestStr", "999@" + aId},
        {"OnPropDestroyRequestStr", "0@" + otherId},
    };
    for (const Case& c : cases) routed(c.method, c.param);
    // A client pretending to be the server sends a world of its own.
    room->On(a, [&](tv::Device&) {
        (void)tv::net::NetClient().Call(1, "ServerGameInfoToLocation", {std::string("0&0@1&1@1@1_1_1_1_1_1_1_1_1@0_0@@0@True")},
                                       tv::net::Target::Others, {}, false);
    });
    room->Step(30);
    // The server's text must be unchanged to the letter; the next check then holds the other
    // devices to the server's world.
    EXPECT_EQ(OnServer([] { return Info().ParseGameInfoToString(); }), before);
    EXPECT_TRUE(EveryoneSoon([] { return true; }));
    room->Each([&](size_t, tv::Device&) { EXPECT_FALSE(World().BombOne); });

    // Only the server removes an installed bomb; an opened box gives nothing more; creations are budgeted.
    room->On(a, [&](tv::Device&) { CRSynEvent::GenBombInstall(true); });
    room->Step(10);
    // The same message was among the cases above, but no bomb stood then. Now one does, so a
    // removal by a client would show.
    routed("OnBombInstallProcessStr", "False");
    room->Step(10);
    EXPECT_TRUE(OnServer([] { return World().BombOne; }));
    room->On(server, [&](tv::Device&) { CRSynEvent::GenBombInstall(false); });
    room->Step(10);
    EXPECT_FALSE(OnServer([] { return World().BombOne; }));

    const size_t props = OnServer([] { return World().props.size(); });
    // The box is marked as opened directly on the server, so no open event has run and the prop
    // count taken above still holds.
    room->On(server, [&](tv::Device&) { World().probBoxs[0]->PropBoxLifeState = CRLifeState::Died; });
    for (int i = 0; i < 40; ++i) routed("OnPropBoxOpenProcessStr", "0@" + aId);
    room->Step(10);
    EXPECT_EQ(OnServer([] { return World().props.size(); }), props);
    for (int i = 0; i < 20; ++i) routed("OnPropCreateProcessStr", "1@(2.00, 1.00, 2.00)@" + aId);
    room->Step(10);
    // Twenty valid requests sent without a frame between them leave exactly two new props; the
    // rest go over the sender's budget.
    EXPECT_EQ(OnServer([] { return World().props.size(); }), props + 2);

    // The same knock with the sender's own number does turn the valve.
    const auto state = OnServer([] { return World().staticValves[0]->m_Doorvalvestate; });
    // Differs from a refused case above in the sender's number alone, which shows that the
    // refusals came from the check and not from a route that never delivers.
    routed("OnValveKnockProcessStr", knock + "@" + aId);
    room->Step(10);
    EXPECT_NE(OnServer([] { return World().staticValves[0]->m_Doorvalvestate; }), state);
}

}  // namespace matchtest
