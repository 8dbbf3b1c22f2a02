#include "platform/core/Lockstep.h"

#include <linux/futex.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tv {

namespace {
// Straight to the kernel: the library's wait spins on sched_yield first, which on one core only
// hands the time slice around the devices that have nothing to do.
void Wait(std::atomic<uint32_t>& a, uint32_t old) {
    static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t));
    while (a.load(std::memory_order_acquire) == old)
        syscall(SYS_futex, reinterpret_cast<uint32_t*>(&a), FUTEX_WAIT_PRIVATE, old, nullptr, nullptr, 0);
}
void Wake(std::atomic<uint32_t>& a) {
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&a), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}
}  // namespace

DeviceThread::DeviceThread(DeviceOptions options) {
    thread_ = std::thread([this, options] { Loop(options); });
    for (uint32_t s = state_.load(std::memory_order_acquire); s == kBooting; s = state_.load(std::memory_order_acquire))
        Wait(state_, s);
}

DeviceThread::~DeviceThread() {
    state_.store(kStop, std::memory_order_release);
    Wake(state_);
    thread_.join();
}

void DeviceThread::Start(const std::function<void(Device&)>* task, DeviceThread* next,
                         std::atomic<uint32_t>* finished) {
    task_ = task;
    next_ = next;
    finished_ = finished;
    state_.store(kTask, std::memory_order_release);
    Wake(state_);
}

void DeviceThread::Loop(DeviceOptions options) {
    // A device woken for its turn need not preempt the one that woke it: that one is about to
    // sleep anyway, and on one core each preemption costs a second switch back to let it.
    sched_param batch{};
    sched_setscheduler(0, SCHED_BATCH, &batch);
    Device device(std::move(options));
    state_.store(kIdle, std::memory_order_release);
    Wake(state_);
    for (;;) {
        uint32_t s = state_.load(std::memory_order_acquire);
        if (s == kIdle) {
            Wait(state_, s);
            continue;
        }
        if (s == kStop) return;
        (*task_)(device);
        DeviceThread* next = next_;
        std::atomic<uint32_t>* finished = finished_;
        // Idle before the hand-over: the next device's work may end in a new task for this one.
        state_.store(kIdle, std::memory_order_relaxed);
        if (next) {
            next->Start(next->task_, next->next_, finished);
        } else if (again_ && (*again_)()) {
            first_->Start(first_->task_, first_->next_, finished);
        } else {
            finished->store(1, std::memory_order_release);
            Wake(*finished);
        }
    }
}

void DeviceThread::Run(const std::function<void(Device&)>& fn) {
    std::atomic<uint32_t> finished{0};
    Start(&fn, nullptr, &finished);
    while (finished.load(std::memory_order_acquire) == 0) Wait(finished, 0);
}

DeviceThread& Lockstep::Add(DeviceOptions options) {
    devices_.push_back(std::make_unique<DeviceThread>(std::move(options)));
    return *devices_.back();
}

void Lockstep::RunEach(const std::function<void(size_t, Device&)>& fn) {
    RunRounds(fn, {});
}

void Lockstep::RunRounds(const std::function<void(size_t, Device&)>& fn, const std::function<bool()>& more) {
    if (devices_.empty() || (more && !more())) return;
    tasks_.resize(devices_.size());
    for (size_t i = 0; i < devices_.size(); ++i) tasks_[i] = [&fn, i](Device& d) { fn(i, d); };
    // Each device, once done, starts the next with the task and link set here.
    for (size_t i = 1; i < devices_.size(); ++i) {
        devices_[i]->task_ = &tasks_[i];
        devices_[i]->next_ = i + 1 < devices_.size() ? devices_[i + 1].get() : nullptr;
    }
    DeviceThread& first = *devices_[0];
    DeviceThread& last = *devices_.back();
    first.task_ = &tasks_[0];
    first.next_ = devices_.size() > 1 ? devices_[1].get() : nullptr;
    last.again_ = more ? &more : nullptr;
    last.first_ = &first;
    std::atomic<uint32_t> finished{0};
    first.Start(first.task_, first.next_, &finished);
    while (finished.load(std::memory_order_acquire) == 0) Wait(finished, 0);
    last.again_ = nullptr;
}

void Lockstep::StepFrame() {
    if (between_) between_(frame_);
    RunEach([](size_t, Device& d) { d.Step(); });
    ++frame_;
}

}  // namespace tv
