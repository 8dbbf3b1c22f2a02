/*
 * Turns play requests into entries in the device's AudioPlayRecord and keeps a flag for whether
 * the source's own clip counts as playing. Stop and OnDisable add no entry; they clear the flag,
 * which the mixer polls at the end of a frame to end the voice.
 */
#include "platform/audio/AudioSource.h"

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"

namespace tv {

TV_DEFINE_COMPONENT(AudioSource)

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Method("Play", &AudioSource::Play)
        .Method("PlayOneShot", &AudioSource::PlayOneShot)
        .Method("Stop", &AudioSource::Stop);
}

int AudioPlayRecord::CountOf(std::string_view clip) const {
    int n = 0;
    for (const auto& p : plays_) n += p.clip == clip;
    return n;
}

void AudioSource::OnEnable() {
    if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::OnDisable() {
    playing_ = false;
}

void AudioSource::Play() {
    if (clip.empty()) return;
    playing_ = true;
    Record(clip, false);
}

// Leaves playing_ alone, so a one-shot neither starts nor ends the source's own clip.
void AudioSource::PlayOneShot(const std::string& clipName) {
    if (clipName.empty()) return;
    Record(clipName, true);
}

void AudioSource::Stop() {
    playing_ = false;
}

void AudioSource::Record(const std::string& clipName, bool oneShot) {
    auto& dev = Device::Current();
    // A source without an object records an empty name, and one-shots are stored as not looping.
    dev.Service<AudioPlayRecord>().Add(AudioPlay{gameObject() ? gameObject()->name() : std::string(),
                                                 clipName, volume, oneShot, dev.time().frameCount(),
                                                 !oneShot && loop, Ref<Component>(this)});
}

void RegisterAudioComponents() {
    RegisterComponent<AudioSource>();
}

}  // namespace tv
