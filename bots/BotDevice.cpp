/*
 * Runs one bot player as a complete device on a thread of its own. The constructor settles the
 * options and starts the thread; Run then connects, keeps asking for the room until it is in,
 * loads the room's map, and steps the device frame by frame while the pilot plays. The thread
 * reports through number_, inRoom_, playing_, rounds_ and failed_, and stop_ is what ends its loop
 * from outside. An error in connecting, joining or loading sets failed_ and ends the thread early.
 */
#include "bots/BotDevice.h"

#include <chrono>
#include <fmt/format.h>

#include "bots/BotMatch.h"
#include "bots/BotNames.h"
#include "match_net/CRBotRoster.h"
#include "match_net/CRMultiplayerManager.h"
#include "platform/core/Device.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMesh.h"
#include "platform/net/NetService.h"
#include "platform/physics/picking/ColliderPicking.h"

namespace tvbots {

namespace {
// Both limits count frames, not time. At 60 frames a second they are one second and thirty; at 30
// frames a second they take twice as long.
constexpr int kJoinRetryFrames = 60;
constexpr int kGiveUpFrames = 60 * 30;  // half a minute without a connection or the room
}  // namespace

// The name is taken from options_, not from the moved-from parameter. Members are initialised in
// the order of their declaration, so options_ has to be declared before name_.
BotDevice::BotDevice(BotDeviceOptions options) : options_(std::move(options)), name_(BotName(options_.index)) {
    if (options_.dataDir.empty()) {
        std::error_code ec;
        // The clock value keeps two bots with the same name and seed from sharing a folder.
        options_.dataDir = std::filesystem::temp_directory_path(ec) /
                           fmt::format("tolvar-bot-{}-{}-{}", name_, options_.seed,
                                       std::chrono::steady_clock::now().time_since_epoch().count());
        ownDataDir_ = true;
    }
    RegisterBotComponents();
    // Started last, because Run reads the options, the name and the registered components at once.
    thread_ = std::thread([this] { Run(); });
}

// The order matters: stop, wait, then delete. The device is local to Run, so after the join it no
// longer exists and its files can go. A folder given by the caller is kept.
BotDevice::~BotDevice() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (ownDataDir_) {
        std::error_code ec;
        std::filesystem::remove_all(options_.dataDir, ec);
    }
}

void BotDevice::Run() {
    std::error_code ec;
    std::filesystem::create_directories(options_.dataDir, ec);
    tv::DeviceOptions o;
    o.name = "bot-" + name_;
    o.dataDir = options_.dataDir;
    o.assetsDir = options_.assetsDir;
    o.seed = options_.seed;
    o.fps = options_.fps;
    tv::Device device(o);
    // The game's own baked tiles, so the bot's first round does not stall building its mesh.
    tv::nav::NavMeshCache::SetBakedFolder(device.scenes().assetsDir() / "nav");
    device.Service<tv::ColliderPicking>();
    device.Service<CRBotRoster>().SetSelfIsBot(true);
    auto& client = tv::net::NetClient();
    client.SetNickname(name_);
    if (!options_.region.empty()) client.SetPreferredRegion(options_.region);
    if (auto r = client.Connect(options_.gameVersion); !r) {
        tv::LogWarning("bot " + name_ + ": " + r.error());
        failed_ = true;
        return;
    }
    const auto frame = std::chrono::duration<double>(1.0 / options_.fps);
    auto next = std::chrono::steady_clock::now();
    // Starting one interval in the past lets the first join request go out as soon as the client
    // is connected.
    int64_t waited = 0, lastJoin = -kJoinRetryFrames;
    int loads = -1;
    std::string map;
    while (!stop_) {
        device.Step();
        const int64_t f = device.time().frameCount();
        number_ = client.LocalNumber();
        if (!client.InRoom()) {
            inRoom_ = false;
            // Success shows only when a later frame finds the client in the room, so requests are
            // spaced out instead of being repeated every frame.
            if (client.IsConnected() && f - lastJoin >= kJoinRetryFrames) {
                lastJoin = f;
                if (auto r = client.JoinRoom(options_.room); !r) tv::LogWarning("bot " + name_ + ": " + r.error());
            }
            if (++waited > kGiveUpFrames) {
                tv::LogWarning("bot " + name_ + ": could not join room " + options_.room);
                failed_ = true;
                return;
            }
        } else {
            // The limit applies to one unbroken wait; a bot that drops out of the room gets the
            // full time again.
            waited = 0;
            inRoom_ = true;
            if (!playing_) {
                const std::string* prop = client.Room()->Property("map");
                map = prop ? *prop : std::string();
                if (auto r = device.scenes().LoadSceneNow(map); !r) {
                    tv::LogWarning("bot " + name_ + ": " + r.error());
                    failed_ = true;
                    return;
                }
                WireBotScene(options_.index);
                AddBotPilot(options_.index, options_.skill, options_.seed);
                // Taken after the bot's own load, so that this load is not mistaken for the start
                // of another round.
                loads = device.scenes().loadCount();
                playing_ = true;
            } else if (device.scenes().loadCount() != loads) {
                // The match controller reloads the map for the next round.
                loads = device.scenes().loadCount();
                // The reload brings a new scene, which needs its wiring again. The pilot is added
                // once, on the first load.
                WireBotScene(options_.index);
                ++rounds_;
            }
        }
        if (options_.pace > 0) {
            // The target moves on from the last target, not from now, so small delays even out. At
            // 60 frames a second a pace of 2 gives about 8.3 ms a frame; a pace of 0 or less never
            // sleeps.
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame / options_.pace);
            const auto now = std::chrono::steady_clock::now();
            if (next < now - std::chrono::seconds(1)) next = now;  // a stall is not made up in a burst
            std::this_thread::sleep_until(next);
        }
    }
    client.LeaveRoom();
    client.Disconnect();
}

}  // namespace tvbots
