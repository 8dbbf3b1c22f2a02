// A robber's walk out of prison on each worldwide map, with keys and drags injected as a player
// would give them, in a three-device match in lockstep (the cop and the other robber stand idle):
// turn the cell's valve, take a valve wheel in the corridor and fit and turn it in the block's gate,
// take a ladder in the yard and put it up, climb over the wall, find the way through the maze to a
// portal, cross the harbour to the hall's portal and walk down the hall into the escape zone.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "match/CRJoyStickController.h"
#include "match/CRPlayer.h"
#include "match/CRProp.h"
#include "match/CRWeaponManager.h"
#include "match/CRWeaponScript.h"
#include "match_net/CRMultiplayerManager.h"
#include "match_net/CRSynEvent.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Ui.h"
#include "tests/maps/Fixture.h"
#include "tests/match_net/Fixture.h"

namespace mapstest {
namespace {

using match_nettest::Manager;
using match_nettest::MatchRoom;
using match_nettest::Me;
using tv::Vector3;

constexpr int kLookFinger = 3;
constexpr int kStickFinger = 7;

Vector3 At(const std::string& path) {
    tv::GameObject* go = FindAny(path);
    return go ? go->transform()->position() : Vector3{};
}
tv::GameObject* Body() { return tv::Find("ExampleCharacter"); }
float Flat(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The map's description, for the maze's cells.
nlohmann::json Description(const std::string& scene) {
    std::ifstream in(std::string(TOLVAR_SOURCE_DIR) + "/tools/maps/" + scene.substr(0, 8) + ".json");
    return nlohmann::json::parse(in, nullptr, false);
}

// Cell centres from the landing row below `x` to the portal marked `goal`, around walls and boxes.
std::vector<Vector3> MazePath(const nlohmann::json& maze, float x, char goal) {
    const auto rows = maze["rows"].get<std::vector<std::string>>();
    const float ox = maze["x"], oz = maze["z"], s = maze["cell"];
    const int start = static_cast<int>((x - ox) / s);
    std::map<std::pair<int, int>, std::pair<int, int>> from;
    std::deque<std::pair<int, int>> todo{{0, start}};
    from[{0, start}] = {-1, -1};
    std::pair<int, int> end{-1, -1};
    while (!todo.empty()) {
        auto [r, c] = todo.front();
        todo.pop_front();
        if (rows[r][c] == goal) {
            end = {r, c};
            break;
        }
        for (auto [dr, dc] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int nr = r + dr, nc = c + dc;
            if (nr < 0 || nr >= static_cast<int>(rows.size()) || nc < 0 || nc >= static_cast<int>(rows[nr].size())) continue;
            const char k = rows[nr][nc];
            if (k == '#' || k == 'b' || k == 'h' || from.count({nr, nc})) continue;
            from[{nr, nc}] = {r, c};
            todo.push_back({nr, nc});
        }
    }
    std::vector<Vector3> path;
    for (auto p = end; p.first >= 0; p = from[p])
        path.insert(path.begin(), {ox + (p.second + 0.5f) * s, 1, oz - (p.first + 0.5f) * s});
    return path;
}

// One robber's hands on the keys and the screen.
class Walker {
public:
    explicit Walker(MatchRoom& room, size_t device) : room_(room), i_(device) {}

    // Turns towards `target` (drags on the right of the screen) and walks there (W held).
    // A portal on the way ends the walk too: `carried` says so.
    bool WalkTo(Vector3 target, float near = 0.5f, int maxFrames = 900) {
        carried = false;
        for (int f = 0; f < maxFrames; ++f) {
            bool there = false;
            room_.On(i_, [&](tv::Device& d) {
                const Vector3 p = Body()->transform()->position();
                if (f > 0 && Flat(p, last_) > 5) carried = true;
                last_ = p;
                there = Flat(p, target) < near || carried;
                Turn(d, target);
                Stick(d, !there && std::fabs(err_) < 25);
            });
            if (there) return true;
            room_.Step();
        }
        return false;
    }
    // Turns to look straight along the ground at `target`, then presses `key`.
    void FaceAndPress(Vector3 target, const char* key) {
        for (int f = 0; f < 120; ++f) {
            bool done = false;
            room_.On(i_, [&](tv::Device& d) {
                Stick(d, false);
                Turn(d, target);
                done = std::fabs(err_) < 1.5f;
            });
            room_.Step();
            if (done) break;
        }
        Press(key);
    }
    void Press(const char* key) {
        room_.On(i_, [&](tv::Device& d) { tv::Input::Of(d).InjectKey(key, true); });
        room_.Step();
        room_.On(i_, [&](tv::Device& d) { tv::Input::Of(d).InjectKey(key, false); });
        room_.Step(8);  // the server's word comes back
    }
    // Takes the prop in hand with its key, again if a switch was still under way.
    bool TakeInHand(const char* key, const std::string& item) {
        for (int i = 0; i < 5; ++i) {
            Press(key);
            room_.Step(20);
            bool held = false;
            room_.On(i_, [&](tv::Device&) {
                auto* m = FindAny("ExampleCharacter/LookObject/Main Camera/Weapon Camera/WeaponManager");
                auto* hands = m ? m->GetComponent<CRWeaponManager>() : nullptr;
                held = hands && hands->SelectedWeapon && hands->SelectedWeapon->weaponName == item;
            });
            if (held) return true;
        }
        return false;
    }
    // Holds the on-screen stick pushed forward, over the next frames.
    void HoldForward(bool down, int frames) {
        for (int f = 0; f < frames; ++f) {
            room_.On(i_, [&](tv::Device& d) { Stick(d, down); });
            room_.Step();
        }
    }

private:
    // A thumb on the stick: down on its centre, then pushed up to its rim; lifted when not wanted.
    void Stick(tv::Device& d, bool forward) {
        tv::UIJoystick* j = CRJoyStickController::mInstance ? CRJoyStickController::mInstance->joystick.get() : nullptr;
        if (!j) return;
        auto* area = j->gameObject()->GetComponent<tv::UIWidget>();
        const float r = 0.5f * static_cast<float>(std::min(area->width, area->height)) * area->root()->pixelScale();
        const tv::Vector2 c = area->ScreenCenter();
        tv::Input& in = tv::Input::Of(d);
        if (forward && stick_ == 0) {
            in.InjectTouch(kStickFinger, tv::TouchPhase::Began, c);
            stick_ = 1;
        } else if (forward && stick_ == 1) {
            in.InjectTouch(kStickFinger, tv::TouchPhase::Moved, {c.x, c.y + r});
            stick_ = 2;
        } else if (!forward && stick_ != 0) {
            in.InjectTouch(kStickFinger, tv::TouchPhase::Ended, c);
            stick_ = 0;
        }
    }
    // One drag step per frame: a finger down on the right of the screen, moved, lifted.
    void Turn(tv::Device& d, Vector3 target) {
        const Vector3 p = Body()->transform()->position();
        const float want = std::atan2(target.x - p.x, target.z - p.z) * 57.29578f;
        float yaw = Body()->transform()->localEulerAngles().y;
        err_ = std::remainder(want - yaw, 360.0f);
        tv::Input& in = tv::Input::Of(d);
        const tv::Vector2 start{0.6f * static_cast<float>(in.screenWidth()), 0.55f * static_cast<float>(in.screenHeight())};
        if (phase_ == 1) {
            const float perPixel = 0.1f * d.prefs().GetFloat("Sensitivity", 3.2f);
            const float dx = std::clamp(err_ / perPixel, -250.0f, 250.0f);
            in.InjectTouch(kLookFinger, tv::TouchPhase::Moved, {start.x + dx, start.y});
            phase_ = 2;
        } else if (phase_ == 2) {
            in.InjectTouch(kLookFinger, tv::TouchPhase::Ended, start);
            phase_ = 0;
        } else if (std::fabs(err_) > 1.0f) {
            in.InjectTouch(kLookFinger, tv::TouchPhase::Began, start);
            phase_ = 1;
        }
    }
public:
    bool carried = false;

private:
    MatchRoom& room_;
    size_t i_;
    Vector3 last_;
    float err_ = 0;
    int phase_ = 0;
    int stick_ = 0;
};

class MapWalkTest : public ::testing::TestWithParam<const char*> {
protected:
    MapWalkTest() { RegisterMapComponents(); }
};

TEST_P(MapWalkTest, ARobberWalksFromTheCellThroughThePortalsToTheEscape) {
    const std::string scene = GetParam();
    const nlohmann::json desc = Description(scene);
    ASSERT_TRUE(desc.is_object());
    MatchRoom room(3, 15, 2, [scene](tv::Device& d) {
        tv::UIEventSystem::Of(d);
        ASSERT_TRUE(d.scenes().LoadSceneNow(scene).ok());
    });
    room.Step(30);
    room.StartAll();
    ASSERT_TRUE(room.StepUntil([](size_t) { return Manager().mEDoorOpenOrClose == 0; }, 300));
    room.Step(30);
    size_t server = 0;
    room.Each([&](size_t i, tv::Device&) {
        if (Me().mServerOrClient == 0) server = i;
    });
    const size_t me = server == 0 ? 1 : 0;
    room.On(me, [](tv::Device&) { Body()->transform()->SetPosition(At("Portal/Entrance")); });
    ASSERT_TRUE(room.StepUntil([](size_t) { return Manager().mEDoorOpenOrClose == 1; }, 30));
    room.Step(5);

    // The cell with a valve of its own, at its spawn points.
    const auto& cells = desc["cellBlock"]["cells"];
    size_t cell = 0;
    while (cells[cell]["valve"] != "fixed") ++cell;
    const std::string valve = "Skookum-house1/Valve" + std::to_string(cell + 1);
    room.On(me, [&](tv::Device&) {
        Body()->transform()->SetPosition(At("SpawnPosition/Position" + std::to_string(cell * 5 + 2)));
    });
    room.Step(2);
    Walker w(room, me);
    const float front = desc["cellBlock"]["front"], corridor = desc["cellBlock"]["corridor"];
    Vector3 v{};
    room.On(me, [&](tv::Device&) { v = At(valve); });
    ASSERT_TRUE(w.WalkTo({v.x, 1, v.z + 1.5f}, 0.3f));
    w.FaceAndPress(v, "f");
    const float doorX = cells[cell]["x"].get<float>() + cells[cell]["w"].get<float>() / 2;
    ASSERT_TRUE(w.WalkTo({doorX, 1, front + 1.0f}, 0.3f));
    ASSERT_TRUE(w.WalkTo({doorX, 1, front - 1.5f}, 0.4f, 300)) << "the cell door stayed shut";

    // The server's spawner leaves a valve wheel in the corridor and a ladder in the yard.
    const auto& gate = desc["cellBlock"]["gate"];
    const float gateX = gate["x"].get<float>() + 0.8f;
    // The ladder spot nearest the gate.
    float ladderX = desc["prison"]["ladders"][0];
    for (float x : desc["prison"]["ladders"])
        if (std::fabs(x - gateX) < std::fabs(ladderX - gateX)) ladderX = x;
    const float z0 = desc["prison"]["z0"];
    const Vector3 wheelAt{doorX + (gateX > doorX ? 1.5f : -1.5f), 0.5f, (front + corridor) / 2};
    const Vector3 ladderAt{ladderX, 0.5f, z0 + 4};
    room.On(server, [&](tv::Device&) {
        for (auto [name, at] : {std::pair{"PropValve", wheelAt}, {"PropLadder", ladderAt}}) {
            tv::GameObject* go = tv::Instantiate(tv::LoadResource(name), at, tv::Quaternion::Identity());
            ASSERT_NE(go, nullptr);
            CRSynEvent::GenPropCreateEvent(go->GetComponent<CRProp>());
        }
    });
    room.Step(20);
    ASSERT_TRUE(w.WalkTo(wheelAt, 0.3f));
    room.Step(10);
    room.On(me, [](tv::Device&) { EXPECT_GT(CRPlayer::mInstance->m_STProps[5].PropNum, 0) << "no valve wheel"; });
    Vector3 socket{};
    room.On(me, [&](tv::Device&) { socket = At("ValveStaticBox/Socket" + std::to_string(desc["sockets"].size())); });
    ASSERT_TRUE(w.WalkTo({socket.x, 1, socket.z + 1.5f}, 0.3f));
    // Whatever was picked up on the way, the wheel goes in hand.
    ASSERT_TRUE(w.TakeInHand("5", "valve"));
    w.FaceAndPress(socket, "f");  // fitted
    // The wheel shows once the server's word is back; then it turns.
    const std::string fitted = "ValveStaticBox/Socket" + std::to_string(desc["sockets"].size()) + "/Valve";
    ASSERT_TRUE(room.StepUntil([&](size_t i) {
        return i != me || FindAny(fitted)->GetComponent<tv::MeshRenderer>()->enabled();
    }, 60)) << "the wheel was not fitted";
    w.FaceAndPress(socket, "f");  // turned
    ASSERT_TRUE(w.WalkTo({gateX, 1, corridor + 1.0f}, 0.3f));
    ASSERT_TRUE(w.WalkTo({gateX, 1, corridor - 2.0f}, 0.4f, 300)) << "the gate stayed shut";

    // Up the ladder and over the wall.
    ASSERT_TRUE(w.WalkTo(ladderAt, 0.3f));
    room.Step(10);
    const Vector3 spot{ladderX, 1.7f, z0 + 0.55f};
    ASSERT_TRUE(w.WalkTo({ladderX, 1, z0 + 2.2f}, 0.25f));
    ASSERT_TRUE(w.TakeInHand("4", "ladder"));
    w.FaceAndPress(spot, "f");
    float top = 0;
    for (int f = 0; f < 1500 && top < 3.0f; f += 10) {
        w.HoldForward(true, 10);
        room.On(me, [&](tv::Device&) { top = std::max(top, Body()->transform()->position().y); });
    }
    w.HoldForward(true, 120);
    w.HoldForward(false, 2);
    room.On(me, [&](tv::Device&) {
        EXPECT_LT(Body()->transform()->position().z, z0 - 1.0f) << "still inside the wall";
    });

    // Through the maze to the first portal, which carries the robber to the harbour.
    for (const Vector3& p : MazePath(desc["maze"], ladderX, 'A')) {
        ASSERT_TRUE(w.WalkTo(p, 0.6f)) << "stuck in the maze before " << p.x << ", " << p.z;
        if (w.carried) break;
    }
    ASSERT_TRUE(w.carried) << "the maze's portal did not carry the robber";
    room.Step(5);
    float toBoat = 1e9f;
    room.On(me, [&](tv::Device&) {
        for (int i = 1; i <= 4; ++i)
            toBoat = std::min(toBoat, Flat(Body()->transform()->position(),
                                           At("SpawnPosition/PotalPosition/ToBoatPosition/ToBoatPosition" + std::to_string(i))));
    });
    ASSERT_LT(toBoat, 2.0f) << "the maze's portal did not lead to the boat";

    Vector3 hallPortal{}, escape{};
    room.On(me, [&](tv::Device&) {
        hallPortal = At("Portals/BoatToHallPortal");
        escape = At("EscapeZone");
    });
    ASSERT_TRUE(w.WalkTo(hallPortal, 0.3f, 1200));
    ASSERT_TRUE(w.carried) << "the harbour's portal did not carry the robber";
    room.Step(5);
    room.On(me, [&](tv::Device&) {
        EXPECT_LT(Flat(Body()->transform()->position(),
                       At("SpawnPosition/PotalPosition/ToHallPosition/ToHallPosition1")), 8.0f)
            << "the harbour's portal did not lead to the hall";
    });
    w.WalkTo({escape.x, 1, escape.z}, 0.2f, 1500);
    // Out: the robbers have won, the cop has lost, on every device.
    ASSERT_TRUE(room.StepUntil([](size_t) { return Me().mWinOrLose != 255; }, 120));
    room.Each([&](size_t i, tv::Device&) { EXPECT_EQ(Me().mWinOrLose, i == server ? 1 : 0) << "device " << i; });
    room.On(me, [](tv::Device&) {
        EXPECT_EQ(Me().mConnnectStatus, static_cast<int32_t>(CRConnectStatus::EndGame));
    });
}

INSTANTIATE_TEST_SUITE_P(Maps, MapWalkTest, ::testing::ValuesIn(kWorldwide));

}  // namespace
}  // namespace mapstest
