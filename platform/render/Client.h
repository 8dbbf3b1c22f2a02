#pragma once
// The windowed client: one device on the main thread at its fixed frame rate, drawn into a window,
// fed by the desktop's or touch screen's input, with sound and the developer overlay.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Device.h"
#include "platform/core/Result.h"
#include "platform/render/Window.h"

union SDL_Event;

namespace tv {

class DesktopInput;
class DevOverlay;
class RenderService;
class UiPainter;

struct ClientOptions {
    WindowOptions window;
    bool paced = true;    // hold each frame to the device's frame rate in real time
    bool audio = true;    // open the sound device
    bool overlay = true;  // the developer overlay (F1)
};

// Parts of the client that take SDL events (desktop input, the overlay). True: consumed.
using EventHandler = std::function<bool(const SDL_Event&)>;

class WindowedClient {
public:
    static Result<std::unique_ptr<WindowedClient>> Open(Device& device, const ClientOptions& options);
    ~WindowedClient();
    WindowedClient(const WindowedClient&) = delete;
    WindowedClient& operator=(const WindowedClient&) = delete;

    // One frame: pending window events, the device's step (which draws), the swap.
    // False once the window was closed or the device asked to quit.
    bool Frame();
    // Frames until the window closes, or `frames` frames when it is not negative.
    void Run(int64_t frames = -1);

    // Keeps the pixels of the next frame before they are shown (screenshots, tests).
    void CaptureNextFrame() { capture_ = true; }
    const std::vector<uint8_t>& captured() const { return captured_; }
    Result<void> WriteCapturedPng(const std::filesystem::path& file) const;

    void AddEventHandler(EventHandler h) { handlers_.push_back(std::move(h)); }
    // Ahead of every other handler (what covers the whole screen takes its presses first).
    void AddEventHandlerFirst(EventHandler h) { handlers_.insert(handlers_.begin(), std::move(h)); }
    Window& window() { return *window_; }
    UiPainter& painter() { return *painter_; }
    DesktopInput& desktopInput() { return *input_; }
    // Null when the overlay is off in the options.
    DevOverlay* overlay() { return overlay_.get(); }
    RenderService& render() { return *render_; }
    Device& device() { return device_; }
    bool closed() const { return closed_; }

private:
    WindowedClient(Device& device, const ClientOptions& options);
    void PumpEvents();

    Device& device_;
    ClientOptions options_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<UiPainter> painter_;
    std::unique_ptr<DesktopInput> input_;
    std::unique_ptr<DevOverlay> overlay_;
    RenderService* render_ = nullptr;
    std::vector<EventHandler> handlers_;
    std::vector<uint8_t> captured_;
    bool capture_ = false;
    bool closed_ = false;
    uint64_t lastFrameTicks_ = 0;
    uint64_t nextFrameDue_ = 0;
};

}  // namespace tv
