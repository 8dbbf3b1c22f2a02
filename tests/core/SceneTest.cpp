#include "tests/core/Fixture.h"

using namespace coretest;

TEST_F(CoreTest, LoadErrorNamesFileObjectAndFieldAndKeepsTheRunningScene) {
    dev.scenes().LoadSceneNow("CoreTest");
    size_t before = dev.world().objectCount();
    struct Case {
        const char* json;
        const char* mustContain;
    } cases[] = {
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Plain", "speed": "fast"}]}]}]})",
         "A/B: component Plain field 'speed': expected a number"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Plain", "nope": 1}]}]})", "A: component Plain: unknown field 'nope'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Missing"}]}]})", "A: unknown component type 'Missing'"},
        {R"({"objects": [{"name": "A", "layer": 40}]})", "A: field 'layer'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "target": {"ref": "No/Where"}}]}]})",
         "missing object 'No/Where'"},
        {R"({"objects": [{"template": "NoSuchTemplate"}]})", "template 'NoSuchTemplate'"},
    };
    for (const auto& c : cases) {
        auto r = dev.scenes().LoadSceneFromJson("Bad", nlohmann::json::parse(c.json), "bad.json");
        ASSERT_FALSE(r.ok()) << c.json;
        EXPECT_NE(r.error().find("bad.json"), std::string::npos) << r.error();
        EXPECT_NE(r.error().find(c.mustContain), std::string::npos) << r.error();
        EXPECT_EQ(dev.scenes().currentName(), "CoreTest");
        EXPECT_EQ(dev.world().objectCount(), before);
        EXPECT_NE(dev.world().Find("SpawnPosition/PositionCop"), nullptr);
    }
    EXPECT_FALSE(dev.scenes().LoadSceneNow("../index").ok());
    EXPECT_FALSE(dev.scenes().LoadSceneNow("Nonexistent").ok());
}

TEST_F(CoreTest, ScenesLoadAtEndOfFrameByNameIndexAndAlias) {
    dev.scenes().LoadSceneNow("CoreTest");
    const int first = dev.scenes().IndexOf("CoreTest");
    ASSERT_GE(first, 0);
    EXPECT_EQ(dev.scenes().currentIndex(), first);
    auto* cam = dev.world().Find("Main Camera");
    tv::Ref<tv::GameObject> camRef(cam);
    tv::DontDestroyOnLoad(dev.world().Find("Door1"));
    tv::LoadScene("CoreAlias");
    tv::LoadScene("CoreAlias");  // repeated requests are harmless
    EXPECT_TRUE(camRef);
    dev.Step();
    EXPECT_FALSE(camRef);
    EXPECT_EQ(dev.scenes().currentName(), "CoreTest2");
    EXPECT_EQ(dev.scenes().currentIndex(), dev.scenes().IndexOf("CoreTest2"));
    EXPECT_NE(dev.world().Find("Door1"), nullptr) << "kept across the load";
    EXPECT_DOUBLE_EQ(dev.time().timeSinceLevelLoad(), 0.0);
    tv::LoadScene(first);
    dev.Step();
    EXPECT_EQ(dev.scenes().currentName(), "CoreTest");
    EXPECT_EQ(dev.scenes().loadCount(), 3);
    EXPECT_EQ(dev.world().FindGameObjectsWithTag("Door").size(), 3u);
}

TEST_F(CoreTest, TemplateInstancesAndClonesResolveTheirOwnReferences) {
    dev.scenes().AddTemplate("Avatar", nlohmann::json::parse(R"({"name": "Avatar",
        "components": [{"type": "Recorder", "target": {"ref": "Hand/Sword"}}],
        "children": [{"name": "Hand", "children": [{"name": "Sword", "active": false}]}]})"));
    LoadJson("T", R"({"objects": [{"name": "Anchor"},
        {"template": "Avatar", "name": "Robber1", "position": [5, 0, 0], "set": {"Recorder.label": "scene"}}]})");
    auto* robber = dev.world().Find("Robber1");
    ASSERT_NE(robber, nullptr);
    auto* rec = robber->GetComponent<Recorder>();
    EXPECT_EQ(rec->label, "scene");
    ASSERT_TRUE(rec->target);
    EXPECT_EQ(rec->target.get(), robber->transform()->Find("Hand/Sword")->gameObject());

    // A clone of a live object points into its own copy, not at the original.
    tv::GameObject* copy = tv::Instantiate(robber, {0, 0, 9}, tv::Quaternion::Identity());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Robber1(Clone)");
    auto* crec = copy->GetComponent<Recorder>();
    EXPECT_EQ(crec->label, "scene");
    EXPECT_EQ(crec->target.get(), copy->transform()->Find("Hand/Sword")->gameObject());
    EXPECT_FALSE(crec->target->activeSelf());
}
