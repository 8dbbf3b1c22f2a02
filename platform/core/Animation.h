#pragma once
// Keyframed clips that drive the local transforms of an object and its children. Sampled in the
// animation phase of the frame: after routines, before late hooks, so that a clip owns the pose
// it animates while it plays and game code can read the result in its late hooks.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Device.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace tv {

class Transform;
template <class S>
class RecordBuilder;

enum class WrapMode { Once = 0, Loop = 1, PingPong = 2, ClampForever = 3 };

struct AnimationCurve {
    std::string path;      // child path from the animated object; empty for the object itself
    std::string property;  // "localPosition.x|y|z", "localEulerAngles.x|y|z", "localScale.x|y|z"
    std::vector<Vector2> keys;  // (time, value), by time
    float Evaluate(float t) const;
    static void DescribeRecord(RecordBuilder<AnimationCurve>& b);
};

struct AnimationClip {
    std::string name;
    float length = 1;
    WrapMode wrapMode = WrapMode::Once;
    std::vector<AnimationCurve> curves;
    static void DescribeRecord(RecordBuilder<AnimationClip>& b);
};

class Animation : public Component {
    TV_COMPONENT(Animation)
public:
    std::vector<AnimationClip> clips;
    std::string clip;  // the default clip
    bool playAutomatically = true;

    bool Play(std::string_view name);
    bool Play() { return Play(clip); }
    // Fades the named clip in and every other one out over `fadeLength` seconds.
    bool CrossFade(std::string_view name, float fadeLength = 0.3f);
    void Stop();
    void Stop(std::string_view name);
    bool IsPlaying(std::string_view name) const;
    bool isPlaying() const;
    // Playback speed of a clip's state (1 by default); kept across plays, as the game expects.
    void SetSpeed(std::string_view name, float speed);
    float GetSpeed(std::string_view name) const;
    float GetTime(std::string_view name) const;
    bool HasClip(std::string_view name) const { return FindClip(name) != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    // Advances and applies every playing clip (called by the animation phase).
    void Sample(float dt);

private:
    struct State {
        std::string name;
        float time = 0;
        float speed = 1;
        float weight = 0;
        float fadeTarget = 0;
        float fadeRate = 0;
        bool playing = false;
    };
    const AnimationClip* FindClip(std::string_view name) const;
    State* FindState(std::string_view name, bool create);
    const State* FindState(std::string_view name) const;
    std::vector<State> states_;
};

// Drives every active animation once per frame.
class AnimationSystem : public DeviceService {
public:
    explicit AnimationSystem(Device&) {}
    void Add(Animation* a) { animations_.emplace_back(a); }
    void Remove(Animation* a);
    void OnAnimation() override;

private:
    std::vector<Ref<Animation>> animations_;
};

void RegisterAnimationComponents();

}  // namespace tv
