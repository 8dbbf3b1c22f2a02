#include "platform/core/Device.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/Scene.h"
#include "platform/core/Scheduler.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"

namespace tv {

namespace detail {
extern thread_local Log* tCurrentLog;
}

namespace {
thread_local Device* tCurrent = nullptr;
}

Device::Device(DeviceOptions options) : options_(std::move(options)), random_(options_.seed) {
    Bind();
    log_.SetEcho(options_.echoLog);
    if (options_.logSink) log_.SetSink(options_.logSink);
    time_.SetFrameRate(options_.fps);
    SetScreenSize(options_.screenWidth, options_.screenHeight);
    // No data folder: the settings live in memory only (tests, throw-away runs).
    std::filesystem::path prefsFile = options_.dataDir.empty() ? std::filesystem::path()
                                                               : options_.dataDir / "prefs.sqlite";
    prefs_ = std::make_unique<Prefs>(prefsFile, &log_);
    world_ = std::make_unique<World>(*this);
    scheduler_ = std::make_unique<Scheduler>(*this);
    scenes_ = std::make_unique<SceneManager>(*this);
}

Device::~Device() {
    Bind();
    // Disable and destroy hooks for everything, so that class-wide lists lose their subscribers
    // (a thread may host another device after this one). Services hear it as an unload first, so
    // that physics, say, ends its contacts quietly instead of reporting leaves to the game.
    NotifySceneUnloading();
    world_->DestroyAll();
    scheduler_->StopEverything();
    // Objects first, while the services they registered with still exist; then the services.
    scenes_.reset();
    world_.reset();
    scheduler_.reset();
    services_.clear();
    while (!serviceOrder_.empty()) serviceOrder_.pop_back();
    prefs_.reset();
    Unbind();
}

void Device::Bind() {
    if (tCurrent == this) return;
    previous_ = tCurrent;
    tCurrent = this;
    detail::tCurrentLog = &log_;
}

void Device::Unbind() {
    if (tCurrent != this) return;
    tCurrent = previous_;
    detail::tCurrentLog = previous_ ? &previous_->log_ : nullptr;
}

Device& Device::Current() {
    if (!tCurrent) {
        std::fputs("tolvar: no device is bound to this thread\n", stderr);
        std::abort();
    }
    return *tCurrent;
}

Device* Device::CurrentOrNull() { return tCurrent; }

Prefs& StoredSettings() { return Device::Current().prefs(); }
World& CurrentWorld() { return Device::Current().world(); }

template <class F>
void Device::ForEachService(F&& f) {
    // By index: a service may be created during a phase (a click handler's first use of it).
    for (size_t i = 0; i < serviceOrder_.size(); ++i) f(*serviceOrder_[i]);
}

void Device::Step(double dt) {
    Bind();
    if (dt < 0) dt = time_.frameStep_;
    time_.delta_ = dt;
    time_.unscaledTime_ += dt;
    time_.time_ += dt * time_.timeScale_;
    ++time_.frameCount_;

    ForEachService([](DeviceService& s) { s.OnFrameStart(); });
    ForEachService([](DeviceService& s) { s.OnInput(); });

    // Fixed steps at 50 Hz; trigger contacts come from the physics service's step.
    while (time_.fixedTime_ + time_.fixedDelta_ <= time_.time_ + 1e-9) {
        time_.fixedTime_ += time_.fixedDelta_;
        world_->RunFixedUpdate();
        ForEachService([this](DeviceService& s) { s.OnPhysicsStep(time_.fixedDelta_); });
    }

    world_->RunStartAndUpdate();
    scheduler_->Run();
    ForEachService([](DeviceService& s) { s.OnAnimation(); });
    world_->RunLateUpdate();
    world_->RunOnGUI();
    ForEachService([](DeviceService& s) { s.OnDraw(); });

    world_->ProcessDestroyQueue(time_.time_);
    ForEachService([](DeviceService& s) { s.OnEndOfFrame(); });
    scenes_->ProcessPendingLoad();
}

void Device::StepFrames(int64_t frames) {
    for (int64_t i = 0; i < frames && !quitRequested_; ++i) Step();
}

void Device::RunSeconds(double seconds) {
    double end = time_.unscaledTime_ + seconds - 1e-9;
    while (time_.unscaledTime_ < end && !quitRequested_) Step();
}

void Device::Quit() {
    Bind();
    world_->ApplicationQuit();
    prefs_->Flush();
}

void Device::ApplicationPause(bool paused) {
    // Window managers repeat focus and minimise events; the game hears each change once.
    if (paused == applicationPaused_) return;
    applicationPaused_ = paused;
    Bind();
    world_->ApplicationPause(paused);
}

const char* Device::EngineVersion() { return TOLVAR_ENGINE_VERSION; }

void Device::NotifySceneUnloading() {
    ForEachService([](DeviceService& s) { s.OnSceneUnloading(); });
}

void Device::NotifySceneLoaded() {
    ForEachService([](DeviceService& s) { s.OnSceneLoaded(); });
}

}  // namespace tv
