#include "tests/core/Fixture.h"

using namespace coretest;

TEST_F(CoreTest, LookupsByPathTagAndChildren) {
    dev.scenes().LoadSceneNow("CoreTest");
    tv::World& w = dev.world();
    // A path may begin below a root; a leading "/" must begin at one.
    ASSERT_NE(w.Find("SpawnPosition/PositionCop"), nullptr);
    EXPECT_EQ(w.Find("PositionCop"), w.Find("SpawnPosition/PositionCop"));
    EXPECT_EQ(w.Find("/PositionCop"), nullptr);
    EXPECT_NE(w.Find("/SpawnPosition/PositionCop"), nullptr);
    EXPECT_EQ(w.Find("Other/PositionCop"), nullptr);
    // Global lookups see active objects only; a child path sees inactive children too.
    EXPECT_EQ(w.Find("Inner"), nullptr);
    tv::Transform* inner = w.Find("SpawnPosition")->transform()->Find("Hidden/Inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->gameObject()->name(), "Inner");
    EXPECT_EQ(w.Find("SpawnPosition")->transform()->Find("Hidden/Nope"), nullptr);

    // Tags in creation order, and the order holds after a re-tag.
    auto doors = w.FindGameObjectsWithTag("Door");
    ASSERT_EQ(doors.size(), 2u);
    EXPECT_EQ(doors[0]->name(), "Door1");
    EXPECT_EQ(doors[1]->name(), "Door2");
    doors[0]->SetTag("Untagged");
    doors[0]->SetTag("Door");
    EXPECT_EQ(w.FindGameObjectsWithTag("Door")[0]->name(), "Door1");
    EXPECT_EQ(w.FindWithTag("MainCamera")->name(), "Main Camera");
    EXPECT_EQ(tv::Camera::main()->fieldOfView, 60);

    // A rename is visible to global find at once.
    doors[1]->SetName("Door2_old");
    EXPECT_EQ(w.Find("Door2"), nullptr);
    EXPECT_EQ(w.Find("Door2_old"), doors[1]);
}

TEST_F(CoreTest, ComponentsInChildrenAreDepthFirstPreOrderActiveOnly) {
    // R(a) -> X(b) -> X1(c); R -> Y(inactive, d) -> Y1(e); R -> Z(f)
    auto* r = Make("R");
    auto* x = Make("X", r->transform());
    auto* x1 = Make("X1", x->transform());
    auto* y = Make("Y", r->transform());
    auto* y1 = Make("Y1", y->transform());
    auto* z = Make("Z", r->transform());
    std::pair<tv::GameObject*, const char*> labelled[] = {{r, "a"}, {x, "b"}, {x1, "c"}, {y, "d"}, {y1, "e"}, {z, "f"}};
    for (auto& [go, label] : labelled) go->AddComponent<Recorder>()->label = label;
    y->SetActive(false);
    auto labels = [](const std::vector<Recorder*>& v) {
        std::string s;
        for (auto* c : v) s += c->label;
        return s;
    };
    EXPECT_EQ(labels(r->GetComponentsInChildren<Recorder>()), "abcf");
    EXPECT_EQ(labels(r->GetComponentsInChildren<Recorder>(true)), "abcdef");
    EXPECT_EQ(x1->GetComponentInParent<Recorder>()->label, "c");
    EXPECT_EQ(y1->GetComponent<Plain>(), nullptr);
    EXPECT_EQ(r->GetComponentInChildren<Plain>(), nullptr);
}

// The answer is kept between calls: every change to what it covers must show in the next one.
TEST_F(CoreTest, FindObjectsOfTypeFollowsAddsDeactivationsAndDestroys) {
    auto* a = Make("A");
    auto* b = Make("B");
    auto* c = Make("C", b->transform());
    a->AddComponent<Recorder>()->label = "a";
    c->AddComponent<Recorder>()->label = "c";
    auto labels = [&] {
        std::string s;
        for (auto* r : dev.world().FindObjectsOfType<Recorder>()) s += r->label;
        return s;
    };
    EXPECT_EQ(labels(), "ac");
    b->AddComponent<Recorder>()->label = "b";
    EXPECT_EQ(labels(), "abc");  // creation order of the objects, not of the components
    b->SetActive(false);
    EXPECT_EQ(labels(), "a");
    b->SetActive(true);
    EXPECT_EQ(labels(), "abc");
    tv::Destroy(a->GetComponent<Recorder>());
    dev.Step();
    EXPECT_EQ(labels(), "bc");
    tv::Destroy(b);
    dev.Step();
    EXPECT_EQ(labels(), "");
}
