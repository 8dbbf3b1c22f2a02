#pragma once
// The device's clock. Headless devices advance by a fixed step; the windowed client by real time,
// capped per frame.
#include <chrono>
#include <cstdint>

namespace tv {

class Time {
public:
    float deltaTime() const { return static_cast<float>(delta_ * timeScale_); }
    float unscaledDeltaTime() const { return static_cast<float>(delta_); }
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    int64_t frameCount() const { return frameCount_; }
    float fixedDeltaTime() const { return fixedDelta_; }
    double fixedTime() const { return fixedTime_; }
    double timeSinceLevelLoad() const { return time_ - levelLoadTime_; }
    // Wall clock, for the few rules that count calendar days or real seconds.
    std::chrono::system_clock::time_point Now() const {
        return clockSet_ ? clock_ : std::chrono::system_clock::now();
    }
    // Holds the wall clock at a given instant (tests that cross midnight); ResetClock lets it run.
    void SetClock(std::chrono::system_clock::time_point t) {
        clock_ = t;
        clockSet_ = true;
    }
    void ResetClock() { clockSet_ = false; }

    // The fixed step of headless runs.
    float frameStep() const { return frameStep_; }
    void SetFrameRate(double fps) { frameStep_ = fps > 0 ? static_cast<float>(1.0 / fps) : 1.0f / 60.0f; }

private:
    friend class Device;
    friend class SceneManager;
    double delta_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    double fixedTime_ = 0;
    double levelLoadTime_ = 0;
    float timeScale_ = 1;
    float fixedDelta_ = 0.02f;
    float frameStep_ = 1.0f / 60.0f;
    int64_t frameCount_ = 0;
    std::chrono::system_clock::time_point clock_{};
    bool clockSet_ = false;
};

}  // namespace tv
