#include "platform/render/Client.h"

#include <SDL.h>

#include <algorithm>

#include "platform/render/DesktopInput.h"
#include "platform/render/Overlay.h"
#include "platform/render/RenderService.h"
#include "platform/render/UiPainter.h"
#ifdef TOLVAR_HAS_MIXER
#include "platform/audio/Mixer.h"
#endif

namespace tv {

WindowedClient::WindowedClient(Device& device, const ClientOptions& options)
    : device_(device), options_(options) {}

Result<std::unique_ptr<WindowedClient>> WindowedClient::Open(Device& device, const ClientOptions& options) {
    std::unique_ptr<WindowedClient> c(new WindowedClient(device, options));
    auto w = Window::Open(options.window);
    if (!w) return Fail(w.error());
    c->window_ = std::move(*w);
    device.SetScreenSize(c->window_->width(), c->window_->height());
    c->render_ = &device.Service<RenderService>();
    c->painter_ = std::make_unique<UiPainter>(*c->render_);
    c->painter_->InstallTextMeasure();
    c->render_->AddLayer("ui", [p = c->painter_.get()](RenderService&) { p->Draw(); });
    c->input_ = std::make_unique<DesktopInput>(device);
    if (options.overlay) {
        c->overlay_ = std::make_unique<DevOverlay>(device, *c->window_, *c->render_);
        c->render_->AddLayer("imgui", [o = c->overlay_.get()](RenderService&) { o->Draw(); });
        c->AddEventHandler([o = c->overlay_.get()](const SDL_Event& e) { return o->Handle(e); });
    }
    c->AddEventHandler([in = c->input_.get()](const SDL_Event& e) { return in->Handle(e); });
    SDL_StartTextInput();
#ifdef TOLVAR_HAS_MIXER
    if (options.audio) {
        // No sound card is no reason to stop: the game plays on silently, plays still recorded.
        if (auto r = AudioMixer::Of(device).OpenDevice(); !r) device.log().Warning("sound: " + r.error());
    }
#endif
    c->lastFrameTicks_ = SDL_GetPerformanceCounter();
    return c;
}

WindowedClient::~WindowedClient() {
    // The render layers point at the overlay and the painter, and every GL object needs the window's
    // context: all of them go before the window. The render service itself lives on with the device.
    overlay_.reset();
    painter_.reset();
    if (render_) render_->ReleaseGpu();
}

void WindowedClient::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) closed_ = true;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            device_.SetScreenSize(window_->width(), window_->height());
        // A minimised window is the desktop's form of an application sent to the background.
        if (e.type == SDL_APP_WILLENTERBACKGROUND || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_MINIMIZED))
            device_.ApplicationPause(true);
        if (e.type == SDL_APP_DIDENTERFOREGROUND || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_RESTORED))
            device_.ApplicationPause(false);
        for (auto& h : handlers_)
            if (h(e)) break;
    }
}

bool WindowedClient::Frame() {
    PumpEvents();
    if (closed_ || device_.quitRequested()) return false;
    input_->BeforeFrame();
    device_.Step();
    if (capture_) {
        captured_ = window_->ReadPixels();
        capture_ = false;
    }
    window_->Swap();
    uint64_t freq = SDL_GetPerformanceFrequency();
    // The frame's own work, before any wait for the frame rate.
    render_->stats.frameMs =
        static_cast<double>(SDL_GetPerformanceCounter() - lastFrameTicks_) * 1000.0 / freq;
    if (options_.paced) {
        // Hold the fixed frame rate: the device's clock advances one step per frame, so frames are
        // due at fixed times; a frame that ran late moves the schedule instead of rushing the next.
        auto step = static_cast<uint64_t>(static_cast<double>(freq) / device_.options().fps);
        nextFrameDue_ = nextFrameDue_ == 0 ? lastFrameTicks_ + step : nextFrameDue_ + step;
        uint64_t now = SDL_GetPerformanceCounter();
        if (now + step < nextFrameDue_ || now > nextFrameDue_ + step) nextFrameDue_ = now;
        while ((now = SDL_GetPerformanceCounter()) < nextFrameDue_)
            SDL_Delay(static_cast<Uint32>(std::max<uint64_t>(1, (nextFrameDue_ - now) * 1000 / freq)) - 1);
    }
    lastFrameTicks_ = SDL_GetPerformanceCounter();
    return !closed_ && !device_.quitRequested();
}

void WindowedClient::Run(int64_t frames) {
    for (int64_t i = 0; frames < 0 || i < frames; ++i) {
        if (!Frame()) break;
    }
}

Result<void> WindowedClient::WriteCapturedPng(const std::filesystem::path& file) const {
    return WritePng(file, captured_, window_->width(), window_->height());
}

}  // namespace tv
