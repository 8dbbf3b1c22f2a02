#pragma once
// The windowed mode of the client: the device drawn in a window at a fixed 60 frames per second.
#include <cstdint>
#include <functional>
#include <string>

namespace tv {
class Device;
}

namespace tolvar {

struct WindowedRun {
    std::string scene;       // empty: the first scene of the index
    int64_t frames = -1;     // negative: until the window closes (or the seconds are over)
    double seconds = -1;     // negative: none; else game time to run, after the frames
    std::string screenshot;  // PNG written after the last frame
    // Runs the console script once the scene is loaded, before the window's frames; its status.
    std::function<int()> script;
    int width = 1280, height = 720;
};

// Returns the exit status: 1 when no window could be opened (with a one-line reason on stderr),
// or the script's status when it failed.
int RunWindowed(tv::Device& device, const WindowedRun& run);

}  // namespace tolvar
