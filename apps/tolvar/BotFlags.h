#pragma once
// The command line's bots: `--bots N` fills the player's room with N bot devices in this process,
// `--headless --bot --room NAME` plays as one bot in a room another game made.
#include <cstdint>
#include <string>

namespace CLI {
class App;
}
namespace tv {
class Device;
}

namespace tolvar {

struct BotFlags {
    int bots = 0;
    bool bot = false;
    std::string room;
    std::string skill = "normal";
    std::string version = "ios_tolvar_v1.3.5";
    // Frames per real frame while bots play: 1 is real time; tests run faster.
    double pace = 1;
};

void AddBotFlags(CLI::App& app, BotFlags& flags);
// With --bots: joins (or makes) the room for `scene` and starts the bots; empty or the error.
std::string StartBots(tv::Device& device, const BotFlags& flags, const std::string& scene);
// Headless with bots about: frames paced to real time (times the pace), as the bots are.
void RunPaced(tv::Device& device, const BotFlags& flags, int64_t frames, double seconds);
// Stops the bots this process started (before the relay and the device go).
void StopBots();
// --bot: plays until `seconds` of real time have passed (forever when negative); the exit status.
int RunBot(const BotFlags& flags, double seconds, uint64_t seed, const std::string& data);

}  // namespace tolvar
