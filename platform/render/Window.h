#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context. With SDL_VIDEODRIVER=offscreen it needs
// no display (EGL underneath), which is how tests and CI take screenshots.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Result.h"

struct SDL_Window;

namespace tv {

struct WindowOptions {
    std::string title = "Tolvar";
    int width = 1280;
    int height = 720;
    bool resizable = true;
    bool vsync = false;
};

class Window {
public:
    // Fails with a one-line reason when no display or no GL 3.3 context can be had.
    static Result<std::unique_ptr<Window>> Open(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdl() const { return window_; }
    void* glContext() const { return context_; }
    // Drawable size in pixels.
    int width() const;
    int height() const;
    void Swap();

    // The frame drawn so far (before Swap), RGBA rows with the top row first.
    std::vector<uint8_t> ReadPixels() const;
    const std::string& driver() const { return driver_; }

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::string driver_;
};

// RGBA rows, top row first.
Result<void> WritePng(const std::filesystem::path& file, const std::vector<uint8_t>& rgba, int width,
                      int height);

// The pixel at (x, y) with y counted from the top, as RGBA bytes (for tests).
struct Pixel {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};
Pixel PixelAt(const std::vector<uint8_t>& rgba, int width, int x, int y);

}  // namespace tv
