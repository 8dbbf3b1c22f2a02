/*
 * Creates an SDL window with its OpenGL context and reads drawn frames back as images. A Window is
 * handed out by Open once both handles exist, so the other methods use them unchecked. ReadPixels
 * gives the layout that WritePng and PixelAt expect, four bytes per pixel with no gaps between
 * rows, and has to run before Swap, while the back buffer still holds the frame.
 */
#include "platform/render/Window.h"

#include <SDL.h>
#include <stb_image_write.h>

#include <algorithm>

#include "platform/render/Gpu.h"

namespace tv {

Result<std::unique_ptr<Window>> Window::Open(const WindowOptions& o) {
    // Without a display SDL would quietly fall back to its offscreen driver and the game would run
    // unseen; that driver is only for those who ask for it.
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    bool asked = requested && *requested;
    if (!asked && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY"))
        return Fail("no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail(std::string("no display: ") + SDL_GetError());
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!asked && (driver == "offscreen" || driver == "dummy" || driver == "evdev")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return Fail("no display: SDL found none to open");
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (o.resizable ? SDL_WINDOW_RESIZABLE : 0);
    // From here on the destructor does the cleanup: an early return below drops w, which frees
    // whatever exists so far and balances SDL_InitSubSystem.
    std::unique_ptr<Window> w(new Window());
    w->driver_ = driver;
    w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                  o.height, flags);
    if (!w->window_) {
        return Fail(std::string("no window: ") + SDL_GetError());
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) return Fail(std::string("no OpenGL 3.3 context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(w->window_, w->context_);
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    return w;
}

Window::~Window() {
    // The context goes before the window it was made for, and the video subsystem last.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Window::width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
}

std::vector<uint8_t> Window::ReadPixels() const {
    int w = width(), h = height();
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL rows run bottom-up; images run top-down.
    size_t row = static_cast<size_t>(w) * 4;
    // With an odd height the middle row stays put: for h = 5, rows 0 and 1 trade places with rows
    // 4 and 3.
    for (int y = 0; y < h / 2; ++y)
        std::swap_ranges(px.begin() + y * row, px.begin() + (y + 1) * row, px.begin() + (h - 1 - y) * row);
    // The window is opaque whatever alpha the drawing left.
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    return px;
}

Result<void> WritePng(const std::filesystem::path& file, const std::vector<uint8_t>& rgba, int w, int h) {
    // The size must match exactly, because stb reads w * h * 4 bytes without knowing the vector's
    // length.
    if (w <= 0 || h <= 0 || rgba.size() != static_cast<size_t>(w) * h * 4) return Fail("no frame to write");
    if (!stbi_write_png(file.string().c_str(), w, h, 4, rgba.data(), w * 4))
        return Fail("cannot write " + file.string());
    return {};
}

Pixel PixelAt(const std::vector<uint8_t>& rgba, int width, int x, int y) {
    size_t i = (static_cast<size_t>(y) * width + x) * 4;
    // x needs its own check, since x == width would land on the next row's first pixel. The height
    // isn't passed, so the buffer's size bounds y.
    if (x < 0 || y < 0 || x >= width || i + 3 >= rgba.size()) return {};
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

}  // namespace tv
