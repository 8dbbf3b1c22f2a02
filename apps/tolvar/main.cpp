// The game client. Headless mode runs one device without a window, driven by the console.
#include <CLI/CLI.hpp>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <fstream>
#include <iostream>

#include "apps/tolvar/Registration.h"
#ifdef TOLVAR_WINDOWED
#include "apps/tolvar/Windowed.h"
#endif
#include "platform/core/Console.h"
#include "platform/core/Device.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"

namespace {

std::filesystem::path DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "tolvar";
    if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/tolvar";
    return std::filesystem::temp_directory_path() / "tolvar";
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Tolvar"};
    bool headless = false;
    std::string scene, script, data, assets, screenshot;
    int64_t frames = -1;
    double seconds = -1, fps = 60;
    uint64_t seed = 0;
    bool verbose = false;
    app.add_flag("--headless", headless, "Run without a window");
    app.add_option("--scene", scene, "Scene to load first (name or build index)");
    app.add_option("--script", script, "Console script to run ('-' for standard input)");
    app.add_option("--frames", frames, "Frames to run")->check(CLI::NonNegativeNumber);
    app.add_option("--seconds", seconds, "Seconds of game time to run")->check(CLI::NonNegativeNumber);
    app.add_option("--fps", fps, "Fixed frame rate of the run")->check(CLI::PositiveNumber);
    app.add_option("--seed", seed, "Seed of the device's random generator");
    app.add_option("--data", data, "Folder of the device's stored settings");
    app.add_option("--assets", assets, "Assets folder");
    app.add_flag("-v,--verbose", verbose, "Echo the log to standard error");
    app.add_option("--screenshot", screenshot, "Windowed: write a PNG of the last frame (with --frames N)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }

    tolvar::RegisterEverything();

    auto logger = spdlog::stderr_color_mt("tolvar");
    logger->set_pattern("[%l] %v");

    tv::DeviceOptions opts;
    opts.name = "main";
    opts.dataDir = data.empty() ? DefaultDataDir() : std::filesystem::path(data);
    if (!assets.empty()) opts.assetsDir = assets;
    opts.seed = seed;
    opts.fps = fps;
    // Warnings and errors always reach standard error, from the first (the stored settings opening)
    // on; the rest only when asked.
    opts.logSink = [logger, verbose](tv::LogLevel l, std::string_view t) {
        if (l == tv::LogLevel::Error) logger->error("{}", t);
        else if (l == tv::LogLevel::Warning) logger->warn("{}", t);
        else if (verbose) logger->info("{}", t);
    };
    tv::Device device(opts);
    tolvar::SetUpDevice(device);

#ifdef TOLVAR_WINDOWED
    if (!headless) return tolvar::RunWindowed(device, {scene, frames, screenshot});
#else
    if (!headless) {
        // Built without the windowed client: every run is headless.
        headless = true;
    }
#endif

    tv::Console console(device, std::cout);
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
        auto r = console.Execute("load \"" + scene + "\"");
        if (!r) {
            std::cerr << "tolvar: " << r.error() << "\n";
            return 1;
        }
    }
    int status = 0;
    if (!script.empty()) {
        if (script == "-") {
            status = console.RunScript(std::cin, "stdin");
        } else {
            std::ifstream in(script);
            if (!in) {
                std::cerr << "tolvar: cannot read script " << script << "\n";
                return 2;
            }
            status = console.RunScript(in, script);
        }
    }
    if (status == 0 && !console.quitRequested()) {
        if (frames >= 0) device.StepFrames(frames);
        if (seconds >= 0) device.RunSeconds(seconds);
    }
    device.Quit();
    if (script.empty()) {
        std::cout << "tolvar: ran scene '" << device.scenes().currentName() << "' headless for "
                  << device.time().frameCount() << " frames (" << device.time().time() << " s at " << fps
                  << " fps); " << device.world().objectCount() << " objects, " << device.world().componentCount()
                  << " components, " << device.log().Lines().size() << " log lines\n";
    }
    return status;
}
