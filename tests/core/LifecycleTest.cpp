/*
 * Follows components through creation, first frame, updates, disabling and destruction, mostly
 * with recorders that write their hooks into the shared journal. A typical test loads a scene from
 * JSON or makes objects by hand, steps the device a known number of frames, then compares journal
 * positions, counts or handles. Small components such as Spawner and Killer act from inside a
 * hook, where the order of creation and destruction matters; their types are registered before a
 * scene or object uses them.
 */
#include "tests/core/Fixture.h"

using namespace coretest;

namespace {
// Two active roots, the second with a child, and an inactive root last, where Roots().back() finds
// it.
const char* kThree = R"({"objects": [
  {"name": "A", "components": [{"type": "Recorder"}]},
  {"name": "B", "components": [{"type": "Recorder"}], "children": [
    {"name": "B1", "components": [{"type": "Recorder"}]}]},
  {"name": "Off", "active": false, "components": [{"type": "Recorder"}]}
]})";
}

TEST_F(CoreTest, SceneCreationHooksAllRunBeforeAnyFirstFrameHook) {
    LoadJson("Three", kThree);
    dev.Step();
    // If the latest OnEnable comes before the earliest Start, all other pairs are in order too. A
    // missing hook reads as SIZE_MAX, so the maximum also exposes a single OnEnable that did not
    // run.
    size_t lastCreation = std::max({IndexOf("A.OnEnable"), IndexOf("B.OnEnable"), IndexOf("B1.OnEnable")});
    size_t firstStart = std::min({IndexOf("A.Start"), IndexOf("B.Start"), IndexOf("B1.Start")});
    ASSERT_NE(lastCreation, SIZE_MAX);
    ASSERT_NE(firstStart, SIZE_MAX);
    EXPECT_LT(lastCreation, firstStart);
    EXPECT_LT(IndexOf("A.Awake"), IndexOf("A.OnEnable"));
    // Inactive objects get no hooks at all, until they become active.
    EXPECT_EQ(IndexOf("Off.Awake"), SIZE_MAX);
    tv::GameObject* off = dev.world().Roots().back();
    // Awake runs inside SetActive itself, while Start waits for the next frame.
    off->SetActive(true);
    EXPECT_NE(IndexOf("Off.Awake"), SIZE_MAX);
    EXPECT_EQ(IndexOf("Off.Start"), SIZE_MAX);
    dev.Step();
    EXPECT_NE(IndexOf("Off.Start"), SIZE_MAX);
}

namespace {
// Clones a template in its Update and sets the clone's label right after.
class Spawner : public tv::Component {
    TV_COMPONENT(Spawner)
public:
    tv::TemplateRef prefab;
    tv::Ref<tv::GameObject> spawned;
    void Update() override {
        // Without this guard each later Update would make another clone.
        if (spawned) return;
        tv::GameObject* go = tv::Instantiate(prefab, {1, 2, 3}, tv::Quaternion::Identity());
        // Copied before anything else happens, so it holds just the hooks that ran up to the
        // return of Instantiate.
        journalAtReturn = Journal();
        go->GetComponent<Recorder>()->label = "configured";
        spawned = go;
    }
    std::vector<std::string> journalAtReturn;
};
TV_DEFINE_COMPONENT(Spawner)
void Spawner::Describe(tv::TypeBuilder<Spawner>& t) { t.Field("prefab", &Spawner::prefab); }
}  // namespace

TEST_F(CoreTest, CloneRunsCreationInsideTheCallAndFirstFrameAfterTheCallerReturns) {
    tv::RegisterComponent<Spawner>();
    dev.scenes().AddTemplate("Bullet", nlohmann::json::parse(R"({"name": "Bullet", "components": [{"type": "Recorder"}]})"));
    LoadJson("S", R"({"objects": [{"name": "Gun", "components": [{"type": "Spawner", "prefab": {"template": "Bullet"}}]}]})");
    dev.Step();
    auto* spawner = dev.world().Find("Gun")->GetComponent<Spawner>();
    ASSERT_TRUE(spawner->spawned);
    EXPECT_EQ(spawner->spawned->name(), "Bullet(Clone)");
    EXPECT_EQ(spawner->spawned->transform()->position(), tv::Vector3(1, 2, 3));
    const auto& atReturn = spawner->journalAtReturn;
    EXPECT_NE(std::find(atReturn.begin(), atReturn.end(), "Bullet(Clone).Awake"), atReturn.end());
    EXPECT_NE(std::find(atReturn.begin(), atReturn.end(), "Bullet(Clone).OnEnable"), atReturn.end());
    // The prefix test leaves out the Start of other objects, which may well be in the copy.
    EXPECT_EQ(std::find_if(atReturn.begin(), atReturn.end(), [](auto& e) { return e.find(".Start") != std::string::npos && e.find("Bullet") == 0; }),
              atReturn.end());
    // The clone was made in the first step's Update. The label in its Start entry proves that
    // Start came after the caller had changed it.
    dev.Step();
    EXPECT_NE(IndexOf("Bullet(Clone).Start:configured"), SIZE_MAX);
}

TEST_F(CoreTest, DisableRunsBeforeDestroyAndOnUnloadForEveryEnabledComponent) {
    LoadJson("Three", kThree);
    dev.Step();
    auto* b1 = dev.world().Find("B/B1")->GetComponent<Recorder>();
    // Disabling by hand calls the hook at once, without a frame. The journal is cleared afterwards
    // so that the counts below belong to the unload.
    b1->SetEnabled(false);
    EXPECT_EQ(CountOf("B1.OnDisable"), 1);
    Journal().clear();
    // Loading a scene unloads the current one, and an empty one brings no objects or entries of
    // its own.
    LoadJson("Empty", R"({"objects": []})");
    for (const char* n : {"A", "B"}) {
        std::string name = n;
        ASSERT_NE(IndexOf(name + ".OnDisable"), SIZE_MAX) << name;
        EXPECT_LT(IndexOf(name + ".OnDisable"), IndexOf(name + ".OnDestroy")) << name;
    }
    // B1 was already disabled: destroyed without a second disable. Off never woke: no destroy hook.
    EXPECT_EQ(CountOf("B1.OnDisable"), 0);
    EXPECT_NE(IndexOf("B1.OnDestroy"), SIZE_MAX);
    EXPECT_EQ(IndexOf("Off.OnDestroy"), SIZE_MAX);
    EXPECT_EQ(dev.world().objectCount(), 0u);
}

TEST_F(CoreTest, LateHooksRunAfterEveryPerFrameHook) {
    LoadJson("Three", kThree);
    // This step gets creation and Start over with, so the measured frame holds the per-frame
    // hooks.
    dev.Step();
    for (auto* r : dev.world().FindObjectsOfType<Recorder>()) r->logUpdates = true;
    Journal().clear();
    dev.Step();
    size_t lastUpdate = 0, firstLate = SIZE_MAX;
    for (size_t i = 0; i < Journal().size(); ++i) {
        // The dot in the suffix matters: A.LateUpdate ends with Update but not with .Update.
        if (Journal()[i].ends_with(".Update")) lastUpdate = i;
        if (Journal()[i].ends_with(".LateUpdate")) firstLate = std::min(firstLate, i);
    }
    EXPECT_EQ(CountOf("A.Update"), 1);
    EXPECT_LT(lastUpdate, firstLate);
}

TEST_F(CoreTest, DestroyedObjectsReadAsNullThroughEveryHandle) {
    auto* go = Make("Victim");
    // The call below names the parent alone; the child, its recorder and its transform must go
    // with it, each watched through a handle of its own.
    auto* child = Make("Child", go->transform());
    auto* rec = child->AddComponent<Recorder>();
    tv::Ref<tv::GameObject> ref(go), childRef(child);
    tv::Ref<Recorder> recRef(rec);
    tv::Ref<tv::Transform> tRef(child->transform());
    tv::Destroy(go);
    EXPECT_TRUE(ref) << "destruction waits for the end of the frame";
    dev.Step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recRef);
    EXPECT_FALSE(tRef);
    EXPECT_EQ(dev.world().Find("Victim"), nullptr);
    EXPECT_LT(IndexOf("Child.OnDisable"), IndexOf("Child.OnDestroy"));
}

namespace {
// Destroys every other recorder from its own Update: the frame must go on safely.
class Killer : public tv::Component {
    TV_COMPONENT(Killer)
public:
    void Update() override {
        // The search runs once, before the first object dies, and in the test each recorder sits
        // on its own object, so destroying one leaves the other pointers usable.
        for (auto* r : tv::CurrentWorld().FindObjectsOfType<Recorder>()) {
            // The object is queued for the end of the frame and then destroyed on the spot, so the
            // queue later meets an object that is already gone.
            tv::Destroy(r->gameObject());
            tv::DestroyImmediate(r->gameObject());
        }
    }
};
TV_DEFINE_COMPONENT(Killer)
void Killer::Describe(tv::TypeBuilder<Killer>&) {}
}  // namespace

TEST_F(CoreTest, DestroyingDuringIterationIsSafe) {
    tv::RegisterComponent<Killer>();
    for (int i = 0; i < 50; ++i) Make("R" + std::to_string(i))->AddComponent<Recorder>();
    // K is made between two groups of 50 recorders, so its update removes objects on both sides of
    // it in creation order. K itself stays, hence the final count of 1.
    Make("K")->AddComponent<Killer>();
    for (int i = 0; i < 50; ++i) Make("S" + std::to_string(i))->AddComponent<Recorder>();
    dev.StepFrames(3);
    EXPECT_TRUE(dev.world().FindObjectsOfType<Recorder>().empty());
    EXPECT_EQ(dev.world().objectCount(), 1u);
}

TEST_F(CoreTest, DelayedDestructionHappensOnTheRightFrame) {
    auto* go = Make("Arrow");
    tv::Ref<tv::GameObject> ref(go);
    dev.StepFrames(10);  // t = 10/60
    tv::Destroy(go, 0.5f);
    tv::Destroy(go, 0.5f);  // scheduling again is harmless
    int64_t gone = -1;
    // The bound ends the loop after 60 frames if the object stays; gone would then still be -1.
    for (int i = 0; i < 60 && gone < 0; ++i) {
        dev.Step();
        if (!ref) gone = dev.time().frameCount();
    }
    EXPECT_EQ(gone, 40);  // 10 + 0.5 s * 60
}

TEST_F(CoreTest, AFailingHookIsLoggedAndTheFrameGoesOn) {
    auto* a = Make("A");
    a->AddComponent<Recorder>();
    dev.Step();
    // Boom throws, yet the call returns 1: the method counts as reached and the exception ends in
    // the log.
    EXPECT_EQ(a->SendMessage("Boom"), 1);
    EXPECT_TRUE(dev.log().Contains("Exception in Recorder.Boom on 'A': boom"));
    dev.Step();
    // One update from each of the two steps: the exception did not switch the component off.
    EXPECT_EQ(a->GetComponent<Recorder>()->updates, 2);
}

TEST_F(CoreTest, CallsByNameReachEveryComponentWithTheMethodAndSkipTheRest) {
    auto* root = Make("Root");
    auto* mid = Make("Mid", root->transform());
    auto* leaf = Make("Leaf", mid->transform());
    root->AddComponent<Recorder>();
    mid->AddComponent<Plain>();
    leaf->AddComponent<Recorder>();
    leaf->AddComponent<Recorder>();
    // Leaf carries two recorders, so one message makes two calls.
    EXPECT_EQ(leaf->SendMessage("Ping"), 2);
    EXPECT_EQ(leaf->SendMessage("NoSuchMethod"), 0);
    // Going up from Leaf gives 2 there, 0 on Mid, whose Plain does not answer, and 1 on Root.
    EXPECT_EQ(leaf->SendMessageUpwards("PingInt", tv::Value{7}), 3);
    // Going down from Root meets the same objects from the other end: 1, 0 and 2.
    EXPECT_EQ(root->BroadcastMessage("PingText", tv::Value{std::string("x")}), 3);
    EXPECT_EQ(CountOf("Leaf.PingInt:7"), 2);
    EXPECT_EQ(CountOf("Root.PingText:x"), 1);
    // A wrong argument type is refused, not converted.
    EXPECT_EQ(root->SendMessage("PingInt", tv::Value{std::string("7")}), 0);
}

namespace {
// Looks up an object that comes later in the scene file, in its creation hook.
class Finder : public tv::Component {
    TV_COMPONENT(Finder)
public:
    bool found = false;
    // Later follows Early in the file, so finding its child here means the whole hierarchy stood
    // before this Awake ran.
    void Awake() override { found = tv::Find("Later/Child") != nullptr; }
};
TV_DEFINE_COMPONENT(Finder)
void Finder::Describe(tv::TypeBuilder<Finder>&) {}
}  // namespace

TEST_F(CoreTest, CreationHooksSeeTheWholeSceneAndAClosingDeviceDisablesEverything) {
    tv::RegisterComponent<Finder>();
    LoadJson("Order", R"({"objects": [{"name": "Early", "components": [{"type": "Finder"}]},
                                      {"name": "Later", "children": [{"name": "Child"}]}]})");
    EXPECT_TRUE(dev.world().Find("Early")->GetComponent<Finder>()->found);

    {
        tv::Device other;  // a second device on this thread while it lives
        auto* kept = other.world().CreateObject("Kept");
        kept->AddComponent<Recorder>();
        // Scene loads spare this object, so it is the closing device that has to run its OnDisable
        // and OnDestroy.
        tv::DontDestroyOnLoad(kept);
    }
    EXPECT_LT(IndexOf("Kept.OnDisable"), IndexOf("Kept.OnDestroy"));
    EXPECT_NE(IndexOf("Kept.OnDestroy"), SIZE_MAX);
    EXPECT_EQ(&tv::Device::Current(), &dev) << "the outer device is current again";
}

namespace {
class Thrower : public tv::Component {
    TV_COMPONENT(Thrower)
public:
    int calls = 0;
    void Update() override {
        // Counted before the throw, so the number shows that a failing component is still called
        // in later frames.
        ++calls;
        throw std::runtime_error("bad frame");
    }
};
TV_DEFINE_COMPONENT(Thrower)
void Thrower::Describe(tv::TypeBuilder<Thrower>&) {}
}  // namespace

TEST_F(CoreTest, AThrowingPerFrameHookDoesNotStopTheOthers) {
    tv::RegisterComponent<Thrower>();
    // The thrower is created between two recorders; counts of 3 on both show that neither
    // neighbour lost a frame to it.
    auto* before = Make("Before")->AddComponent<Recorder>();
    auto* bad = Make("Bad")->AddComponent<Thrower>();
    auto* after = Make("After")->AddComponent<Recorder>();
    dev.StepFrames(3);
    EXPECT_EQ(before->updates, 3);
    EXPECT_EQ(after->updates, 3);
    EXPECT_EQ(bad->calls, 3);
    EXPECT_TRUE(dev.log().Contains("Exception in Thrower.Update on 'Bad': bad frame"));
}
