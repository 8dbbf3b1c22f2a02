#pragma once
// The windowed client's mixer: plays what the device's sound sources play, through SDL2 audio.
// Clips are WAV files under assets/audio/ by name; a clip whose file is missing plays a short
// generated tone instead, and its name is logged once, so a missing sound is heard and found.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Device.h"
#include "platform/core/Object.h"
#include "platform/core/Result.h"

namespace tv {

class AudioMixer : public DeviceService {
public:
    static constexpr int kRate = 48000;
    static constexpr int kChannels = 2;

    explicit AudioMixer(Device& device);
    ~AudioMixer() override;
    static AudioMixer& Of(Device& device) { return device.Service<AudioMixer>(); }

    // Opens the sound device (SDL_AUDIODRIVER=dummy needs no sound card). A paused device does
    // not pull samples, so a test can call Mix itself.
    Result<void> OpenDevice(bool paused = false);
    bool deviceOpen() const { return device_id_ != 0; }

    // Starts a clip. A non-empty `key` names the voice (a source's own clip): starting a key again
    // restarts it, and Stop(key) ends it. One-shots pass no key and layer over everything.
    void Play(const std::string& clip, float volume, bool loop = false, const std::string& key = {});
    void Stop(const std::string& key);
    void StopAll();

    // Adds `frames` interleaved stereo frames of every voice into `out` (which the device callback
    // zeroes first) and advances the voices.
    void Mix(float* out, int frames);

    float masterVolume = 1;
    int activeVoices() const;
    // Voices started so far, and the clips of the latest ones, in order.
    int64_t voicesStarted() const;
    std::vector<std::string> startedClips() const;

    // Plays what the device's sound sources played this frame.
    void OnEndOfFrame() override;
    // Forgets the clips that neither a voice nor a sound source of the new scene uses.
    void OnSceneLoaded() override;
    size_t cachedClips() const { return clips_.size(); }

private:
    struct Clip {
        std::vector<float> samples;  // interleaved stereo at kRate
    };
    struct Voice {
        std::shared_ptr<const Clip> clip;
        size_t frame = 0;
        float volume = 1;
        bool loop = false;
        std::string key;
    };
    std::shared_ptr<const Clip> LoadClip(const std::string& name);
    static std::shared_ptr<const Clip> Tone();

    Device& device_;
    uint32_t device_id_ = 0;
    mutable std::mutex mutex_;  // voices are shared with the audio thread
    std::vector<Voice> voices_;
    std::map<std::string, std::shared_ptr<const Clip>> clips_;
    std::set<std::string> reportedMissing_;
    std::vector<std::string> started_;
    int64_t startedCount_ = 0;
    size_t consumedPlays_ = 0;
    struct Followed {
        Ref<Component> source;
        std::string key;
    };
    std::vector<Followed> sources_;  // sources whose own clip plays
    int64_t nextKey_ = 0;
};

}  // namespace tv
