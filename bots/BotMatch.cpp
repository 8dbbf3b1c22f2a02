/*
 * Plays a whole match of bots in one process and reduces it to a transcript and a verdict.
 * RunMatch checks its options, builds the devices and their relay, gets them into one room, loads
 * the map, steps them until the round ends or the frame limit is reached, then compares what the
 * devices say of the result. The order matters: a device must be connected before it can create or
 * join the room, and it needs its map loaded before it is wired and given a pilot. The devices'
 * turns write shared locals without a lock, so the code relies on those turns running one at a
 * time.
 */
#include "bots/BotMatch.h"

#include <chrono>
#include <filesystem>
#include <memory>

#include <fmt/format.h>

#include "bots/BotNames.h"
#include "bots/CRFillWithBots.h"
#include "frontend/Register.h"
#include "match/CRPlayer.h"
#include "match/Register.h"
#include "match_net/CRMultiplayerManager.h"
#include "match_net/Register.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Animation.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Lockstep.h"
#include "platform/core/TypeRegistry.h"
#include "platform/net/InProcessRelay.h"
#include "platform/net/NetService.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/Collider.h"
#include "platform/physics/picking/ColliderPicking.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/Ui.h"
#include "profile/Profile.h"

namespace tvbots {

namespace {
// Sets the devices' frame rate and also converts milliseconds, minutes and the speedup, so these
// stay in step when it changes.
constexpr double kFps = 60;
constexpr const char* kGameVersion = "ios_tolvar_v1.3.5";
constexpr const char* kRoom = "sim";

const char* Role(int32_t team) {
    if (team == static_cast<int32_t>(CRTeamType::Cop)) return "cop";
    if (team == static_cast<int32_t>(CRTeamType::Robber)) return "robber";
    return "none";
}
// 0 is a win and 1 a loss; other values count as undecided and keep the devices from agreeing.
const char* Result(int32_t winOrLose) {
    return winOrLose == 0 ? "win" : winOrLose == 1 ? "lose" : "none";
}

// What the runner watches on each device between frames, to write the transcript.
struct Watch {
    std::string role = "none";
    std::string result = "none";
    int door = 255;
    bool ended = false;
    // Differs from a real load count, so the first look that finds player info wires the scene
    // once more.
    int sceneLoads = -1;
    bool down = false;  // dead on the last frame seen
    int caught = 0;
};

}  // namespace

std::string SimDevice::Line() const {
    return fmt::format("device={} name={} role={} result={} kills={} caught={} swings={} props={}", number, name, role,
                       result, kills, caught, swings, propsUsed);
}

// Seconds played over seconds taken: 3600 frames are 60 s of play, so in 2 s of wall time the
// speedup is 30. With no time measured it is 0, which avoids a division by zero.
double SimReport::Speedup() const {
    return wallSeconds > 0 ? static_cast<double>(frames) / kFps / wallSeconds : 0;
}

std::string SimReport::Summary() const {
    return fmt::format("sim: devices={} frames={} wall_s={:.2f} speedup={:.1f} result={} agree={} end={}", devices.size(),
                       frames, wallSeconds, Speedup(), result, agree ? "yes" : "no", end);
}

// Test maps may lack the avatar templates the prison maps carry; without them no bot would see
// anyone. Filled only where empty.
void WireBotScene(int index) {
    // Without a manager nothing is wired, the nickname included, so the call has to come after the
    // map's load.
    CRMultiplayerManager* mgr = CRMultiplayerManager::mInstance.get();
    if (!mgr) return;
    if (!mgr->copTemplate) mgr->copTemplate = tv::LoadResource("CopAvatar");
    if (!mgr->robberTemplate) mgr->robberTemplate = tv::LoadResource("RobberAvatar");
    mgr->SetMyNickName(BotName(index));
}

void AddBotPilot(int index, CRBotSkill skill, uint64_t seed) {
    tv::GameObject* go = tv::CurrentWorld().CreateObject("BotPilot");
    auto* pilot = go->AddComponent<CRBotPilot>();
    pilot->skill = skill;
    // Bots of one run get neighbouring seeds and other runs stay clear of them: seed 1 gives
    // 1000004 and 1000005 for the first two bots, seed 2 starts at 2000007.
    pilot->seed = seed * 1000003ULL + static_cast<uint64_t>(index) + 1;
    // The pilot notices a reload by the load count and plans afresh, while its counters run on;
    // RunMatch reads those totals at the end.
    tv::DontDestroyOnLoad(go);
}

void RegisterBotComponents() {
    tv::RegisterComponent<tv::Camera>();
    tv::RegisterAnimationComponents();
    tv::RegisterAudioComponents();
    tv::RegisterPhysicsComponents();
    tv::RegisterUiComponents();
    tv::RegisterComponent<tv::net::NetworkView>();
    tv::RegisterRenderComponents();
    RegisterProfileComponents();
    RegisterFrontendComponents();
    RegisterMatchComponents();
    RegisterMatchNetComponents();
    tv::RegisterComponent<CRBotPilot>();
    tv::RegisterComponent<CRFillWithBots>();
}

tv::Result<SimReport> RunMatch(const SimOptions& o) {
    // Options are checked before a folder or device exists, so a refusal leaves nothing to tidy.
    // The upper bound equals the room's maxPlayers below.
    if (o.devices < 1 || o.devices > 8) return tv::Fail("devices must be from 1 to 8");
    if (o.loss < 0 || o.loss >= 1) return tv::Fail("loss must be from 0 to below 1");
    if (o.latencyMs < 0 || o.jitterMs < 0) return tv::Fail("latency and jitter must not be negative");
    RegisterBotComponents();
    const double frameMs = 1000.0 / kFps;

    namespace fs = std::filesystem;
    std::error_code ec;
    // The clock's count keeps runs with the same seed out of each other's folder; the path never
    // enters the transcript.
    const fs::path root = fs::temp_directory_path(ec) /
                          fmt::format("tolvar-sim-{}-{}", o.seed, std::chrono::steady_clock::now().time_since_epoch().count());
    SimReport report;
    int32_t animation = 0;  // the end-of-round animation the devices chose
    {
        // This block ends the devices before their folder is removed on the normal way out.
        tv::Lockstep ls;
        for (int i = 0; i < o.devices; ++i) {
            tv::DeviceOptions d;
            d.name = "bot" + std::to_string(i + 1);
            d.seed = o.seed * 7919ULL + static_cast<uint64_t>(i) + 1;
            d.fps = kFps;
            d.dataDir = root / d.name;
            fs::create_directories(d.dataDir, ec);
            ls.Add(d);
        }
        tv::net::InProcessOptions net;
        // Rounded to the nearest frame, but at least one: 40 ms is 2.4 frames and gives 2, 0 ms
        // gives 1. Jitter rounds the same way and may be 0.
        net.latencyFrames = static_cast<uint32_t>(std::max(1.0, o.latencyMs / frameMs + 0.5));
        net.jitterFrames = static_cast<uint32_t>(o.jitterMs / frameMs + 0.5);
        net.loss = o.loss;
        net.seed = o.seed;
        net.frameMs = frameMs;
        auto relay = std::make_unique<tv::net::InProcessRelay>(net);
        tv::net::UseInProcessRelay(ls, *relay);

        std::string error;
        // Runs f in each device's own context, which is why NetClient() and the mInstance pointers
        // inside need no device argument.
        auto each = [&](const std::function<void(int, tv::Device&)>& f) {
            ls.RunEach([&](size_t i, tv::Device& d) { f(static_cast<int>(i), d); });
        };
        each([&](int i, tv::Device& d) {
            d.Service<tv::ColliderPicking>();
            tv::net::NetClient().SetNickname(BotName(i));
            if (auto r = tv::net::NetClient().Connect(kGameVersion); !r) error = r.error();
        });
        // Joining as a person's client does: connect, the first creates the room, the rest join in turn.
        const int64_t settle = 2 * static_cast<int64_t>(net.latencyFrames + net.jitterFrames) + 4;
        // Tests before it steps, so a condition already met costs no frame. Once one device says
        // no, the rest are not asked in that pass; after limit steps it gives up with false.
        auto stepUntil = [&](const std::function<bool(int)>& done, int64_t limit) {
            for (int64_t f = 0; f < limit; ++f) {
                bool all = true;
                each([&](int i, tv::Device&) { all = all && done(i); });
                if (all) return true;
                ls.StepFrame();
            }
            return false;
        };
        if (error.empty() && !stepUntil([](int) { return tv::net::NetClient().IsConnected(); }, 600))
            error = "the devices did not connect";
        if (error.empty()) {
            ls[0].Run([&](tv::Device&) {
                tv::net::RoomOptions room;
                room.maxPlayers = 8;
                room.props = {{"map", o.map}, {"roundtime", std::to_string(o.minutes)}};
                if (auto r = tv::net::NetClient().CreateRoom(kRoom, room); !r) error = r.error();
            });
            for (int i = 1; i < o.devices && error.empty(); ++i) {
                // Device i joins once all devices before it are inside: for i = 2, devices 0 and 1
                // must be in the room. This keeps the order of joining the same from run to run.
                if (!stepUntil([&](int k) { return k >= i || tv::net::NetClient().InRoom(); }, 600)) {
                    error = "the room did not open";
                    break;
                }
                ls[static_cast<size_t>(i)].Run([&](tv::Device&) {
                    if (auto r = tv::net::NetClient().JoinRoom(kRoom); !r) error = r.error();
                });
            }
            if (error.empty() && !stepUntil([](int) { return tv::net::NetClient().InRoom(); }, 600 + settle))
                error = "not every device got into the room";
        }
        if (error.empty()) {
            each([&](int i, tv::Device& d) {
                if (auto r = d.scenes().LoadSceneNow(o.map); !r) {
                    error = r.error();
                    return;
                }
                WireBotScene(i);
                if (o.pilots) AddBotPilot(i, o.skill, o.seed);
            });
        }
        if (!error.empty()) {
            ls.SetBetweenFrames({});
            fs::remove_all(root, ec);
            return tv::Fail("sim: " + error);
        }

        std::vector<Watch> watch(static_cast<size_t>(o.devices));
        // By default a minute beyond the round: 15 minutes give 16 * 60 * 60 = 57600 frames.
        const int64_t limit = o.maxFrames > 0 ? o.maxFrames : static_cast<int64_t>((o.minutes + 1) * 60 * kFps);
        // Timing starts here, so connecting and loading do not lower the speedup.
        const auto start = std::chrono::steady_clock::now();
        int64_t frame = 0;
        bool allEnded = false;
        // The runner's frame with the watch folded into each device's turn, handed from device to
        // device, and the relay's step between frames taken by the last: one hand-over per device
        // and frame.
        auto more = [&] {
            // allEnded is raised for the coming frame and each device not yet done lowers it
            // again. It starts out false, so the match cannot stop before the devices have been
            // looked at.
            if (frame >= limit || allEnded) return false;
            relay->Step();
            ++frame;
            allEnded = true;
            return true;
        };
        ls.RunRounds(
            [&](size_t k, tv::Device& d) {
                const int i = static_cast<int>(k);
                // The step comes first, so the watch reads the state this frame left behind.
                d.Step();
                Watch& w = watch[static_cast<size_t>(i)];
                CRMultiplayerManager* mgr = CRMultiplayerManager::mInstance.get();
                CRPlayerInfo* info = mgr ? mgr->myPlayerInfo.get() : nullptr;
                if (!info) {
                    allEnded = false;
                    return;
                }
                // A reload brings a new scene, whose manager may again lack the templates and the
                // nickname.
                if (d.scenes().loadCount() != w.sceneLoads) {
                    w.sceneLoads = d.scenes().loadCount();
                    WireBotScene(i);
                }
                // dev= counts devices from 1, as the bot1 folder names do; the closing lines'
                // device= is the player number from the network client instead.
                auto line = [&](const std::string& what) {
                    report.transcript.push_back(fmt::format("f={} dev={} {}", frame, i + 1, what));
                };
                // The assignment inside the argument stores the new value as it is written, so a
                // line appears on a change and not on every frame.
                if (std::string r = Role(info->mTeam); r != w.role) line("role=" + (w.role = r));
                if (mgr->mEDoorOpenOrClose != w.door)
                    line(fmt::format("door={}", w.door = mgr->mEDoorOpenOrClose));
                if (std::string r = Result(info->mWinOrLose); r != w.result) line("result=" + (w.result = r));
                // Stays set once seen. It is handled ahead of the catch below, so a death on the
                // ending frame is not counted.
                if (mgr->mAllIsGameEnd && !w.ended) line("ended"), w.ended = true;
                // The prison rules credit no kills, so a catch is counted where it lands: a death
                // during the round.
                if (CRPlayer* me = CRPlayer::mInstance.get()) {
                    const bool down = me->getLifeState() != CRLifeState::Live;
                    // Counts the step from live to dead: a bot lying down for 90 frames adds one,
                    // and it must be live again before the next can count.
                    if (down && !w.down && !w.ended) ++w.caught, line("caught");
                    w.down = down;
                }
                allEnded = allEnded && w.ended;
                if (o.traceEveryFrames > 0 && frame % o.traceEveryFrames == 0) {
                    const tv::Vector3 p = info->mPosition;
                    std::string goal = "none";
                    if (tv::GameObject* go = tv::Find("BotPilot"))
                        if (auto* pilot = go->GetComponent<CRBotPilot>()) goal = pilot->goal;
                    line(fmt::format("at={:.2f},{:.2f},{:.2f} hp={} goal={}", p.x, p.y, p.z, info->mHp, goal));
                }
            },
            more);
        report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        report.frames = frame;

        // Final figures must be read here, while the devices and their scenes still exist.
        each([&](int i, tv::Device&) {
            SimDevice dev;
            dev.number = tv::net::NetClient().LocalNumber();
            dev.name = BotName(i);
            if (CRMultiplayerManager* mgr = CRMultiplayerManager::mInstance.get())
                if (CRPlayerInfo* info = mgr->myPlayerInfo.get()) {
                    dev.role = Role(info->mTeam);
                    dev.result = Result(info->mWinOrLose);
                    dev.kills = info->mKillNum;
                    // The highest value among the devices is kept, and it later tells the robbers'
                    // ways of winning apart.
                    animation = std::max(animation, info->mGameOverAnimationtType);
                }
            dev.caught = watch[static_cast<size_t>(i)].caught;
            if (tv::GameObject* go = tv::Find("BotPilot"))
                if (auto* pilot = go->GetComponent<CRBotPilot>()) {
                    dev.swings = pilot->swings;
                    dev.propsUsed = pilot->propsPicked;
                }
            report.devices.push_back(dev);
        });
        // relay is declared after ls and so is destroyed first; clearing the callback leaves ls
        // none to run in between.
        ls.SetBetweenFrames({});
    }
    fs::remove_all(root, ec);

    // Every device must have decided, robbers one way and cops the other.
    bool robbersWin = true, copsWin = true, decided = true;
    // Each flag survives only if all devices fit that outcome. Two winning robbers and a losing
    // cop leave robbersWin alone standing; one robber winning and another losing clears both, so
    // there is no agreement.
    for (const SimDevice& d : report.devices) {
        if (d.result == "none" || d.role == "none") decided = false;
        if (d.role == "robber") robbersWin = robbersWin && d.result == "win", copsWin = copsWin && d.result == "lose";
        if (d.role == "cop") robbersWin = robbersWin && d.result == "lose", copsWin = copsWin && d.result == "win";
    }
    report.agree = decided && (robbersWin != copsWin);
    report.result = !report.agree ? "none" : robbersWin ? "robbers" : "cops";
    // A cop win is put down to the clock. For robbers the animation decides, and one that is
    // neither boat nor bomb counts as an escape.
    if (report.agree)
        report.end = copsWin                                                                  ? "clock"
                     : animation == static_cast<int32_t>(CRGameOverAnimationType::GameOverDriveBoat)     ? "ship"
                     : animation == static_cast<int32_t>(CRGameOverAnimationType::GameOverBombExplosion) ? "bomb"
                                                                                                         : "escape";
    // Wall time is left out of these lines, as it would make equal runs differ.
    for (const SimDevice& d : report.devices) report.transcript.push_back(d.Line());
    report.transcript.push_back(fmt::format("result={} agree={}", report.result, report.agree ? "yes" : "no"));
    return report;
}

}  // namespace tvbots
