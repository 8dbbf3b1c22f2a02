#pragma once
// The windowed mode of the client: the device drawn in a window at a fixed 60 frames per second.
#include <cstdint>
#include <string>

namespace tv {
class Device;
}

namespace tolvar {

struct WindowedRun {
    std::string scene;       // empty: the first scene of the index
    int64_t frames = -1;     // negative: until the window closes
    std::string screenshot;  // PNG written after the last frame
};

// Returns the exit status: 1 when no window could be opened (with a one-line reason on stderr).
int RunWindowed(tv::Device& device, const WindowedRun& run);

}  // namespace tolvar
