// Every prison map carries the objects, tags, layers, templates and scene components the match looks
// up by name, loads without a warning, and lists its shared objects in the same order in both
// variants (the match-state text's lists are positional).
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <sstream>

#include "match/CRWorldState.h"
#include "match/CRDoor.h"
#include "match/CRLadder.h"
#include "match/CRProp.h"
#include "match/CRPropBox.h"
#include "match/CRValve.h"
#include "match_net/CRMultiplayerManager.h"
#include "platform/core/Component.h"
#include "platform/core/Device.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "tests/maps/Fixture.h"

namespace mapstest {
namespace {

// One row of the expected scene contents. An empty tag or a layer of -1 means that property is not
// checked, and the constructor's defaults let most rows leave both out.
struct Want {
    Want(std::string p, std::vector<std::string> c, std::string t = "", int l = -1)
        : path(std::move(p)), components(std::move(c)), tag(std::move(t)), layer(l) {}
    std::string path;
    std::vector<std::string> components;
    std::string tag;
    int layer;
};

// Builds the expected objects that every map is held to. A path without a slash goes straight to
// the global lookup, so an object such as CRHud can be listed by its bare name although it sits
// under UIRoot.
std::vector<Want> Table() {
    const std::string wm = "ExampleCharacter/LookObject/Main Camera/Weapon Camera/WeaponManager";
    std::vector<Want> t = {
        {"ExampleCharacter",
         {"CharacterController", "AudioSource", "CRPlayerInfo", "CRPlayer", "CRJoyStickController", "CRLadderPlayer",
          "CRWeaponPickUp", "CRExampleSkin", "CRThemeWeaponSelect"},
         "Player"},
        {"ExampleCharacter/LookObject", {}, "LookObject"},
        {"ExampleCharacter/LookObject/Main Camera", {"Camera", "Animation"}, "MainCamera"},
        {"ExampleCharacter/LookObject/Main Camera/Weapon Camera", {}},
        {"ExampleCharacter/LookObject/Main Camera/Weapon Camera/Direction", {}},
        {wm, {"CRWeaponManager", "AudioSource"}, "WeaponManager"},
        {wm + "/Bow/handother1/handright1/bow", {}},
        {wm + "/Bow/handother1/handright1/bowChristmas", {}},
        {wm + "/Bow/handother1/handright1/bowPirate", {}},
        {wm + "/Club/handother1/handright1/mugun", {}},
        {wm + "/Club/handother1/handright1/mugunChristmas", {}},
        {wm + "/Club/handother1/handright1/gouziPirate", {}},
        {wm + "/Sword/handother1/handright1/jian", {}},
        {wm + "/Sword/handother1/handright1/jianChristmas", {}},
        {wm + "/Sword/handother1/handright1/jianPirate/dao_L", {}},
        {"PlayerFoot", {"AudioSource"}},
        {"OldCamera", {}},
        {"UIRoot", {"UIRoot"}},
        {"CRMatchPanels", {"UIMenuDirector", "UIMenuDirectorExt"}},
        {"jidi", {"UILabel"}},
        {"arrowAmount", {"UILabel"}},
        {"Portal/Entrance", {"CREntranceDoor", "BoxCollider"}},
        {"SpawnPosition", {"CRSpwan"}},
        {"SpawnPosition/EntrancePosition", {}},
        {"SpawnPosition/PositionCop", {}},
        {"SpawnPosition/PositionDead", {}},
        {"SpawnPosition/PositionDeadCop", {}},
        {"SpawnPosition/CopPortalPosition/CopPortalHousePosition", {}},
        {"AnimationCamera/BoatCamera", {"Camera", "CRGameOverAnimation"}},
        {"AnimationCamera/BombCamera", {"Camera", "CRGameOverAnimation"}},
        {"AmbientSound", {"CRAudioManager"}},
        {"MainScene/BloodScreenEffect", {"ScreenImage"}},
        {"Skookum-house1", {}},
        {"Skookum-house1/doors", {}},
        {"ValveStaticBox", {}},
        {"LadderStaticBox", {}},
        {"PropBoxs", {}},
        {"Bomb/TNT", {"MeshRenderer", "CRBomb"}},
        {"Portals/BoatToHallPortal", {"CRPortal", "BoxCollider"}},
        {"Portals/MazeToBoatPortalOne", {"CRPortal", "BoxCollider"}},
        {"Portals/MazeToBoatPortalTwo", {"CRPortal", "BoxCollider"}},
        {"Portals/CopToHallPortal", {"CRCopPortal", "BoxCollider"}},
        {"Portals/CopToMazePortal", {"CRCopPortal", "BoxCollider"}},
        {"Portals/CopToBoatPortal", {"CRCopPortal", "BoxCollider"}},
        {"EscapeZone", {"CREscape", "BoxCollider"}},
        {"Ship/CaptainBoxCollider", {"CRColliderProcess", "BoxCollider"}},
        {"Ship/PilotBoxCollider", {"CRColliderProcess", "BoxCollider"}},
        {"CommandCenter/BombBoxCollider", {"CRColliderProcess", "BoxCollider"}},
        {"CommandCenter/BombSpot", {"BoxCollider"}, "", 20},
        {"CommandCenter/BombSpot/TNT_1", {"MeshRenderer"}},
        {"Ship/duo", {"CRRotation"}},
        {"Ship/k", {"CRRotation"}},
        {"GameController", {"AudioSource", "CRGame", "CRInput"}},
        {"GameInfo", {"CRWorldState", "CRGameInfo"}},
        {"CRSynEvent", {"CRSynEvent"}},
        {"PropSpawner", {"CRSpwanProp", "CRTimer"}},
        {"CRMultiplayerManager", {"CRMultiplayerManager"}},
        {"WordFilter", {"WordFilter"}},
        {"ChatPanel", {"UIChatDirector"}},
        {"CRHud", {"UICRSceneDirector"}},
        {"UIEvents", {"CRUIEventInteract", "CRCrossHair"}},
        {"UIRoot/Panel(Lobby)", {"UIPanel"}},
    };
    // Each weapon's object under the manager needs the same three components, so the rows are
    // generated from the names.
    for (const char* item : {"Hand", "Club", "Sword", "Bow", "Ladder", "Valve", "Bomb"})
        t.push_back({wm + "/" + item, {"CRWeaponScript", "CRWeaponAnimation", "AudioSource"}});
    for (const char* sound : {"laoshu1", "laoshu2", "feng", "tushuguan", "yushi", "zoulang1", "zoulang2", "migong"})
        t.push_back({std::string("AmbientSound/") + sound, {"AudioSource"}});
    // Adds prefix1 to prefixN with no component, tag or layer demands: "SpawnPosition/Position"
    // with 20 asks only that Position1 to Position20 exist. Numbering starts at 1, not 0.
    auto numbered = [&](const std::string& prefix, int n) {
        for (int i = 1; i <= n; ++i) t.push_back({prefix + std::to_string(i), {}});
    };
    numbered("SpawnPosition/Position", 20);
    numbered("SpawnPosition/PotalPosition/ToHallPosition/ToHallPosition", 6);
    numbered("SpawnPosition/PotalPosition/ToBoatPosition/ToBoatPosition", 4);
    numbered("SpawnPosition/CopPortalPosition/CopHallPosition/CopHallPosition", 4);
    numbered("SpawnPosition/CopPortalPosition/CopMazePosition/CopMazePosition", 4);
    numbered("SpawnPosition/CopPortalPosition/CopBoatPosition/CopBoatPosition", 4);
    numbered("SpawnPosition/PropPosition/Position", 26);
    numbered("SpawnPosition/PropPosition/BombPosition/BombPosition", 8);
    // Chest boxes must sit on layer 18, and each needs its two looking markers as separate
    // children with a renderer.
    for (int i = 1; i <= 8; ++i) {
        const std::string chest = "PropBoxs/PropChestBox" + std::to_string(i);
        t.push_back({chest, {"CRPropBox", "BoxCollider"}, "", 18});
        t.push_back({chest + "/BeginLooking", {"MeshRenderer"}});
        t.push_back({chest + "/EndLooking", {"MeshRenderer"}});
    }
    return t;
}

// Runs each test against one scene, named by the parameter. GoogleTest builds a new fixture object
// per test, so each test gets its own device and a freshly loaded map.
class MapSceneTest : public ::testing::TestWithParam<std::string> {
protected:
    // Registration happens in the constructor because SetUp, which runs next, loads a scene made
    // of those components.
    MapSceneTest() : dev(MapDeviceOptions()) { RegisterMapComponents(); }
    void SetUp() override {
        // Clearing before the load, not after it, keeps the load's own messages in the log for the
        // test that checks for warnings.
        dev.log().Clear();
        auto r = dev.scenes().LoadSceneNow(GetParam());
        ASSERT_TRUE(r.ok()) << r.error();
    }
    // Reads a component's field by name through its type information, in its JSON form. A missing
    // object, component or field gives a null value, so a comparison with an expected value fails
    // instead of dereferencing a null pointer.
    nlohmann::json Field(const std::string& path, const std::string& type, const std::string& field) {
        tv::GameObject* go = FindAny(path);
        tv::Component* c = go ? go->GetComponent(type) : nullptr;
        const tv::FieldInfo* f = c ? c->Type().FindField(field) : nullptr;
        return f ? f->get(*c) : nlohmann::json();
    }
    // Checks the T components found under root. An empty tag or a negative layer skips that check.
    // The list must not be empty, or the loop would pass without having looked at anything. The
    // fatal assertion on the root leaves only this helper, so the calling test goes on to its
    // other lists.
    template <class T>
    void CheckList(const char* root, const std::string& tag, int layer) {
        SCOPED_TRACE(root);
        tv::GameObject* go = FindAny(root);
        ASSERT_NE(go, nullptr);
        const auto all = go->GetComponentsInChildren<T>();
        EXPECT_FALSE(all.empty());
        for (T* c : all) {
            if (!tag.empty()) {
                EXPECT_EQ(c->gameObject()->tag(), tag) << PathOf(c->gameObject());
            }
            if (layer >= 0) {
                EXPECT_EQ(c->gameObject()->layer(), layer) << PathOf(c->gameObject());
            }
        }
    }
    tv::Device dev;
};

// A missing object ends the test at once, since the later checks dereference it. A wrong
// component, tag or layer is only recorded, and the trace names the path it belongs to.
TEST_P(MapSceneTest, CarriesEveryNamedObjectWithItsTagLayerAndComponents) {
    for (const Want& w : Table()) {
        SCOPED_TRACE(w.path);
        tv::GameObject* go = FindAny(w.path);
        ASSERT_NE(go, nullptr);
        for (const std::string& c : w.components) EXPECT_NE(go->GetComponent(c), nullptr) << c;
        if (!w.tag.empty()) {
            EXPECT_EQ(go->tag(), w.tag);
        }
        if (w.layer >= 0) {
            EXPECT_EQ(go->layer(), w.layer);
        }
    }
    // Found by name, the match's objects must be the only ones of that name.
    EXPECT_EQ(tv::CurrentWorld().FindObjectsOfType<CRMultiplayerManager>().size(), 1u);
}

TEST_P(MapSceneTest, TheSharedObjectsCarryTheirTagsLayersAndIds) {
    // Doors are held to a tag but not a layer, boxes and valves to a layer but not a tag. Valves
    // are checked under two roots because the building has its own beside those in the sockets.
    CheckList<CRDoor>("Skookum-house1/doors", "Door", -1);
    CheckList<CRLadder>("LadderStaticBox", "Ladder", 17);
    CheckList<CRPropBox>("PropBoxs", "", 18);
    CheckList<CRValve>("ValveStaticBox", "", 15);
    CheckList<CRValve>("Skookum-house1", "", 15);
    auto* w = CRWorldState::mInstance.get();
    ASSERT_NE(w, nullptr);
    // Sixteen boxes with ids 0 to 15, then the eight chest boxes with 16 to 23, in that order.
    ASSERT_EQ(w->probBoxs.size(), 24u);
    // The size was asserted just before, so the indexing stays in range. A box's id must equal its
    // position in the list: probBoxs[16] is the first chest box and must carry id 16.
    for (size_t i = 0; i < 24; ++i) EXPECT_EQ(static_cast<size_t>(w->probBoxs[i]->PropBoxID), i);
    // The fixed valves are the building's; the sockets' valves sit on layer 16 parents with a box.
    for (auto& v : w->staticValves) EXPECT_FALSE(v->transform()->IsChildOf(FindAny("ValveStaticBox")->transform()));
    // A movable valve points to its socket through m_ParentStatic. That is asserted first because
    // everything after it goes through the pointer.
    for (auto& v : w->dynamicValves) {
        ASSERT_NE(v->m_ParentStatic.get(), nullptr);
        tv::GameObject* socket = v->m_ParentStatic->gameObject();
        EXPECT_EQ(socket->layer(), 16);
        EXPECT_NE(socket->GetComponent("CRProp"), nullptr);
        EXPECT_NE(socket->GetComponent("BoxCollider"), nullptr);
        // The socket's own path is rebuilt with PathOf to look for a child called Box directly
        // under it.
        EXPECT_NE(FindAny(PathOf(socket) + "/Box"), nullptr);
    }
    // Every valve opens a door of the map, and every door has a valve.
    std::map<int, int> valvesPerDoor;
    // Valves from both lists are counted together by door id, so a door may be served by a fixed
    // valve, a movable one or both.
    for (auto& v : w->staticValves) ++valvesPerDoor[static_cast<int>(v->m_DoorID)];
    for (auto& v : w->dynamicValves) ++valvesPerDoor[static_cast<int>(v->m_DoorID)];
    // The check runs from the doors: an id that no valve counted reads as 0 from the map, which
    // fails the comparison.
    for (auto& d : w->doors) EXPECT_GT(valvesPerDoor[static_cast<int>(d->m_DoorID)], 0) << PathOf(d->gameObject());
    // Ladders must start out not in use, with both their bottom and top points set.
    for (auto& l : w->dynamicLadders) {
        EXPECT_EQ(l->gameObject()->GetComponent<CRProp>()->m_Propstate, CRPropState::PropNotInUse);
        EXPECT_TRUE(l->ladderBottom && l->ladderTop);
    }
}

TEST_P(MapSceneTest, TheManagerAndTheMatchStateHolderHoldTheirTemplates) {
    // The scene's name tells the variant: "CRScene2_1" ends in "_1" and must have multiplayerMode
    // 1, while "CRScene2" must have 0.
    const bool online = GetParam().ends_with("_1");
    EXPECT_EQ(Field("CRMultiplayerManager", "CRMultiplayerManager", "multiplayerMode"), online ? 1 : 0);
    // In a field's JSON, a template is an object with a "template" key holding its name, and a
    // link to a scene object has a "ref" key holding its path. Indexing a null result yields null
    // again, so a missing field shows up as a failed comparison.
    EXPECT_EQ(Field("CRMultiplayerManager", "CRMultiplayerManager", "copTemplate")["template"], "CopAvatar");
    EXPECT_EQ(Field("CRMultiplayerManager", "CRMultiplayerManager", "robberTemplate")["template"], "RobberAvatar");
    EXPECT_EQ(Field("CRMultiplayerManager", "CRMultiplayerManager", "mLobbyPanel")["ref"], "UIRoot/Panel(Lobby)");
    EXPECT_EQ(Field("CRMultiplayerManager", "CRMultiplayerManager", "myPlayerObj")["ref"], "ExampleCharacter");
    // For these fields only the presence of a template is checked, not which one it is. The
    // message names the field that lacks it.
    for (const char* t : {"goPropClub", "goPropSword", "goPropBow", "goPropLadder", "goPropValve", "goPropGift1",
                          "goPropBomb1", "goChritmasPropClub", "goChritmasPropSword", "goChritmasPropBow",
                          "goPiratePropClub", "goPiratePropSword", "goPiratePropBow"})
        EXPECT_TRUE(Field("GameInfo", "CRGameInfo", t).contains("template")) << t;
    const nlohmann::json pick = Field("ExampleCharacter", "CRWeaponPickUp", "sword");
    EXPECT_EQ(pick["template"], "PropSword");
    for (const char* t : {"sword", "swordChristmas", "swordPirate", "bow", "bowChristmas", "bowPirate", "club",
                          "clubChristmas", "clubPirate", "ladder", "valve", "bomb"})
        EXPECT_TRUE(Field("ExampleCharacter", "CRWeaponPickUp", t).contains("template")) << t;
    // Exactly two cop hands are expected, because the skin check further down picks entry 0 or 1
    // from this list.
    EXPECT_EQ(Field("ExampleCharacter", "CRExampleSkin", "copHands").size(), 2u);
    EXPECT_GE(Field("ExampleCharacter", "CRExampleSkin", "robberHandSkin").size(), 28u);
    // The pirate map dresses its cop in the second skin, the others in the first.
    dev.Step();
    // The prefix covers both variants, so CRScene3 and CRScene3_1 expect copHands[1] and the other
    // four maps copHands[0]. The chosen hand is read only after one frame has run.
    const bool pirate = GetParam().starts_with("CRScene3");
    EXPECT_EQ(Field("ExampleCharacter", "CRExampleSkin", "copHand"),
              Field("ExampleCharacter", "CRExampleSkin", "copHands")[pirate ? 1 : 0]);
    // The Christmas map has its hall's sound; the others do not.
    EXPECT_EQ(FindAny("AmbientSound/HallChritsmas") != nullptr, GetParam().starts_with("CRScene2"));
    EXPECT_NE(FindAny("AnimationCamera/BombCamera")->GetComponent("CRGameOverAnimation"), nullptr);
    // The fire effect must be linked to the JailFire object, which has to be inactive when the
    // scene starts.
    EXPECT_EQ(Field("AnimationCamera/BombCamera", "CRGameOverAnimation", "m_FireEffect")["ref"], "AnimationCamera/JailFire");
    EXPECT_FALSE(FindAny("AnimationCamera/JailFire")->activeSelf());
}

// Covers the load as well as the 30 frames, since the log was last cleared before the scene was
// loaded. Any line above or below Info level fails the test and is printed.
TEST_P(MapSceneTest, LoadsAndRunsWithoutAWarning) {
    dev.StepFrames(30);
    for (const tv::LogLine& l : dev.log().Lines()) EXPECT_EQ(l.level, tv::LogLevel::Info) << l.text;
}

// Four tests over six scenes make 24 runs, and a new entry in MapScenes() is picked up here
// without further change.
INSTANTIATE_TEST_SUITE_P(Maps, MapSceneTest, ::testing::ValuesIn(MapScenes()));

// The shared objects' lists, as paths, in the order a device builds them.
std::vector<std::string> Lists(tv::Device& dev, const std::string& scene) {
    auto r = dev.scenes().LoadSceneNow(scene);
    // The function returns a value, so a fatal assertion cannot be used here; a failed load is
    // recorded and the function goes on.
    EXPECT_TRUE(r.ok()) << r.error();
    std::vector<std::string> out;
    CRWorldState* w = CRWorldState::mInstance.get();
    // Without a match-state holder the result is empty, which the caller rejects before comparing,
    // so two failed loads cannot pass as equal.
    if (!w) return out;
    // Takes any of the lists, whatever their element type. The list's name goes in front of each
    // path, so an object that moved from "static" to "dynamic" makes the comparison fail even
    // though its path is unchanged.
    auto add = [&](const char* list, const auto& refs) {
        for (const auto& x : refs) out.push_back(std::string(list) + " " + PathOf(x->gameObject()));
    };
    add("static", w->staticValves);
    add("dynamic", w->dynamicValves);
    add("ladders", w->dynamicLadders);
    add("boxes", w->probBoxs);
    add("doors", w->doors);
    return out;
}

// Both variants are loaded in turn on the same device. The first result holds plain strings rather
// than object pointers, so it stays valid once the second scene has been loaded. Vector equality
// compares position by position, so a changed order fails just as a missing object does.
TEST(MapVariantsTest, ALocalMapAndItsWorldwideVariantListTheSameObjectsInTheSameOrder) {
    RegisterMapComponents();
    tv::Device dev(MapDeviceOptions());
    for (int m = 1; m <= 3; ++m) {
        const std::string local = "CRScene" + std::to_string(m);
        SCOPED_TRACE(local);
        const auto a = Lists(dev, local);
        EXPECT_FALSE(a.empty());
        EXPECT_EQ(a, Lists(dev, local + "_1"));
    }
}

TEST(MapVariantsTest, TheBuildIndexListsTheSixMapsAndTheirNames) {
    RegisterMapComponents();
    tv::Device dev(MapDeviceOptions());
    // Only presence in the index is checked here: a position of 0 or more passes, whatever the
    // order.
    for (const std::string& s : MapScenes()) EXPECT_GE(dev.scenes().IndexOf(s), 0) << s;
}

}  // namespace
}  // namespace mapstest
