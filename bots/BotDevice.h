#pragma once
// A bot that fills a seat in a person's room: a device of its own on a thread of its own, with its
// own stored settings (a temporary folder unless given) and relay client. It connects through the
// region table like any game (by default to the machine's relay), joins the room by name, loads the
// room's map and lets its autopilot play, round after round, until it is stopped.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "bots/CRBotPilot.h"

namespace tvbots {

struct BotDeviceOptions {
    std::string room;
    std::string gameVersion;  // the person's client's: rooms are kept per game version
    std::string region;       // empty: the table's first
    int index = 0;            // picks the bot's name
    CRBotSkill skill = CRBotSkill::Normal;
    uint64_t seed = 1;
    std::filesystem::path dataDir;  // empty: a temporary folder, removed with the bot
    std::filesystem::path assetsDir;  // the starting game's, so the bot reads the same region table
    double fps = 60;
    // Frames are paced to real time; 0 runs them back to back (for tests that step a relay).
    double pace = 1;
};

class BotDevice {
public:
    explicit BotDevice(BotDeviceOptions options);
    ~BotDevice();
    BotDevice(const BotDevice&) = delete;
    BotDevice& operator=(const BotDevice&) = delete;

    const std::string& name() const { return name_; }
    bool inRoom() const { return inRoom_; }
    bool playing() const { return playing_; }
    // Set when the bot gave up (no connection, no such room); the reason is in its log.
    bool failed() const { return failed_; }
    int rounds() const { return rounds_; }
    // The bot's player number in the room; 0 outside.
    int32_t number() const { return number_; }

private:
    void Run();
    BotDeviceOptions options_;
    std::string name_;
    bool ownDataDir_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<bool> inRoom_{false};
    std::atomic<bool> playing_{false};
    std::atomic<bool> failed_{false};
    std::atomic<int> rounds_{0};
    std::atomic<int32_t> number_{0};
    std::thread thread_;
};

}  // namespace tvbots
