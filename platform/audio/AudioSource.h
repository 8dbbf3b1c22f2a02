#pragma once
// Sound sources as data. Headless devices have no mixer: every play is recorded per device, so
// tests and the console can see what would have sounded.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Device.h"
#include "platform/core/Object.h"

namespace tv {

struct AudioPlay {
    std::string object;  // name of the source's object at the time of the play
    std::string clip;
    float volume = 1;
    bool oneShot = false;
    int64_t frame = 0;
    bool loop = false;      // the source's loop flag, for its own clip
    Ref<Component> source;  // the playing source, so a mixer can follow Stop and its end
};

// The plays of one device, oldest first.
class AudioPlayRecord : public DeviceService {
public:
    explicit AudioPlayRecord(Device&) {}
    const std::vector<AudioPlay>& plays() const { return plays_; }
    int CountOf(std::string_view clip) const;
    void Add(AudioPlay play) { plays_.push_back(std::move(play)); }
    void Clear() { plays_.clear(); }

private:
    std::vector<AudioPlay> plays_;
};

class AudioSource : public Component {
    TV_COMPONENT(AudioSource)
public:
    std::string clip;  // clip name, resolved by the mixer of the windowed client
    float volume = 1;
    bool loop = false;
    bool playOnAwake = true;

    void OnEnable() override;
    void OnDisable() override;

    void Play();
    // Plays `clipName` once over whatever the source is playing; does not change `clip`.
    void PlayOneShot(const std::string& clipName);
    void Stop();
    // Without clip lengths a started clip counts as playing until it is stopped.
    bool isPlaying() const { return playing_; }

private:
    void Record(const std::string& clipName, bool oneShot);
    bool playing_ = false;
};

void RegisterAudioComponents();

}  // namespace tv
