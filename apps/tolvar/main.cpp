// The game client. Headless mode runs one device without a window, driven by the console.
#include <CLI/CLI.hpp>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>

#include "apps/tolvar/Registration.h"
#ifdef TOLVAR_HAS_BOTS
#include "apps/tolvar/BotFlags.h"
#endif
#ifdef TOLVAR_WINDOWED
#include "apps/tolvar/Windowed.h"
#endif
#include "platform/core/Console.h"
#include "platform/core/Device.h"
#include "platform/core/Scene.h"
#include "platform/core/Text.h"
#include "platform/core/World.h"

namespace {

std::filesystem::path DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "tolvar";
    if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/tolvar";
    return std::filesystem::temp_directory_path() / "tolvar";
}

// Limits with readable bounds: a frame rate of 1e-300 or NaN seconds would hang or run nothing.
CLI::Validator NumberIn(int64_t lo, int64_t hi, bool integer) {
    std::string range = std::to_string(lo) + " to " + std::to_string(hi);
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            auto v = tv::ParseDouble(text);
            bool whole = v && std::floor(*v) == *v && tv::ParseInt64(text).has_value();
            if (!v || !std::isfinite(*v) || *v < static_cast<double>(lo) || *v > static_cast<double>(hi) ||
                (integer && !whole))
                return (integer ? "expected a whole number from " : "expected a number from ") + range + ", got '" +
                       text + "'";
            return {};
        },
        range);
}

struct Size {
    int width = 1280, height = 720;
};

// "WxH", each side from 160 to 7680.
CLI::Validator SizeText() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            auto x = text.find('x');
            auto w = x == std::string::npos ? std::nullopt : tv::ParseInt32(text.substr(0, x));
            auto h = x == std::string::npos ? std::nullopt : tv::ParseInt32(text.substr(x + 1));
            if (!w || !h || *w < 160 || *h < 160 || *w > 7680 || *h > 7680)
                return "expected WIDTHxHEIGHT, each from 160 to 7680 (e.g. 960x540), got '" + text + "'";
            return {};
        },
        "WxH");
}

// A build index names the scene at that place of the index, in the window as headless.
std::string SceneName(tv::Device& device, const std::string& scene) {
    auto n = tv::ParseInt32(scene);
    const auto& names = device.scenes().sceneNames();
    if (n && *n >= 0 && static_cast<size_t>(*n) < names.size()) return names[static_cast<size_t>(*n)];
    return scene;
}

// Runs a console script from a file or standard input ("-"); the exit status (2: unreadable).
int RunScript(tv::Console& console, const std::string& script) {
    if (script == "-") return console.RunScript(std::cin, "stdin");
    std::ifstream in(script);
    if (!in) {
        std::cerr << "tolvar: cannot read script " << script << "\n";
        return 2;
    }
    return console.RunScript(in, script);
}

// The device the run loops step: a stop asked by the system (a terminal's ^C, a shutdown) ends
// them, so the game quits the usual way and the bots tidy their folders.
std::atomic<tv::Device*> gRunning{nullptr};
static_assert(std::atomic<tv::Device*>::is_always_lock_free);

void OnStopSignal(int) {
    if (tv::Device* d = gRunning.load()) d->RequestQuit();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Tolvar"};
    bool headless = false;
    std::string scene, script, data, assets, screenshot, size = "1280x720";
    int64_t frames = -1;
    double seconds = -1, fps = 60;
    uint64_t seed = 0;
    bool verbose = false;
    app.add_flag("--headless", headless, "Run without a window");
    app.add_option("--scene", scene, "Scene to load first (name or build index)");
    app.add_option("--script", script, "Console script to run ('-' for standard input)");
    app.add_option("--frames", frames, "Frames to run")->check(NumberIn(0, 100'000'000, true));
    app.add_option("--seconds", seconds, "Seconds of game time to run")->check(NumberIn(0, 1'000'000, false));
    app.add_option("--fps", fps, "Fixed frame rate of the run")->check(NumberIn(1, 1000, false));
    app.add_option("--seed", seed, "Seed of the device's random generator");
    app.add_option("--data", data, "Folder of the device's stored settings (default $XDG_DATA_HOME/tolvar)");
    app.add_option("--assets", assets, "Assets folder");
    app.add_option("--size", size, "Screen size of the window and the screenshot")->check(SizeText());
    app.add_flag("-v,--verbose", verbose, "Echo the log to standard error");
    app.add_option("--screenshot", screenshot, "Windowed: write a PNG of the last frame (with --frames N)");
#ifdef TOLVAR_HAS_BOTS
    tolvar::BotFlags botFlags;
    tolvar::AddBotFlags(app, botFlags);
#endif
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }

    // A person's play session gets a fresh seed, so tips, default room names and the odds of the menu's
    // pop-ups change from one start to the next; scripted, timed and headless runs keep theirs (0).
    if (app.get_option("--seed")->count() == 0 && !headless && script.empty() && screenshot.empty() && frames < 0 &&
        seconds < 0)
        seed = std::random_device{}();

    tolvar::RegisterEverything();
#ifdef TOLVAR_HAS_BOTS
    if (botFlags.bot) return tolvar::RunBot(botFlags, seconds, seed, data);
#endif

    auto logger = spdlog::stderr_color_mt("tolvar");
    logger->set_pattern("[%l] %v");

    tv::DeviceOptions opts;
    opts.name = "main";
    opts.dataDir = data.empty() ? DefaultDataDir() : std::filesystem::path(data);
    if (!assets.empty()) opts.assetsDir = assets;
    opts.seed = seed;
    opts.fps = fps;
    opts.screenWidth = std::atoi(size.c_str());
    opts.screenHeight = std::atoi(size.c_str() + size.find('x') + 1);
    // Warnings and errors always reach standard error, from the first (the stored settings opening)
    // on; the rest only when asked.
    opts.logSink = [logger, verbose](tv::LogLevel l, std::string_view t) {
        if (l == tv::LogLevel::Error) logger->error("{}", t);
        else if (l == tv::LogLevel::Warning) logger->warn("{}", t);
        else if (verbose) logger->info("{}", t);
    };
    tv::Device device(opts);
    struct StopOnSignal {
        explicit StopOnSignal(tv::Device& d) {
            gRunning = &d;
            std::signal(SIGTERM, OnStopSignal);
            std::signal(SIGINT, OnStopSignal);
        }
        ~StopOnSignal() { gRunning = nullptr; }
    } stopOnSignal(device);
    tolvar::SetUpDevice(device);
    if (!scene.empty()) scene = SceneName(device, scene);
    tv::Console console(device, std::cout, std::cerr);
#ifdef TOLVAR_HAS_BOTS
    if (std::string e = tolvar::StartBots(device, botFlags, scene); !e.empty()) {
        std::cerr << "tolvar: bots: " << e << "\n";
        return 1;
    }
#endif

#ifdef TOLVAR_WINDOWED
    if (!headless) {
        tolvar::WindowedRun run{scene, frames, seconds, screenshot, {}, opts.screenWidth, opts.screenHeight};
        if (!script.empty())
            run.script = [&] {
                int status = RunScript(console, script);
                if (console.quitRequested()) device.RequestQuit();  // "quit": no window frames after it
                return status;
            };
        return tolvar::RunWindowed(device, run);
    }
#else
    if (!headless) {
        // Built without the windowed client: every run is headless.
        headless = true;
    }
#endif

    if (scene.empty() && script.empty()) {
        const auto& names = device.scenes().sceneNames();
        if (names.empty()) {
            std::cerr << "tolvar: no scenes in " << (device.scenes().assetsDir() / "scenes" / "index.json").string()
                      << "\n";
            return 1;
        }
        scene = names.front();
        if (frames < 0 && seconds < 0) seconds = 5;
    }
    if (!scene.empty()) {
        auto r = device.scenes().LoadSceneNow(scene);
        if (!r) {
            std::cerr << "tolvar: " << r.error() << "\n";
            return 1;
        }
    }
    int status = 0;
    if (!script.empty()) status = RunScript(console, script);
    if (status == 0 && !console.quitRequested()) {
#ifdef TOLVAR_HAS_BOTS
        if (botFlags.bots > 0) {
            tolvar::RunPaced(device, botFlags, frames, seconds);
            frames = seconds = -1;
        }
#endif
        if (frames >= 0) device.StepFrames(frames);
        if (seconds >= 0) device.RunSeconds(seconds);
    }
#ifdef TOLVAR_HAS_BOTS
    tolvar::StopBots();
#endif
    device.Quit();
    if (script.empty()) {
        std::cout << "tolvar: ran scene '" << device.scenes().currentName() << "' headless for "
                  << device.time().frameCount() << " frames (" << device.time().time() << " s at " << fps
                  << " fps); " << device.world().objectCount() << " objects, " << device.world().componentCount()
                  << " components, " << device.log().Lines().size() << " log lines\n";
    }
    return status;
}
