/*
 * Runs tweens as a factor from 0 to 1 that Update derives from the clock, eases and passes to the
 * virtual Apply of the alpha, position or scale kind. Arm records the factor, time and delay a
 * play starts from, and Update computes from that record instead of adding up frame steps. Begin
 * prepares the component, sets from and to, and then calls Launch, which may apply the end value
 * at once. A tween that plays once disables itself when done and then notifies its listeners.
 */
#include "platform/ui/Tween.h"

#include <cmath>

#include "platform/core/Device.h"
#include "platform/core/Fields.h"
#include "platform/core/World.h"

namespace tv {

// Every curve keeps 0 at 0 and 1 at 1, so easing changes only the path between. At 0.5, EaseIn
// gives about 0.29 and EaseOut about 0.71.
float EaseTween(UITweenMethod method, float t) {
    t = Clamp01(t);
    switch (method) {
        case UITweenMethod::EaseIn:
            return 1 - std::sin(0.5f * kPi * (1 - t));
        case UITweenMethod::EaseOut:
            return std::sin(0.5f * kPi * t);
        case UITweenMethod::EaseInOut:
            return t * t * (3 - 2 * t);
        case UITweenMethod::Linear:
            break;
    }
    return t;
}

TV_DEFINE_COMPONENT(UITweener)
void UITweener::Describe(TypeBuilder<UITweener>& t) {
    t.Field("method", &UITweener::method)
        .Field("style", &UITweener::style)
        .Field("duration", &UITweener::duration)
        .Field("delay", &UITweener::delay)
        .Field("ignoreTimeScale", &UITweener::ignoreTimeScale)
        .Field("tweenGroup", &UITweener::tweenGroup)
        .Field("onFinished", &UITweener::onFinished)
        .Method("PlayForward", &UITweener::PlayForward)
        .Method("PlayReverse", &UITweener::PlayReverse)
        .Method("Toggle", &UITweener::Toggle)
        .Method("ResetToBeginning", &UITweener::ResetToBeginning);
}

double UITweener::Now() const {
    const Time& t = gameObject()->world().device().time();
    return ignoreTimeScale ? t.unscaledTime() : t.time();
}

// The delay is copied here, so changing `delay` during a play has no effect until the next arming.
void UITweener::Arm(bool withDelay) {
    baseFactor_ = factor_;
    playTime_ = Now();
    armedDelay_ = withDelay ? delay : 0;
    armed_ = true;
}

// Arms before enabling, so OnEnable finds the tween armed and leaves the delay choice alone. A
// turn midway continues from the current factor: at 0.4 with a duration of 1, PlayReverse reaches
// 0.3 after 0.1 s.
void UITweener::Play(bool fwd) {
    direction_ = fwd ? 1.f : -1.f;
    // The delay applies when a play starts from its beginning.
    Arm(fwd ? factor_ <= 0 : factor_ >= 1);
    SetEnabled(true);
}

void UITweener::Launch() {
    if (duration > 0) return PlayForward();
    // Applies the end value immediately, which is why `from` and `to` must be set before Launch.
    Sample(1);
    armed_ = false;
    SetEnabled(false);
}

void UITweener::ResetToBeginning() {
    factor_ = direction_ > 0 ? 0.f : 1.f;
    // Arm copies factor_, so it must follow the assignment above; otherwise the next Update would
    // continue from the old base.
    if (armed_) Arm(true);
    Sample(factor_);
}

void UITweener::Sample(float f) {
    factor_ = Clamp01(f);
    Apply(EaseTween(method, factor_));
}

void UITweener::OnEnable() {
    if (!armed_) Arm(true);
}

void UITweener::Update() {
    if (!armed_) Arm(true);
    double elapsed = Now() - playTime_ - armedDelay_;
    // Nothing is applied during the delay, so the object keeps the look it had.
    if (elapsed < 0) return;
    double progress = duration > 0 ? elapsed / duration : 1.0;
    // Summed frame steps are not exact: 30 frames of 1/60 s must land on 0.5 s.
    if (std::fabs(progress - std::round(progress * 1000) / 1000) < 1e-6)
        progress = std::round(progress * 1000) / 1000;
    double f = baseFactor_ + direction_ * progress;
    bool finished = false;
    if (style == UITweenStyle::Once) {
        finished = direction_ > 0 ? f >= 1 : f <= 0;
        f = Clamp01(static_cast<float>(f));
    } else if (style == UITweenStyle::Loop) {
        // Keeps the fraction: 1.25 becomes 0.25, and in reverse -0.25 becomes 0.75.
        f -= std::floor(f);
    } else {
        // Folds a cycle of length 2 back onto 0..1: 1.25 becomes 0.75, on the way back.
        double cycle = std::fmod(std::fabs(f), 2.0);
        f = cycle > 1 ? 2 - cycle : cycle;
    }
    Sample(static_cast<float>(f));
    if (!finished) return;
    // State is settled before the callbacks run, so a callback may call Play and the tween stays
    // armed and enabled.
    armed_ = false;
    SetEnabled(false);
    CallNotify(onFinished);
    // Iterates over a copy, because a listener may add or remove listeners.
    auto listeners = finishedListeners;
    for (auto& l : listeners)
        if (l) l();
}

// ---- kinds ----

TV_DEFINE_COMPONENT(TweenAlpha)
void TweenAlpha::Describe(TypeBuilder<TweenAlpha>& t) {
    t.Base<UITweener>().Field("from", &TweenAlpha::from).Field("to", &TweenAlpha::to);
}

// A panel wins over a widget on the same object; SetValue uses the same order, so Begin reads the
// alpha it will later write.
float TweenAlpha::value() const {
    if (UIPanel* p = gameObject()->GetComponent<UIPanel>()) return p->alpha;
    if (UIWidget* w = gameObject()->GetComponent<UIWidget>()) return w->alpha();
    return 1;
}

void TweenAlpha::SetValue(float a) {
    if (UIPanel* p = gameObject()->GetComponent<UIPanel>())
        p->alpha = Clamp01(a);
    else if (UIWidget* w = gameObject()->GetComponent<UIWidget>())
        w->SetAlpha(a);
}

TweenAlpha* TweenAlpha::Begin(GameObject* go, float duration, float alpha) {
    TweenAlpha* t = Prepare<TweenAlpha>(go, duration);
    if (!t) return nullptr;
    // Prepare resets the factor without applying it, so this reads the alpha now showing and a
    // replaced fade continues without a jump.
    t->from = t->value();
    t->to = alpha;
    t->Launch();
    return t;
}

TV_DEFINE_COMPONENT(TweenPosition)
void TweenPosition::Describe(TypeBuilder<TweenPosition>& t) {
    t.Base<UITweener>()
        .Field("from", &TweenPosition::from)
        .Field("to", &TweenPosition::to)
        .Field("worldSpace", &TweenPosition::worldSpace);
}

void TweenPosition::Apply(float eased) {
    Vector3 p = from + (to - from) * eased;
    if (worldSpace)
        transform()->SetPosition(p);
    else
        transform()->SetLocalPosition(p);
}

TweenPosition* TweenPosition::Begin(GameObject* go, float duration, Vector3 position) {
    TweenPosition* t = Prepare<TweenPosition>(go, duration);
    if (!t) return nullptr;
    // `worldSpace` survives from a reused component and decides the space of both `from` and
    // `position`.
    t->from = t->worldSpace ? go->transform()->position() : go->transform()->localPosition();
    t->to = position;
    t->Launch();
    return t;
}

TV_DEFINE_COMPONENT(TweenScale)
void TweenScale::Describe(TypeBuilder<TweenScale>& t) {
    t.Base<UITweener>().Field("from", &TweenScale::from).Field("to", &TweenScale::to);
}

TweenScale* TweenScale::Begin(GameObject* go, float duration, Vector3 scale) {
    TweenScale* t = Prepare<TweenScale>(go, duration);
    if (!t) return nullptr;
    t->from = go->transform()->localScale();
    t->to = scale;
    t->Launch();
    return t;
}

}  // namespace tv
