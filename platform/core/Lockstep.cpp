#include "platform/core/Lockstep.h"

namespace tv {

DeviceThread::DeviceThread(DeviceOptions options) {
    thread_ = std::thread([this, options] { Loop(options); });
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [&] { return ready_; });
}

DeviceThread::~DeviceThread() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    cv_.notify_all();
    thread_.join();
}

void DeviceThread::Loop(DeviceOptions options) {
    Device device(std::move(options));
    {
        std::lock_guard lock(mutex_);
        ready_ = true;
    }
    cv_.notify_all();
    for (;;) {
        std::function<void(Device&)> task;
        {
            std::unique_lock lock(mutex_);
            cv_.wait(lock, [&] { return hasTask_ || stop_; });
            if (stop_ && !hasTask_) return;
            task = std::move(task_);
            hasTask_ = false;
        }
        task(device);
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        cv_.notify_all();
    }
}

void DeviceThread::Run(const std::function<void(Device&)>& fn) {
    std::unique_lock lock(mutex_);
    task_ = fn;
    hasTask_ = true;
    done_ = false;
    cv_.notify_all();
    cv_.wait(lock, [&] { return done_; });
}

DeviceThread& Lockstep::Add(DeviceOptions options) {
    devices_.push_back(std::make_unique<DeviceThread>(std::move(options)));
    return *devices_.back();
}

void Lockstep::StepFrame() {
    if (between_) between_(frame_);
    for (auto& d : devices_) d->Step();
    ++frame_;
}

}  // namespace tv
