#pragma once
// A device is one running copy of the game: its world, scenes, clock, random generator, stored
// settings, log and services. One device per thread; the game's class-wide state is thread_local,
// so it belongs to the device of its thread.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace tv {

class World;
class Scheduler;
class SceneManager;
class Prefs;
class Device;

// Subsystems of the engine layer that live per device (physics, input, the network client...).
// They get the frame's phases in the order they were created.
class DeviceService {
public:
    virtual ~DeviceService() = default;
    virtual void OnFrameStart() {}           // deliveries between frames
    virtual void OnInput() {}                // touches, keys, UI events
    virtual void OnPhysicsStep(float /*dt*/) {}  // after the fixed hooks of one fixed step
    virtual void OnAnimation() {}            // after routines, before late hooks
    virtual void OnDraw() {}                 // drawing and the immediate GUI pass
    virtual void OnEndOfFrame() {}
    virtual void OnSceneUnloading() {}
    virtual void OnSceneLoaded() {}
};

struct DeviceOptions {
    std::string name = "device";
    std::filesystem::path dataDir;    // stored settings live here; empty: in memory only
    std::filesystem::path assetsDir;  // empty: the source tree's assets
    uint64_t seed = 0;
    double fps = 60;
    int screenWidth = 1280;
    int screenHeight = 720;
    bool echoLog = false;
    // Set before anything opens, so what the stored settings say at start-up reaches it too.
    Log::Sink logSink;
};

class Device {
public:
    explicit Device(DeviceOptions options = {});
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // The device bound to this thread. Aborts when there is none: game code runs inside a device.
    static Device& Current();
    static Device* CurrentOrNull();

    const DeviceOptions& options() const { return options_; }
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void SetScreenSize(int w, int h) {
        screenWidth_ = w > 0 ? w : 1;
        screenHeight_ = h > 0 ? h : 1;
    }
    Log& log() { return log_; }
    Time& time() { return time_; }
    Random& random() { return random_; }
    Prefs& prefs() { return *prefs_; }
    World& world() { return *world_; }
    Scheduler& scheduler() { return *scheduler_; }
    SceneManager& scenes() { return *scenes_; }

    template <class T>
    T& Service() {
        auto it = services_.find(std::type_index(typeid(T)));
        if (it != services_.end()) return static_cast<T&>(*it->second);
        auto s = std::make_unique<T>(*this);
        T& ref = *s;
        services_.emplace(std::type_index(typeid(T)), s.get());
        serviceOrder_.push_back(std::move(s));
        return ref;
    }
    template <class T>
    T* FindService() {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // One frame, in the order of the architecture: deliveries, input, fixed steps, first-frame and
    // per-frame hooks, routines, animation, late hooks, drawing, destructions, a requested load.
    // `dt` < 0 uses the fixed step of the run.
    void Step(double dt = -1);
    void StepFrames(int64_t frames);
    void RunSeconds(double seconds);

    // Called when the application quits (stored settings are flushed after the hooks).
    void Quit();
    // The application went to the background (true) or came back (false): every component hears it.
    void ApplicationPause(bool paused);
    bool applicationPaused() const { return applicationPaused_; }
    // The engine layer's version text, for logs and reports.
    static const char* EngineVersion();
    bool quitRequested() const { return quitRequested_.load(std::memory_order_relaxed); }
    // Safe from a signal handler: a stop asked by the system ends the run loops like "quit" does.
    void RequestQuit() { quitRequested_.store(true, std::memory_order_relaxed); }

    // Used by the scene manager around a load.
    void NotifySceneUnloading();
    void NotifySceneLoaded();

private:
    void Bind();
    void Unbind();
    template <class F>
    void ForEachService(F&& f);

    DeviceOptions options_;
    Log log_;
    Time time_;
    Random random_;
    std::unique_ptr<Prefs> prefs_;
    std::unique_ptr<World> world_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<SceneManager> scenes_;
    std::unordered_map<std::type_index, DeviceService*> services_;
    std::vector<std::unique_ptr<DeviceService>> serviceOrder_;
    Device* previous_ = nullptr;
    int screenWidth_ = 1280;
    int screenHeight_ = 720;
    std::atomic<bool> quitRequested_{false};
    bool applicationPaused_ = false;
};

// Short forms for game code.
inline Time& GameTime() { return Device::Current().time(); }
inline Random& GameRandom() { return Device::Current().random(); }
Prefs& StoredSettings();
World& CurrentWorld();

}  // namespace tv
