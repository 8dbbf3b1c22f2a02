#pragma once
// Several devices side by side in one process: each lives on a thread of its own (so that the
// game's thread_local state is its own), and the lockstep runner steps them one at a time, frame
// by frame, in a fixed order. Same seeds, same inputs: same run. Hand-overs are futex waits on
// one atomic per device, and a frame passes from device to device without going back to the runner.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/core/Device.h"

namespace tv {

class DeviceThread {
public:
    explicit DeviceThread(DeviceOptions options);
    ~DeviceThread();
    DeviceThread(const DeviceThread&) = delete;
    DeviceThread& operator=(const DeviceThread&) = delete;

    // Runs `fn` on the device's thread and waits for it.
    void Run(const std::function<void(Device&)>& fn);
    void Step() {
        Run([](Device& d) { d.Step(); });
    }

private:
    friend class Lockstep;
    enum State : uint32_t { kBooting, kIdle, kTask, kStop };
    // Hands `task` to the device's thread; when it is done, the thread hands `next` on to the next
    // device of a chain, or the last one raises `finished`.
    void Start(const std::function<void(Device&)>* task, DeviceThread* next, std::atomic<uint32_t>* finished);
    void Loop(DeviceOptions options);
    std::atomic<uint32_t> state_{kBooting};
    const std::function<void(Device&)>* task_ = nullptr;
    DeviceThread* next_ = nullptr;
    std::atomic<uint32_t>* finished_ = nullptr;
    // Set on the last device of a chain that runs in rounds: asked after its task whether to
    // start `first_` again.
    const std::function<bool()>* again_ = nullptr;
    DeviceThread* first_ = nullptr;
    std::thread thread_;
};

class Lockstep {
public:
    DeviceThread& Add(DeviceOptions options);
    size_t size() const { return devices_.size(); }
    DeviceThread& operator[](size_t i) { return *devices_[i]; }
    // Runs `fn(i, device)` on every device in turn, each on its own thread, and waits for the last.
    void RunEach(const std::function<void(size_t, Device&)>& fn);
    // RunEach over and over while `more()` says so. `more` runs before each round: the first time
    // on the caller's thread, then on the last device's, which starts the next round itself, so a
    // round costs one hand-over per device and none back to the caller.
    void RunRounds(const std::function<void(size_t, Device&)>& fn, const std::function<bool()>& more);

    // Called between frames, on the runner's thread (the in-process relay delivers here).
    void SetBetweenFrames(std::function<void(int64_t frame)> fn) { between_ = std::move(fn); }
    void StepFrame();
    void StepFrames(int64_t n) {
        for (int64_t i = 0; i < n; ++i) StepFrame();
    }
    int64_t frame() const { return frame_; }

private:
    std::vector<std::unique_ptr<DeviceThread>> devices_;
    std::function<void(int64_t)> between_;
    std::vector<std::function<void(Device&)>> tasks_;
    int64_t frame_ = 0;
};

}  // namespace tv
