#pragma once
// Several devices side by side in one process: each lives on a thread of its own (so that the
// game's thread_local state is its own), and the lockstep runner steps them one at a time, frame
// by frame, in a fixed order. Same seeds, same inputs: same run.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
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
    void Loop(DeviceOptions options);
    std::mutex mutex_;
    std::condition_variable cv_;
    std::function<void(Device&)> task_;
    bool hasTask_ = false;
    bool done_ = false;
    bool stop_ = false;
    bool ready_ = false;
    std::thread thread_;
};

class Lockstep {
public:
    DeviceThread& Add(DeviceOptions options);
    size_t size() const { return devices_.size(); }
    DeviceThread& operator[](size_t i) { return *devices_[i]; }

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
    int64_t frame_ = 0;
};

}  // namespace tv
