/*
 * Turns the bot options of the command line into running bots, in one of two ways. StartBots seats
 * bots beside the player of an existing device, connecting and opening a room first if the device
 * is in none; RunPaced then steps that device against the real clock, and StopBots drops the seats
 * at the end. RunBot needs no device from the caller: it makes its own bot device and watches it
 * until time runs out or it fails. The first path shares the network client and the seat list of
 * CRFillWithBots, so StartBots has to come before RunPaced, and StopBots before the device quits.
 */
#include "apps/tolvar/BotFlags.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <iostream>
#include <thread>
#include <unistd.h>

#include "bots/BotDevice.h"
#include "bots/CRFillWithBots.h"
#include "match_net/CRMultiplayerManager.h"
#include "platform/core/Device.h"
#include "platform/net/NetService.h"

namespace tolvar {

namespace {
CRBotSkill SkillOf(const std::string& s) {
    return s == "easy" ? CRBotSkill::Easy : s == "hard" ? CRBotSkill::Hard : CRBotSkill::Normal;
}

// Steps until `done` or the real-time limit; the relay answers over sockets, so frames wait a little.
bool StepUntil(tv::Device& device, const std::function<bool()>& done, double seconds) {
    // The condition is tested before the clock, so one that already holds succeeds without a step.
    // The limit is looked at only between steps, so a slow step can overrun it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        device.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
}  // namespace

void AddBotFlags(CLI::App& app, BotFlags& f) {
    app.add_option("--bots", f.bots, "Fill the room with this many bots (with --scene)")->check(CLI::Range(0, 7));
    app.add_flag("--bot", f.bot, "Headless: play as a bot in the room named by --room");
    app.add_option("--room", f.room, "Room for --bot, or the name of the room --bots makes");
    app.add_option("--bot-skill", f.skill, "easy, normal or hard")->check(CLI::IsMember({"easy", "normal", "hard"}));
    app.add_option("--bot-pace", f.pace, "Game frames per real frame while bots play")->check(CLI::Range(0.1, 50.0));
}

std::string StartBots(tv::Device& device, const BotFlags& f, const std::string& scene) {
    // No bots asked for is a success, and an empty string means success throughout this function.
    if (f.bots <= 0) return {};
    // A local prison map sends nothing to other devices: bots would join its room and never play.
    for (const char* local : {"CRScene1", "CRScene2", "CRScene3"})
        if (scene == local)
            return scene + " is a local map, where no device talks to another; bots play its worldwide twin, " + scene +
                   "_1";
    auto& client = tv::net::NetClient();
    // A device already in a room keeps it, and --room is then ignored.
    if (!client.InRoom()) {
        // Connect only begins the work; the connection comes up while the device is stepped, hence
        // the wait of up to 10 seconds here and again after CreateRoom.
        if (auto r = client.Connect(f.version); !r) return r.error();
        if (!StepUntil(device, [&] { return client.IsConnected(); }, 10)) return "no connection to the relay";
        tv::net::RoomOptions room;
        // Room for the bots and the player, but never below 8: 7 bots give 8 places, and a caller
        // asking for 10 would get 11.
        room.maxPlayers = static_cast<std::uint16_t>(std::max(8, f.bots + 1));
        room.props = {{"map", scene}, {"roundtime", "15"}};
        room.lobbyKeys = {"map"};
        // The process id keeps games running side by side on one machine from choosing the same
        // room name.
        const std::string name = f.room.empty() ? "bots-" + std::to_string(::getpid()) : f.room;
        if (auto r = client.CreateRoom(name, room); !r) return r.error();
        if (!StepUntil(device, [&] { return client.InRoom(); }, 10)) return "the room " + name + " did not open";
    }
    CRFillWithBots::StartBots(f.bots, SkillOf(f.skill));
    return {};
}

void RunPaced(tv::Device& device, const BotFlags& f, int64_t frames, double seconds) {
    const double fps = device.options().fps;
    // A frame count wins over seconds, which are rounded to the nearest frame: 2.5 s at 60 fps is
    // 150. With both at -1 the total is negative and the loop does not run at all.
    const int64_t total = frames >= 0 ? frames : static_cast<int64_t>(seconds * fps + 0.5);
    // The real time one frame may take: at 60 fps and pace 2 it is 1/120 s, about 8.3 ms.
    const auto frame = std::chrono::duration<double>(1.0 / (fps * f.pace));
    auto next = std::chrono::steady_clock::now();
    // What a player watching the room would see: it fills, rounds start and end.
    size_t seen = 0;
    // The scene loaded before this call is round 1; each later change of the load count is
    // announced as the next round.
    int loads = device.scenes().loadCount(), round = 1;
    int32_t status = 0;
    auto& client = tv::net::NetClient();
    for (int64_t i = 0; i < total && !device.quitRequested(); ++i) {
        device.Step();
        // Room() is null outside a room. The count is compared with the last one printed, so a
        // line appears only when it changes.
        if (const tv::net::RoomState* room = client.Room(); room && room->players.size() != seen) {
            seen = room->players.size();
            std::cout << "tolvar: room " << room->name << " has " << seen << "/" << room->maxPlayers << " players\n";
        }
        if (device.scenes().loadCount() != loads) {
            loads = device.scenes().loadCount();
            std::cout << "tolvar: round " << ++round << " begins\n";
        }
        if (CRMultiplayerManager* mgr = CRMultiplayerManager::mInstance.get())
            if (CRPlayerInfo* me = mgr->myPlayerInfo.get(); me && me->mConnnectStatus != status) {
                status = me->mConnnectStatus;
                if (status == static_cast<int32_t>(CRConnectStatus::InGame))
                    std::cout << "tolvar: round " << round << " is on\n";
                if (status == static_cast<int32_t>(CRConnectStatus::EndGame))
                    std::cout << "tolvar: round " << round << " ended, result " << me->mWinOrLose << "\n";
            }
        // Flushed every frame so that a reader at the other end of a pipe sees the lines as they
        // happen.
        std::cout << std::flush;
        // The deadline moves on from the last deadline, not from now, so after a slow frame the
        // next ones run without sleeping until the schedule is caught up.
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame);
        std::this_thread::sleep_until(next);
    }
}

void StopBots() {
    CRFillWithBots::mSeats.clear();
}

int RunBot(const BotFlags& f, double seconds, uint64_t seed, const std::string& data) {
    if (f.room.empty()) {
        std::cerr << "tolvar: --bot needs --room NAME\n";
        return 2;
    }
    tvbots::BotDeviceOptions o;
    o.room = f.room;
    o.gameVersion = f.version;
    o.skill = SkillOf(f.skill);
    o.seed = seed;
    o.pace = f.pace;
    // Always 0 to 23: seed 50 gives 2, and seeds 24 apart share an index.
    o.index = static_cast<int>(seed % 24);
    if (!data.empty()) o.dataDir = data;
    // Nothing below steps the bot; this thread only looks at its state every 50 ms.
    tvbots::BotDevice bot(o);
    const auto start = std::chrono::steady_clock::now();
    bool joined = false;
    while (!bot.failed()) {
        if (bot.inRoom() && !joined) {
            joined = true;
            std::cout << "tolvar: bot " << bot.name() << " joined room " << f.room << "\n" << std::flush;
        }
        // 0 seconds stops at the first look, and a negative limit leaves failure as the only way
        // out of the loop.
        if (seconds >= 0 && std::chrono::steady_clock::now() - start > std::chrono::duration<double>(seconds)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The loop ends on failure or on time, so the cause is asked for again here.
    if (bot.failed()) {
        std::cerr << "tolvar: bot " << bot.name() << " could not play in room " << f.room << "\n";
        return 1;
    }
    // A round still being played counts as one: two finished and one under way print 3.
    std::cout << "tolvar: bot " << bot.name() << " played " << bot.rounds() + (bot.playing() ? 1 : 0)
              << " round(s) in room " << f.room << "\n";
    return 0;
}

}  // namespace tolvar
