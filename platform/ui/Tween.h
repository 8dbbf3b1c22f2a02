#pragma once
// Tweens: alpha, position and scale over a duration after a delay, forward or backward, once, in
// a loop or ping-pong. Begin() reuses the object's tween of that kind, so a new tween replaces the
// running one. Tweens run on unscaled time by default: menus fade while the game is paused.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"

namespace tv {

enum class UITweenMethod { Linear, EaseIn, EaseOut, EaseInOut };
enum class UITweenStyle { Once, Loop, PingPong };

float EaseTween(UITweenMethod method, float t);

class UITweener : public Component {
    TV_COMPONENT(UITweener)
public:
    UITweenMethod method = UITweenMethod::Linear;
    UITweenStyle style = UITweenStyle::Once;
    float duration = 1;
    float delay = 0;
    bool ignoreTimeScale = true;
    int tweenGroup = 0;
    std::vector<UINotify> onFinished;
    std::vector<std::function<void()>> finishedListeners;

    // 0 at the start, 1 at the end (before easing).
    float tweenFactor() const { return factor_; }
    bool forward() const { return direction_ > 0; }
    bool isPlaying() const { return enabled(); }

    void Play(bool forward);
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    void Toggle() { Play(direction_ < 0); }
    // Back to the start of the current direction, showing the start value; playing state unchanged.
    void ResetToBeginning();
    // Shows the value at `factor` (0..1, before easing).
    void Sample(float factor);

    void OnEnable() override;
    void Update() override;

protected:
    virtual void Apply(float /*eased*/) {}
    template <class T>
    static T* Prepare(GameObject* go, float duration);
    // Plays forward from the start; a zero duration lands at once.
    void Launch();

private:
    double Now() const;
    void Arm(bool withDelay);
    float factor_ = 0;
    float direction_ = 1;
    float baseFactor_ = 0;
    double playTime_ = 0;
    float armedDelay_ = 0;
    bool armed_ = false;
};

class TweenAlpha : public UITweener {
    TV_COMPONENT(TweenAlpha)
public:
    float from = 1, to = 1;
    float value() const;
    void SetValue(float a);
    static TweenAlpha* Begin(GameObject* go, float duration, float alpha);

protected:
    void Apply(float eased) override { SetValue(Lerp(from, to, eased)); }
};

class TweenPosition : public UITweener {
    TV_COMPONENT(TweenPosition)
public:
    Vector3 from, to;
    bool worldSpace = false;
    static TweenPosition* Begin(GameObject* go, float duration, Vector3 position);

protected:
    void Apply(float eased) override;
};

class TweenScale : public UITweener {
    TV_COMPONENT(TweenScale)
public:
    Vector3 from = Vector3::One(), to = Vector3::One();
    static TweenScale* Begin(GameObject* go, float duration, Vector3 scale);

protected:
    void Apply(float eased) override { transform()->SetLocalScale(LerpUnclamped(from, to, eased)); }
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
};

template <class T>
T* UITweener::Prepare(GameObject* go, float duration) {
    if (!go) return nullptr;
    T* t = go->GetComponent<T>();
    if (!t) t = go->AddComponent<T>();
    t->duration = duration;
    t->style = UITweenStyle::Once;
    t->delay = 0;
    t->factor_ = 0;
    t->direction_ = 1;
    return t;
}

}  // namespace tv

namespace tv {
template <>
struct EnumNames<UITweenMethod> {
    static constexpr std::array<const char*, 4> names = {"Linear", "EaseIn", "EaseOut", "EaseInOut"};
};
template <>
struct EnumNames<UITweenStyle> {
    static constexpr std::array<const char*, 3> names = {"Once", "Loop", "PingPong"};
};
}  // namespace tv
