/*
 * Checks that playback requests on an audio source end up in a record owned by the simulated
 * device, and that a source can start by itself from scene data. The tests drive the source
 * through its methods or a JSON scene, then read the record back.
 */
#include "tests/profile/Fixture.h"

namespace profiletest {
namespace {

TEST(AudioSource, PlaysAreRecordedPerDevice) {
    RegisterAll();
    tv::Device dev;
    auto* go = dev.world().CreateObject("Speaker", nullptr);
    auto* src = go->AddComponent<tv::AudioSource>();
    src->clip = "Music";
    src->loop = true;
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    src->PlayOneShot("Click");
    // An empty clip name leaves no entry, so three requests give the two plays expected below.
    src->PlayOneShot("");
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
    const auto& plays = dev.Service<tv::AudioPlayRecord>().plays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].clip, "Music");
    EXPECT_FALSE(plays[0].oneShot);
    EXPECT_EQ(plays[1].clip, "Click");
    EXPECT_TRUE(plays[1].oneShot);
    EXPECT_EQ(plays[1].object, "Speaker");
    EXPECT_EQ(src->clip, "Music");

    // A second device starts with an empty record although the first is still alive.
    tv::Device other;
    EXPECT_TRUE(other.Service<tv::AudioPlayRecord>().plays().empty());
}

TEST(AudioSource, PlayOnAwakeComesFromSceneData) {
    RegisterAll();
    tv::Device dev;
    // "A" omits playOnAwake and still plays, so the default is on.
    auto r = dev.scenes().LoadSceneFromJson("Sounds", nlohmann::json::parse(R"({"objects": [
            {"name": "A", "components": [{"type": "AudioSource", "clip": "Wind", "loop": true}]},
            {"name": "B", "components": [{"type": "AudioSource", "clip": "Door", "playOnAwake": false}]}]})"),
                                            "Sounds");
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(dev.Service<tv::AudioPlayRecord>().CountOf("Wind"), 1);
    EXPECT_EQ(dev.Service<tv::AudioPlayRecord>().CountOf("Door"), 0);
    EXPECT_TRUE(tv::Find("A")->GetComponent<tv::AudioSource>()->isPlaying());
}

}  // namespace
}  // namespace profiletest
