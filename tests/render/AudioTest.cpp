// Sound: clips mix and scale, a missing clip is a tone that is logged once, and the sources of a
// windowed run reach the mixer (SDL's dummy driver stands in for a sound card).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "tests/render/Fixture.h"

namespace tv::test {
namespace {

// Each call carries on where the previous one ended, since voices keep their position in the
// mixer. The buffer holds frames times kChannels samples, so 512 frames give 512 samples per
// channel.
std::vector<float> Mixed(AudioMixer& m, int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * AudioMixer::kChannels, 0.0f);
    m.Mix(out.data(), frames);
    return out;
}

// Takes absolute values, so a negative swing counts as much as a positive one. Silence and an
// empty buffer both give 0.
float Peak(const std::vector<float>& s) {
    float p = 0;
    for (float x : s) p = std::max(p, std::fabs(x));
    return p;
}

TEST(Mixer, OneShotsLayerAndVolumeScales) {
    Device dev;
    auto& mixer = AudioMixer::Of(dev);
    mixer.Play("render_test_beep", 0.25f);
    auto once = Mixed(mixer, 512);
    ASSERT_GT(Peak(once), 0.05f);
    // Every take has to begin at the start of the clip, because the loop below compares them
    // sample by sample. Without StopAll the earlier voice would still be sounding in the next
    // take.
    mixer.StopAll();
    mixer.Play("render_test_beep", 0.25f);
    mixer.Play("render_test_beep", 0.25f);
    auto twice = Mixed(mixer, 512);
    mixer.StopAll();
    mixer.Play("render_test_beep", 0.125f);
    auto half = Mixed(mixer, 512);
    // Voices add up linearly: a sample of 0.1 in the single take must be 0.2 with two voices and
    // 0.05 at half the volume.
    for (size_t i = 0; i < once.size(); ++i) {
        ASSERT_NEAR(twice[i], 2 * once[i], 1e-5f) << i;
        ASSERT_NEAR(half[i], 0.5f * once[i], 1e-5f) << i;
    }
    // rfind with position 0 can match only at the very start, so this is a "starts with" check. No
    // such line may appear, as the clip exists.
    for (const auto& l : dev.log().Lines()) EXPECT_EQ(l.text.rfind("sound:", 0), std::string::npos) << l.text;
}

TEST(Mixer, VoicesEndWithTheirClipUnlessLooping) {
    Device dev;
    auto& mixer = AudioMixer::Of(dev);
    mixer.Play("render_test_beep", 1, false);
    mixer.Play("render_test_beep", 1, true, "loop");
    Mixed(mixer, AudioMixer::kRate);  // one second: longer than the clip
    EXPECT_EQ(mixer.activeVoices(), 1);
    EXPECT_GT(Peak(Mixed(mixer, 512)), 0.05f);
    mixer.Stop("loop");
    // The peak must be exactly 0, so a stopped voice may leave no fading tail in the next mix.
    EXPECT_EQ(Peak(Mixed(mixer, 512)), 0);
}

TEST(Mixer, MissingClipPlaysAToneAndIsLoggedOnce) {
    Device dev;
    auto& mixer = AudioMixer::Of(dev);
    mixer.Play("no_such_clip", 1);
    mixer.Play("no_such_clip", 1);
    EXPECT_GT(Peak(Mixed(mixer, 2048)), 0.1f);
    const std::string line = "sound: no clip 'no_such_clip' (audio/no_such_clip.wav); playing a tone";
    EXPECT_EQ(std::count_if(dev.log().Lines().begin(), dev.log().Lines().end(),
                            [&](const LogLine& l) { return l.text == line; }),
              1);
}

class WindowedSound : public WindowTest {
protected:
    // Set in the constructor because SetUp reads withAudio when it opens the client, and gtest
    // constructs the fixture before calling SetUp.
    WindowedSound() { withAudio = true; }
    void RegisterMore() override { RegisterAudioComponents(); }
};

TEST_F(WindowedSound, SourcesOfTheSceneReachTheMixer) {
    Load("RenderTest");
    auto& mixer = AudioMixer::Of(*device);
    ASSERT_TRUE(mixer.deviceOpen());
    auto* go = device->world().CreateObject("Radio");
    auto* src = go->AddComponent<AudioSource>();
    src->clip = "render_test_beep";
    src->loop = true;
    src->Play();
    src->PlayOneShot("no_such_clip");
    client->Frame();
    auto clips = mixer.startedClips();
    EXPECT_NE(std::find(clips.begin(), clips.end(), "render_test_beep"), clips.end());
    EXPECT_NE(std::find(clips.begin(), clips.end(), "no_such_clip"), clips.end());
    src->Stop();
    client->Frame();
    // The tone of the missing one-shot may still sound; the source's own looping clip has ended.
    EXPECT_LE(mixer.activeVoices(), 1);
    // Started again so that deactivating the object has a looping voice to end. Without this the
    // last check would pass on the earlier Stop alone.
    src->Play();
    client->Frame();
    go->SetActive(false);
    client->Frame();
    EXPECT_LE(mixer.activeVoices(), 1);
}

}  // namespace
}  // namespace tv::test
