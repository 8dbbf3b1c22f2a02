#pragma once
// Waiting routines as C++20 coroutines, owned by a component and resumed by the device between
// frames:  co_await WaitSeconds(0.5f);  co_await WaitFrames(3);  co_await NextFrame();
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace tv {

struct WaitState {
    enum Kind { None, Seconds, RealSeconds, Frames, Until } kind = None;
    double until = 0;          // game or unscaled time
    int64_t untilFrame = 0;    // frame count
    std::function<bool()> predicate;
};

class Routine {
public:
    struct promise_type {
        WaitState wait;
        std::exception_ptr error;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    bool valid() const { return static_cast<bool>(h_); }
    Handle release() { return std::exchange(h_, {}); }

private:
    Handle h_;
};

// The awaitables read the current device's clock when they suspend.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitFrames {
    int frames;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

inline WaitFrames NextFrame() { return WaitFrames{1}; }

// Resumes on the first frame on which the predicate holds (checked once per frame).
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

}  // namespace tv
