/*
 * Makes the device's recorded plays audible through SDL. OnEndOfFrame turns new AudioPlayRecord
 * entries into voices, and SDL's audio thread calls Mix through Callback to add those voices into
 * its buffer. mutex_ guards the voices and the list of started clips between the two threads.
 * LoadClip uses the clip cache without the lock, so Play has to stay on the game's thread.
 */
#include "platform/audio/Mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"

namespace tv {

namespace {

// The buffer is zeroed because Mix adds to what is there. A stereo float frame takes 8 bytes, so
// 8192 bytes make 1024 frames.
void Callback(void* self, Uint8* stream, int bytes) {
    std::memset(stream, 0, static_cast<size_t>(bytes));
    static_cast<AudioMixer*>(self)->Mix(reinterpret_cast<float*>(stream),
                                        bytes / static_cast<int>(sizeof(float) * AudioMixer::kChannels));
}

}  // namespace

AudioMixer::AudioMixer(Device& device) : device_(device) {}

// Closing the device ends the callbacks before the voices and mutex they use are destroyed. The
// subsystem is released only if OpenDevice succeeded, matching its one init.
AudioMixer::~AudioMixer() {
    if (device_id_) {
        SDL_CloseAudioDevice(device_id_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

Result<void> AudioMixer::OpenDevice(bool paused) {
    if (device_id_) return {};
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Fail(std::string("no audio: ") + SDL_GetError());
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = 1024;
    want.callback = Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware takes.
    device_id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_id_) {
        // Copied first, since shutting the subsystem down could change SDL's error text.
        std::string e = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return Fail("no audio device: " + e);
    }
    // SDL opens devices paused, so no callback runs until this call.
    if (!paused) SDL_PauseAudioDevice(device_id_, 0);
    return {};
}

// Stands in for a clip that can't be loaded: a 660 Hz sine, the same in both channels. The linear
// fade takes the peak from 0.25 to 0.125 halfway and to almost nothing at the end, which avoids a
// click.
std::shared_ptr<const AudioMixer::Clip> AudioMixer::Tone() {
    auto c = std::make_shared<Clip>();
    const int frames = kRate / 5;  // 0.2 s
    c->samples.resize(static_cast<size_t>(frames) * kChannels);
    for (int i = 0; i < frames; ++i) {
        float t = static_cast<float>(i) / kRate;
        float fade = 1.0f - static_cast<float>(i) / frames;
        float s = 0.25f * fade * std::sin(2 * 3.14159265f * 660 * t);
        c->samples[static_cast<size_t>(i) * 2] = c->samples[static_cast<size_t>(i) * 2 + 1] = s;
    }
    return c;
}

void AudioMixer::OnSceneLoaded() {
    std::set<std::string> used;
    for (AudioSource* src : device_.world().FindObjectsOfType<AudioSource>()) used.insert(src->clip);
    // Voices hold their clip, so the count also says whether one is still playing.
    std::lock_guard lock(mutex_);
    // A count of 1 means only the cache holds the clip. One still held by a voice counts 2 or more
    // and stays until a later scene load. The lock keeps Mix from dropping voices while counts are
    // read.
    for (auto it = clips_.begin(); it != clips_.end();)
        it = it->second.use_count() == 1 && !used.count(it->first) ? clips_.erase(it) : std::next(it);
}

// The fallback tone is cached under the name too, so a missing file is not tried again on every
// play. reportedMissing_ survives cache eviction, which keeps the warning to one per name.
std::shared_ptr<const AudioMixer::Clip> AudioMixer::LoadClip(const std::string& name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    std::string file = (device_.scenes().assetsDir() / "audio" / (name + ".wav")).string();
    SDL_AudioSpec wav{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    std::shared_ptr<const Clip> clip;
    if (SDL_LoadWAV(file.c_str(), &wav, &buf, &len)) {
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, kChannels, kRate) >=
            0) {
            // SDL converts in place and may need more room than the input, so the buffer is
            // len_mult times as long.
            std::vector<Uint8> work(static_cast<size_t>(len) * std::max(cvt.len_mult, 1));
            std::memcpy(work.data(), buf, len);
            cvt.buf = work.data();
            cvt.len = static_cast<int>(len);
            if (cvt.needed == 0 || SDL_ConvertAudio(&cvt) == 0) {
                auto c = std::make_shared<Clip>();
                // Without a conversion len_cvt is not the result's size, so the loaded length is
                // used.
                size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : len;
                c->samples.resize(bytes / sizeof(float));
                std::memcpy(c->samples.data(), work.data(), c->samples.size() * sizeof(float));
                clip = c;
            }
        }
        SDL_FreeWAV(buf);
    }
    if (!clip) {
        if (reportedMissing_.insert(name).second)
            device_.log().Warning("sound: no clip '" + name + "' (audio/" + name + ".wav); playing a tone");
        clip = Tone();
    }
    clips_[name] = clip;
    return clip;
}

void AudioMixer::Play(const std::string& clip, float volume, bool loop, const std::string& key) {
    if (clip.empty()) return;
    // Loaded before the lock is taken, so reading a file does not hold up the audio thread.
    auto c = LoadClip(clip);
    std::lock_guard lock(mutex_);
    // A key has one voice at a time, so playing it again restarts the sound. Plays without a key
    // layer freely.
    if (!key.empty())
        voices_.erase(
            std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.key == key; }),
            voices_.end());
    voices_.push_back(Voice{std::move(c), 0, std::clamp(volume, 0.0f, 1.0f), loop, key});
    ++startedCount_;
    started_.push_back(clip);
    // Bounds the list: at 4097 names the oldest 2048 go and 2049 stay. startedCount_ still counts
    // them all.
    if (started_.size() > 4096) started_.erase(started_.begin(), started_.begin() + 2048);
}

// An empty key matches the voices started without one and so ends all of those.
void AudioMixer::Stop(const std::string& key) {
    std::lock_guard lock(mutex_);
    voices_.erase(
        std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.key == key; }),
        voices_.end());
}

void AudioMixer::StopAll() {
    std::lock_guard lock(mutex_);
    voices_.clear();
}

void AudioMixer::Mix(float* out, int frames) {
    std::lock_guard lock(mutex_);
    float master = std::clamp(masterVolume, 0.0f, 1.0f);
    for (auto& v : voices_) {
        const auto& s = v.clip->samples;
        size_t total = s.size() / kChannels;
        // An empty clip has nothing to wrap around; with loop off and frame at 0 it meets the
        // removal test below.
        if (total == 0) {
            v.frame = 0;
            v.loop = false;
            continue;
        }
        float g = v.volume * master;
        // With 100 frames in the clip, position 90 and 64 requested, a single play adds 10 frames
        // and is then removed. A looping one wraps after 10 and stops at position 54.
        for (int i = 0; i < frames && v.frame < total; ++i) {
            out[i * 2] += s[v.frame * 2] * g;
            out[i * 2 + 1] += s[v.frame * 2 + 1] * g;
            if (++v.frame == total && v.loop) v.frame = 0;
        }
    }
    voices_.erase(
        std::remove_if(voices_.begin(), voices_.end(),
                       [](const Voice& v) { return v.frame >= v.clip->samples.size() / kChannels; }),
        voices_.end());
    // Layered one-shots add up; keep the sum inside the device's range.
    for (int i = 0; i < frames * kChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

int AudioMixer::activeVoices() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(voices_.size());
}

int64_t AudioMixer::voicesStarted() const {
    std::lock_guard lock(mutex_);
    return startedCount_;
}

// Returns a copy, so the caller can read it after the lock is released; it holds only the most
// recent names.
std::vector<std::string> AudioMixer::startedClips() const {
    std::lock_guard lock(mutex_);
    return started_;
}

void AudioMixer::OnEndOfFrame() {
    auto* record = device_.FindService<AudioPlayRecord>();
    if (!record) return;
    const auto& plays = record->plays();
    if (plays.size() < consumedPlays_) consumedPlays_ = 0;  // the record was cleared
    // consumedPlays_ is a cursor into the record, so a play is taken once and the record itself
    // stays intact for other readers.
    for (; consumedPlays_ < plays.size(); ++consumedPlays_) {
        const AudioPlay& p = plays[consumedPlays_];
        if (p.oneShot) {
            Play(p.clip, p.volume);  // layers over whatever plays
            continue;
        }
        // A source's own clip: Play restarts it, Stop, disabling or destroying the source ends it.
        auto it = std::find_if(sources_.begin(), sources_.end(),
                               [&](const Followed& f) { return f.source.get() == p.source.get(); });
        // The first play of a source gives it a key of its own, such as "source 1", by which later
        // plays and stops find its voice.
        if (it == sources_.end())
            it = sources_.insert(sources_.end(), {p.source, "source " + std::to_string(++nextKey_)});
        Play(p.clip, p.volume, p.loop, it->key);
    }
    // Runs after the new plays, so a source played and stopped within one frame has its voice
    // ended here at once. The cast relies on AudioSource::Record having stored the source itself.
    for (auto it = sources_.begin(); it != sources_.end();) {
        auto* src = static_cast<AudioSource*>(it->source.get());
        if (!src || !src->isPlaying()) {
            Stop(it->key);
            it = sources_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace tv
