#pragma once
// Whole matches of bot devices in one process: each device on its own thread with its own scene,
// stored settings (a temporary folder) and relay client, stepped in lockstep over the in-process
// relay with seeded loss, latency and jitter. The same options give the same transcript.
#include <cstdint>
#include <string>
#include <vector>

#include "bots/CRBotPilot.h"
#include "platform/core/Result.h"

namespace tvbots {

struct SimOptions {
    std::string map = "CRWorldTest";
    int devices = 4;
    int minutes = 15;  // the round's length; the room's rules keep it within 15 to 60
    uint64_t seed = 1;
    double loss = 0;
    int latencyMs = 0;
    int jitterMs = 0;
    CRBotSkill skill = CRBotSkill::Normal;
    // Stop after this many frames even without a result; 0: the round's length and a minute more.
    int64_t maxFrames = 0;
    // One transcript line per device this often, so a replay that drifts shows where.
    int traceEveryFrames = 600;
    // Without autopilots the devices join and stand still: the game's own cost, for comparison.
    bool pilots = true;
};

struct SimDevice {
    int number = 0;
    std::string name;
    std::string role = "none";    // cop, robber or none
    std::string result = "none";  // win, lose or none
    int kills = 0;
    int caught = 0;  // deaths during the round: a robber caught by a cop, or a fall
    int swings = 0;
    int propsUsed = 0;
    std::string Line() const;
};

struct SimReport {
    std::vector<std::string> transcript;
    std::vector<SimDevice> devices;
    int64_t frames = 0;
    double wallSeconds = 0;
    std::string result = "none";  // robbers, cops or none
    std::string end = "none";     // how: escape, ship, bomb, clock or none
    bool agree = false;
    double Speedup() const;
    std::string Summary() const;
};

// Component types a bot device needs; safe to call more than once.
void RegisterBotComponents();
// On the bot's device, after its map has loaded (and after every reload): the bot's name, and the
// avatar templates where a test map lacks them.
void WireBotScene(int index);
// The autopilot, on an object that outlives the round's reloads.
void AddBotPilot(int index, CRBotSkill skill, uint64_t seed);
tv::Result<SimReport> RunMatch(const SimOptions& options);

}  // namespace tvbots
