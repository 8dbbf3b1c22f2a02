/*
 * Covers loading scenes from JSON, from files and by queued request, along with templates, clones
 * and the references inside them. Failed loads come back as results whose text must name the file
 * and the place, and the scene that was running must stay as it was. The tests using the fixture's
 * device add templates in memory, while the file tests write a temporary assets directory and
 * start their own device on it.
 */
#include "tests/core/Fixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace coretest;

TEST_F(CoreTest, LoadErrorNamesFileObjectAndFieldAndKeepsTheRunningScene) {
    dev.scenes().LoadSceneNow("CoreTest");
    // Taken before the failing loads, so that objects left behind by a half-built scene would show
    // as a changed count.
    size_t before = dev.world().objectCount();
    struct Case {
        const char* json;
        // Part of the message is enough, since the check is a search within the error text.
        const char* mustContain;
    } cases[] = {
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Plain", "speed": "fast"}]}]}]})",
         "A/B: component Plain field 'speed': expected a number"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Plain", "nope": 1}]}]})", "A: component Plain: unknown field 'nope'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Missing"}]}]})", "A: unknown component type 'Missing'"},
        {R"({"objects": [{"name": "A", "layer": 40}]})", "A: field 'layer'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "target": {"ref": "No/Where"}}]}]})",
         "missing object 'No/Where'"},
        {R"({"objects": [{"template": "NoSuchTemplate"}]})", "bad.json: <NoSuchTemplate>: template 'NoSuchTemplate'"},
        {R"({"objects": [{"name": "A", "children": [{"template": "NoSuch", "name": "Guard"}]}]})",
         "A/Guard: template 'NoSuch'"},
        {R"({"objects": [{"name": "A", "children": [{"template": "Loop"}]}]})",
         "A/Loop/<Loop>: template 'Loop' includes itself: Loop -> Loop"},
        {R"({"objects": [{"template": "Ping", "name": "P"}]})", "template 'Ping' includes itself: Ping -> Pong -> Ping"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Plain", "speed": 1e39}]}]})",
         "A: component Plain field 'speed': 1e+39 is out of range -3.40282e+38 to 3.40282e+38"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Plain", "offset": [0, -1e39, 0]}]}]})",
         "A: component Plain field 'offset': -1e+39 is out of range"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Plain", "numbers": [1, 99999999999]}]}]})",
         "99999999999 is out of range -2147483648 to 2147483647"},
        {R"({"objects": [{"name": "A", "layer": 99999999999}]})", "A: field 'layer': 99999999999 is out of range 0 to 31"},
        {R"({"objects": [{"name": "A", "layer": -5}]})", "A: field 'layer': -5 is out of range 0 to 31"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Recorder", "target": {"ref": "X"}}]}]}]})",
         "A/B: reference to a missing object 'X'"},
        {R"({"objects": [{"name": "A", "children": [{"tag": "NoName"}]}]})", "A: a child without a name"},
    };
    // A template that includes itself is accepted here; the cycle is reported only when the
    // template is built into objects. Ping and Pong cover a cycle that passes through a second
    // template.
    dev.scenes().AddTemplate("Loop", nlohmann::json::parse(R"({"name": "Loop", "children": [{"template": "Loop"}]})"));
    dev.scenes().AddTemplate("Ping", nlohmann::json::parse(R"({"name": "Ping", "children": [{"template": "Pong"}]})"));
    dev.scenes().AddTemplate("Pong", nlohmann::json::parse(R"({"name": "Pong", "children": [{"template": "Ping"}]})"));
    // Deeper than any scene needs: refused before the builder's recursion can exhaust the stack.
    nlohmann::json deep = {{"name", "Leaf"}};
    // Each pass wraps the previous tree in one more parent, giving 20000 levels against a limit of
    // 256. The tree is moved at each pass, since copying it would walk all the levels built so
    // far.
    for (int i = 0; i < 20000; ++i) deep = {{"name", "N"}, {"children", nlohmann::json::array({std::move(deep)})}};
    nlohmann::json deepScene = {{"objects", nlohmann::json::array()}};
    deepScene["objects"].push_back(std::move(deep));  // a copy would recurse as deep as the tree
    auto r = dev.scenes().LoadSceneFromJson("Deep", deepScene, "deep.json");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("objects nested deeper than 256 levels"), std::string::npos) << r.error().substr(0, 200);
    // LoadTemplate succeeds, as value() needs, and the failure comes from Instantiate. That
    // returns null instead of an error result, so the reason is looked for in the log.
    EXPECT_EQ(dev.scenes().Instantiate(dev.scenes().LoadTemplate("Loop").value()), nullptr);
    EXPECT_TRUE(dev.log().Contains("template 'Loop': Loop/<Loop>: template 'Loop' includes itself: Loop -> Loop"));
    for (const auto& c : cases) {
        auto r = dev.scenes().LoadSceneFromJson("Bad", nlohmann::json::parse(c.json), "bad.json");
        ASSERT_FALSE(r.ok()) << c.json;
        EXPECT_NE(r.error().find("bad.json"), std::string::npos) << r.error();
        EXPECT_NE(r.error().find(c.mustContain), std::string::npos) << r.error();
        // All bad cases run against the same live scene, so each one also proves that the failures
        // before it left nothing behind.
        EXPECT_EQ(dev.scenes().currentName(), "CoreTest");
        EXPECT_EQ(dev.world().objectCount(), before);
        EXPECT_NE(dev.world().Find("SpawnPosition/PositionCop"), nullptr);
    }
    // A path-like name and an unknown name both end in a failed result.
    EXPECT_FALSE(dev.scenes().LoadSceneNow("../index").ok());
    EXPECT_FALSE(dev.scenes().LoadSceneNow("Nonexistent").ok());
}

// LoadSceneNow switches scenes before it returns, while tv::LoadScene only records a request that
// the next Step carries out at its end.
TEST_F(CoreTest, ScenesLoadAtEndOfFrameByNameIndexAndAlias) {
    dev.scenes().LoadSceneNow("CoreTest");
    const int first = dev.scenes().IndexOf("CoreTest");
    ASSERT_GE(first, 0);
    EXPECT_EQ(dev.scenes().currentIndex(), first);
    auto* cam = dev.world().Find("Main Camera");
    // The reference turns false once its object is destroyed, which shows exactly when the old
    // scene goes away.
    tv::Ref<tv::GameObject> camRef(cam);
    tv::DontDestroyOnLoad(dev.world().Find("Door1"));
    tv::LoadScene("CoreAlias");
    tv::LoadScene("CoreAlias");  // repeated requests are harmless
    // Still the old scene: the requests above have not been acted on yet.
    EXPECT_TRUE(camRef);
    dev.Step();
    EXPECT_FALSE(camRef);
    // The alias is resolved on loading, so the current name is that of the real scene and not
    // "CoreAlias".
    EXPECT_EQ(dev.scenes().currentName(), "CoreTest2");
    EXPECT_EQ(dev.scenes().currentIndex(), dev.scenes().IndexOf("CoreTest2"));
    EXPECT_NE(dev.world().Find("Door1"), nullptr) << "kept across the load";
    // The load comes at the end of the step, so no time has passed in the new scene yet.
    EXPECT_DOUBLE_EQ(dev.time().timeSinceLevelLoad(), 0.0);
    tv::LoadScene(first);
    dev.Step();
    EXPECT_EQ(dev.scenes().currentName(), "CoreTest");
    // One immediate load, one for the two equal alias requests together, and one by index.
    EXPECT_EQ(dev.scenes().loadCount(), 3);
    // The reloaded scene brings its own Door1 and Door2, and the Door1 kept from the first load is
    // still there: 2 + 1 = 3.
    EXPECT_EQ(dev.world().FindGameObjectsWithTag("Door").size(), 3u);
}

TEST_F(CoreTest, TemplateInstancesAndClonesResolveTheirOwnReferences) {
    // The reference is written relative to the template's root, so each instance has to resolve it
    // within its own children.
    dev.scenes().AddTemplate("Avatar", nlohmann::json::parse(R"({"name": "Avatar",
        "components": [{"type": "Recorder", "target": {"ref": "Hand/Sword"}}],
        "children": [{"name": "Hand", "children": [{"name": "Sword", "active": false}]}]})"));
    // An entry in "set" is keyed by component type and field, and replaces the template's value in
    // this instance only.
    LoadJson("T", R"({"objects": [{"name": "Anchor"},
        {"template": "Avatar", "name": "Robber1", "position": [5, 0, 0], "set": {"Recorder.label": "scene"}}]})");
    auto* robber = dev.world().Find("Robber1");
    ASSERT_NE(robber, nullptr);
    auto* rec = robber->GetComponent<Recorder>();
    EXPECT_EQ(rec->label, "scene");
    ASSERT_TRUE(rec->target);
    // Sword is inactive, so it is reached by a child path, as a global find would skip it.
    EXPECT_EQ(rec->target.get(), robber->transform()->Find("Hand/Sword")->gameObject());

    // A clone of a live object points into its own copy, not at the original.
    tv::GameObject* copy = tv::Instantiate(robber, {0, 0, 9}, tv::Quaternion::Identity());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Robber1(Clone)");
    auto* crec = copy->GetComponent<Recorder>();
    EXPECT_EQ(crec->label, "scene");
    // The copied reference is redirected to the clone's own Sword. Left as it was, it would point
    // at the original's, and a change made through the clone would reach the wrong object.
    EXPECT_EQ(crec->target.get(), copy->transform()->Find("Hand/Sword")->gameObject());
    // The clone keeps the inactive state of the child.
    EXPECT_FALSE(crec->target->activeSelf());
}

// Files with a syntax error say where it is; the running scene stays.
TEST_F(CoreTest, SyntaxErrorsInSceneAndTemplateFilesGiveLineAndColumn) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's
    // directories.
    fs::path assets = fs::temp_directory_path() / ("tolvar-scene-syntax-" + std::to_string(::getpid()));
    fs::create_directories(assets / "scenes");
    fs::create_directories(assets / "templates");
    // The stream is a temporary, so the file is flushed and closed by the end of the statement,
    // before the device reads it.
    auto write = [](const fs::path& p, const char* text) { std::ofstream(p) << text; };
    write(assets / "scenes" / "index.json", R"({"scenes": ["Good", "Broken", "UsesBroken"]})");
    write(assets / "scenes" / "Good.json", R"({"objects": [{"name": "Here"}]})");
    write(assets / "scenes" / "Broken.json", "{\"objects\": [\n  {\"name\": \"A\",,}\n]}");
    write(assets / "scenes" / "UsesBroken.json", R"({"objects": [{"template": "Bad"}]})");
    write(assets / "templates" / "Bad.json", "{\"name\": \"Bad\"\n\n   \"children\": []}");
    tv::DeviceOptions o;
    o.assetsDir = assets;
    tv::Device d(o);
    // Gives the device a running scene whose object "Here" must outlive the failed loads below.
    ASSERT_TRUE(d.scenes().LoadSceneNow("Good").ok());
    struct Case {
        const char* scene;
        const char* mustContain;
    } cases[] = {
        {"Broken", "Broken.json: parse error at line 2, column 16: syntax error while parsing object key"},
        {"UsesBroken", "<Bad>: template 'Bad': "},
        {"UsesBroken", "Bad.json: parse error at line 3, column 13"},
    };
    // UsesBroken is loaded twice so that two parts of one message can be checked: the template at
    // fault, and the file with its position.
    for (const auto& c : cases) {
        auto r = d.scenes().LoadSceneNow(c.scene);
        ASSERT_FALSE(r.ok()) << c.scene;
        EXPECT_NE(r.error().find(c.mustContain), std::string::npos) << r.error();
        EXPECT_NE(d.world().Find("Here"), nullptr);
    }
    fs::remove_all(assets);
}

// An instance that overrides a template's list of references gets exactly its own list; the
// template's references must not land in the list the override replaced.
TEST_F(CoreTest, AnOverriddenListOfReferencesReplacesTheTemplatesList) {
    namespace fs = std::filesystem;
    fs::path assets = fs::temp_directory_path() / ("tolvar-scene-reflist-" + std::to_string(::getpid()));
    fs::create_directories(assets / "scenes");
    fs::create_directories(assets / "templates");
    auto write = [](const fs::path& p, const char* text) { std::ofstream(p) << text; };
    write(assets / "scenes" / "index.json", R"({"scenes": ["Racks"]})");
    // The template's list holds A, B, C in that order. The overrides below are shorter, empty or
    // longer, and a leftover template reference would show as an extra or a wrong entry.
    write(assets / "templates" / "Rack.json", R"({"name": "Rack",
        "components": [{"type": "Plain", "links": [{"ref": "A"}, {"ref": "B"}, {"ref": "C"}]}],
        "children": [{"name": "A"}, {"name": "B"}, {"name": "C"}]})");
    // References in an override start from the scene, so they carry the instance name, as in
    // "Short/C", while the template's own are relative to its root.
    write(assets / "scenes" / "Racks.json", R"({"objects": [
        {"template": "Rack", "name": "Plainly"},
        {"template": "Rack", "name": "Short", "set": {"Plain.links": [{"ref": "Short/C"}]}},
        {"template": "Rack", "name": "Empty", "set": {"Plain.links": []}},
        {"template": "Rack", "name": "Long", "set": {"Plain.links":
            [{"ref": "Long/C"}, {"ref": "Long/B"}, {"ref": "Long/A"}, {"ref": "Long/C"}, {"ref": "Long/B"},
             {"ref": "Long/A"}, {"ref": "Long/C"}, {"ref": "Long/B"}, {"ref": "Long/A"}]}}]})");
    tv::DeviceOptions o;
    o.assetsDir = assets;
    tv::Device d(o);
    auto r = d.scenes().LoadSceneNow("Racks");
    ASSERT_TRUE(r.ok()) << r.error();
    auto links = [&](const char* name) {
        std::vector<std::string> names;
        for (const auto& l : d.world().Find(name)->GetComponent<Plain>()->links)
            names.push_back(l ? l->name() : "null");
        return names;
    };
    EXPECT_EQ(links("Plainly"), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(links("Short"), (std::vector<std::string>{"C"}));
    EXPECT_TRUE(links("Empty").empty());
    // The first and third entries differ from the template's, so a template reference written into
    // those slots would be noticed.
    EXPECT_EQ(links("Long"), (std::vector<std::string>{"C", "B", "A", "C", "B", "A", "C", "B", "A"}));
    // Each of the four racks has a child named C, so the name alone does not prove that the link
    // points into this one.
    EXPECT_EQ(d.world().Find("Short")->GetComponent<Plain>()->links[0].get(), d.world().Find("Short/C"));
    fs::remove_all(assets);
}
