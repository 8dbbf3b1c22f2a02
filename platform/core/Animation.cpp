/*
 * Plays keyframed clips and writes the blended result into local transforms. Play, CrossFade and
 * Stop only edit the per-clip states; the pose moves later, when AnimationSystem::OnAnimation
 * hands the frame's delta time to Sample. Sample advances the playing states, evaluates their
 * clips' curves at the wrapped time and writes the weighted mix. Components join the system's list
 * in OnEnable and leave it in OnDisable, so a disabled one keeps its states but stops moving.
 */
#include "platform/core/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"

namespace tv {

template <>
struct EnumNames<WrapMode> {
    // The order follows the WrapMode values: "PingPong" at index 2 stands for PingPong = 2.
    static constexpr std::array<const char*, 4> names = {"Once", "Loop", "PingPong", "ClampForever"};
};

void AnimationCurve::DescribeRecord(RecordBuilder<AnimationCurve>& b) {
    b.Field("path", &AnimationCurve::path).Field("property", &AnimationCurve::property).Field("keys", &AnimationCurve::keys);
}

void AnimationClip::DescribeRecord(RecordBuilder<AnimationClip>& b) {
    b.Field("name", &AnimationClip::name)
        .Field("length", &AnimationClip::length)
        .Field("wrapMode", &AnimationClip::wrapMode)
        .Field("curves", &AnimationClip::curves);
}

// Interpolates linearly and holds the end values outside the keys, which must be sorted by time.
// With keys (0, 0) and (2, 10), t = 0.5 gives f = 0.25 and the result 2.5.
float AnimationCurve::Evaluate(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().x) return keys.front().y;
    if (t >= keys.back().x) return keys.back().y;
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].x) {
            // The first key at or after t ends the segment, so two inner keys sharing a time make
            // a step: at that time the earlier one's value is returned, just past it the later
            // one's.
            const Vector2& a = keys[i - 1];
            const Vector2& b = keys[i];
            float span = b.x - a.x;
            float f = span > 0 ? (t - a.x) / span : 1;
            return a.y + (b.y - a.y) * f;
        }
    return keys.back().y;
}

TV_DEFINE_COMPONENT(Animation)

void Animation::Describe(TypeBuilder<Animation>& t) {
    t.Field("clips", &Animation::clips).Field("clip", &Animation::clip).Field("playAutomatically", &Animation::playAutomatically);
}

// The pointer leads into `clips`, so it holds only until that vector changes. Of two clips with
// one name, the first is found.
const AnimationClip* Animation::FindClip(std::string_view name) const {
    for (const auto& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

// A created state is stopped, with weight 0 and speed 1. Creating may move the vector, so pointers
// from earlier calls must not be kept across it.
Animation::State* Animation::FindState(std::string_view name, bool create) {
    for (auto& s : states_)
        if (s.name == name) return &s;
    if (!create) return nullptr;
    states_.push_back(State{std::string(name)});
    return &states_.back();
}

const Animation::State* Animation::FindState(std::string_view name) const {
    for (const auto& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

// Cuts to the clip at once and restarts it from 0, even if it is already playing. An unknown name
// returns false before any state is touched.
bool Animation::Play(std::string_view name) {
    if (!FindClip(name)) return false;
    for (auto& s : states_)
        if (s.name != name) s.playing = false, s.weight = 0;
    State* s = FindState(name, true);
    s->playing = true;
    s->time = 0;
    s->weight = 1;
    s->fadeTarget = 1;
    // A zero rate makes Sample skip the fade step, so a fade left over from CrossFade cannot pull
    // the weight away from 1.
    s->fadeRate = 0;
    return true;
}

// Sets fade targets and leaves the weight changes to Sample. A fadeLength of 0.5 gives a rate of 2
// per second, so a 0.1 second frame moves each weight by 0.2.
bool Animation::CrossFade(std::string_view name, float fadeLength) {
    if (!FindClip(name)) return false;
    if (fadeLength <= 0) return Play(name);
    State* s = FindState(name, true);
    // A clip that still plays, even one fading out, goes on from its present time and weight,
    // which avoids a jump in the pose.
    if (!s->playing) {
        s->time = 0;
        s->weight = 0;
    }
    s->playing = true;
    s->fadeTarget = 1;
    s->fadeRate = 1.0f / fadeLength;
    for (auto& o : states_)
        if (o.name != name && o.playing) {
            o.fadeTarget = 0;
            o.fadeRate = 1.0f / fadeLength;
        }
    return true;
}

// Rewinds the states but leaves the transforms where the last sample put them; speeds are kept.
void Animation::Stop() {
    for (auto& s : states_) s.playing = false, s.time = 0, s.weight = 0;
}

void Animation::Stop(std::string_view name) {
    if (State* s = FindState(name, false)) s->playing = false, s->time = 0, s->weight = 0;
}

bool Animation::IsPlaying(std::string_view name) const {
    const State* s = FindState(name);
    return s && s->playing;
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const State& s) { return s.playing; });
}

// Creates the state when needed, so a speed can be set before the first Play.
void Animation::SetSpeed(std::string_view name, float speed) { FindState(name, true)->speed = speed; }

float Animation::GetSpeed(std::string_view name) const {
    const State* s = FindState(name);
    return s ? s->speed : 1.0f;
}

// The time is not wrapped: a looping clip of length 1 reads 2.5 after 2.5 seconds at speed 1.
float Animation::GetTime(std::string_view name) const {
    const State* s = FindState(name);
    return s ? s->time : 0.0f;
}

void Animation::OnEnable() { Device::Current().Service<AnimationSystem>().Add(this); }
void Animation::OnDisable() {
    if (auto* sys = Device::Current().FindService<AnimationSystem>()) sys->Remove(this);
}
// A clip that game code has already started is not replaced by the default one.
void Animation::Start() {
    if (playAutomatically && !clip.empty() && !isPlaying()) Play(clip);
}

namespace {
// Gathers what the playing clips say about one property of one transform. Weights are kept per
// axis, so a curve on x alone leaves y and z untouched.
struct Channel {
    Transform* target;
    int kind;  // 0 position, 1 euler, 2 scale
    float sum[3] = {0, 0, 0};
    float weight[3] = {0, 0, 0};
};

// Splits "localScale.y" into kind 2 and axis 1. Exactly one letter must follow the last dot. On -1
// the axis may be unset or negative, so callers check the result before using it.
int KindAndAxis(const std::string& property, int& axis) {
    auto dot = property.rfind('.');
    if (dot == std::string::npos || dot + 2 != property.size()) return -1;
    char a = property[dot + 1];
    axis = a == 'x' ? 0 : a == 'y' ? 1 : a == 'z' ? 2 : -1;
    if (axis < 0) return -1;
    std::string_view p(property.data(), dot);
    if (p == "localPosition") return 0;
    if (p == "localEulerAngles" || p == "localRotation") return 1;
    if (p == "localScale") return 2;
    return -1;
}
}  // namespace

// Works in two passes, gathering and then writing, so that clips sharing a property blend instead
// of the last one overwriting the others.
void Animation::Sample(float dt) {
    std::vector<Channel> channels;
    for (auto& s : states_) {
        if (!s.playing) continue;
        // States refer to clips by name; one whose clip has gone from `clips` is stopped here.
        const AnimationClip* c = FindClip(s.name);
        if (!c) {
            s.playing = false;
            continue;
        }
        s.time += dt * s.speed;
        if (s.fadeRate > 0) {
            float step = s.fadeRate * dt;
            // The step is clamped at the target: weight 0.95 with a step of 0.2 towards 1 ends at
            // exactly 1, which the equality test below relies on.
            s.weight = s.weight < s.fadeTarget ? std::min(s.fadeTarget, s.weight + step) : std::max(s.fadeTarget, s.weight - step);
            if (s.weight == s.fadeTarget) s.fadeRate = 0;
            if (s.weight <= 0 && s.fadeTarget <= 0) {
                s.playing = false;
                continue;
            }
        }
        // The floor keeps fmod from dividing by zero for a clip of length 0.
        float len = std::max(c->length, 1e-4f);
        float t = s.time;
        bool ended = false;
        switch (c->wrapMode) {
            case WrapMode::Loop: t = std::fmod(std::max(t, 0.0f), len); break;
            case WrapMode::PingPong: {
                // Runs forward, then backward, over twice the length: with length 2, time 3 gives
                // t = 1 on the way back.
                float m = std::fmod(std::max(t, 0.0f), 2 * len);
                t = m > len ? 2 * len - m : m;
                break;
            }
            case WrapMode::ClampForever: t = std::clamp(t, 0.0f, len); break;
            case WrapMode::Once:
                // The final pose is still applied on the ending frame; `playing` is cleared only
                // after the curves have been added.
                if (t >= len) {
                    t = len;
                    ended = true;
                }
                break;
        }
        for (const auto& curve : c->curves) {
            int axis = 0;
            int kind = KindAndAxis(curve.property, axis);
            if (kind < 0) continue;
            Transform* target = curve.path.empty() ? transform() : transform()->Find(curve.path);
            if (!target) continue;
            auto it = std::find_if(channels.begin(), channels.end(),
                                   [&](const Channel& ch) { return ch.target == target && ch.kind == kind; });
            if (it == channels.end()) {
                channels.push_back(Channel{target, kind});
                it = channels.end() - 1;
            }
            it->sum[axis] += curve.Evaluate(t) * s.weight;
            it->weight[axis] += s.weight;
        }
        if (ended) s.playing = false;
    }
    for (auto& ch : channels) {
        Vector3 cur = ch.kind == 0 ? ch.target->localPosition()
                      : ch.kind == 1 ? ch.target->localEulerAngles()
                                     : ch.target->localScale();
        float v[3] = {cur.x, cur.y, cur.z};
        for (int a = 0; a < 3; ++a)
            if (ch.weight[a] > 0) {
                // A total weight below 1 leaves the rest to the transform's current value: weight
                // 0.3 towards 10 from 0 gives 3. Above 1 the clips are averaged: values 0 and 10,
                // both at weight 1, give 5.
                float w = std::min(ch.weight[a], 1.0f);
                v[a] = v[a] * (1 - w) + (ch.sum[a] / ch.weight[a]) * w;
            }
        Vector3 out{v[0], v[1], v[2]};
        if (ch.kind == 0) ch.target->SetLocalPosition(out);
        else if (ch.kind == 1) ch.target->SetLocalEulerAngles(out);
        else ch.target->SetLocalScale(out);
    }
}

// Empties the entries without erasing them, so the list keeps its length; the next OnAnimation
// drops them.
void AnimationSystem::Remove(Animation* a) {
    for (auto& r : animations_)
        if (r.get() == a) r.reset();
}

// Rebuilds the list from the references that still resolve. Components that are listed but not
// active and enabled stay in it unsampled.
void AnimationSystem::OnAnimation() {
    float dt = Device::Current().time().deltaTime();
    std::vector<Ref<Animation>> live;
    for (auto& r : animations_)
        if (Animation* a = r.get()) {
            live.push_back(r);
            if (a->isActiveAndEnabled()) a->Sample(dt);
        }
    animations_ = std::move(live);
}

void RegisterAnimationComponents() { RegisterComponent<Animation>(); }

}  // namespace tv
