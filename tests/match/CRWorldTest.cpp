/*
 * Drives the objects of a match scene and checks how they react: doors and valves, ladders, prop
 * boxes, spawned props, portals, the ship, the bomb and the escape zone. A test raises a
 * CRSynEvent, writes a state directly or walks the player into a trigger, then steps frames and
 * reads states, renderers and colliders. Some effects happen inside the event call and others in a
 * later frame, so the place of each Step is part of what is tested. BeServer and BeCop choose the
 * device's part, which decides who may spawn props or win. The outcome is read from info(), where
 * mWinOrLose is 255 while undecided, 0 for a win and 1 for a loss.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "match/CRDoor.h"
#include "match/CRGame.h"
#include "match/CRLadder.h"
#include "match/CRLadderPlayer.h"
#include "match/CRPropBox.h"
#include "match/CRRotation.h"
#include "match/CRSpwanProp.h"
#include "match/CRValve.h"
#include "platform/core/Camera.h"
#include "platform/input/Input.h"
#include "profile/UserData.h"
#include "tests/match/WorldFixture.h"

namespace matchtest {
namespace {

using tv::Vector3;
using Color = UtilityClass::ColorType;

// Expected messages carry their colour, so the right words in the wrong colour fail the
// comparison.
std::string Green(const std::string& s) {
    return UtilityClass::StringWithColor(s, Color::Green);
}
std::string Red(const std::string& s) {
    return UtilityClass::StringWithColor(s, Color::Red);
}
// The tolerance lets a rotation reached over several frames count as equal to its target.
bool Near(const tv::Quaternion& a, const tv::Quaternion& b) {
    return tv::Angle(a, b) < 0.5f;
}

// Door1 answers to the fixed valve with id 4 and Door2 to the socket valve with id 50. Tests act
// on one pair and use the other to show that nothing else moved.
class DoorsAndValvesTest : public WorldSceneTest {
protected:
    CRDoor& door1() { return *Get<CRDoor>("Skookum-house1/doors/Door1"); }
    CRDoor& door2() { return *Get<CRDoor>("Skookum-house1/doors/Door2"); }
    CRValve& fixedValve() { return *Get<CRValve>("Skookum-house1/Valve1"); }
    CRValve& socketValve() { return *Get<CRValve>("ValveStaticBox/Socket1/Valve2"); }
};

TEST_F(DoorsAndValvesTest, TheListsKeepTheSocketsOutOfTheBuilding) {
    ASSERT_EQ(world().staticValves.size(), 1u);
    EXPECT_EQ(world().staticValves[0].get(), &fixedValve());
    ASSERT_EQ(world().dynamicValves.size(), 1u);
    EXPECT_EQ(world().dynamicValves[0].get(), &socketValve());
    EXPECT_TRUE(fixedValve().isVisible);
    EXPECT_FALSE(socketValve().isVisible);
    EXPECT_EQ(world().doors.size(), 2u);
    EXPECT_EQ(world().dynamicLadders.size(), 1u);
    EXPECT_EQ(world().probBoxs.size(), 9u);

    // A socket box misplaced under the building still lists its valves once.
    Obj("ValveStaticBox")->transform()->SetParent(Obj("Skookum-house1")->transform());
    // Moving an object does not refresh the lists, so they are rebuilt by hand. Counts that stay
    // at 1 show that old entries are dropped and that the socket valve is not taken for a fixed
    // one, though it now lies under the building.
    world().BuildLists();
    EXPECT_EQ(world().staticValves.size(), 1u);
    EXPECT_EQ(world().dynamicValves.size(), 1u);
}

TEST_F(DoorsAndValvesTest, KnockingAFixedValveOpensItsDoorsAtOnceAndAgainClosesThem) {
    dev.Step();
    const tv::Quaternion closed = door1().transform()->rotation();
    CRSynEvent::GenValveKnockEvent(4);
    // No frame has run since the knock: the valve's state and the door's rotation change inside
    // the event call. The valve's own rotation needs the frames stepped below.
    EXPECT_EQ(fixedValve().m_Doorvalvestate, CRDoorValveState::DoorValveDown);
    EXPECT_EQ(door1().m_Doorstate, CRDoorState::DoorOpen);
    EXPECT_TRUE(Near(door1().transform()->rotation(), door1().m_OpenRotation));
    // Guards the check before it, which would prove nothing if the open and closed rotations were
    // the same.
    EXPECT_FALSE(Near(door1().m_OpenRotation, closed));
    EXPECT_EQ(door2().m_Doorstate, CRDoorState::DoorClose);  // another id
    dev.StepFrames(10);
    EXPECT_TRUE(Near(fixedValve().transform()->rotation(), fixedValve().m_DownRotation));

    // The same event works as a toggle, with nothing in the id to say open or close.
    CRSynEvent::GenValveKnockEvent(4);
    EXPECT_EQ(door1().m_Doorstate, CRDoorState::DoorClose);
    EXPECT_TRUE(Near(door1().transform()->rotation(), closed));
    dev.StepFrames(10);
    EXPECT_TRUE(Near(fixedValve().transform()->rotation(), fixedValve().m_UpRotation));
}

TEST_F(DoorsAndValvesTest, AMissingValveTurnsOnlyOnceItsWheelIsFitted) {
    // The wheel is not fitted yet, so the knock must leave both the door and the valve's state as
    // they were.
    CRSynEvent::GenValveKnockEvent(50);
    EXPECT_EQ(door2().m_Doorstate, CRDoorState::DoorClose);
    EXPECT_EQ(socketValve().m_Doorvalvestate, CRDoorValveState::DoorValveUp);
    dev.Step();
    EXPECT_FALSE(RendererOn("ValveStaticBox/Socket1/Valve2"));

    CRSynEvent::GenValveEnableEvent(4);  // a fixed valve's id: the socket list alone is searched
    EXPECT_FALSE(socketValve().isVisible);
    CRSynEvent::GenValveEnableEvent(50);
    EXPECT_TRUE(socketValve().isVisible);
    dev.Step();
    EXPECT_TRUE(RendererOn("ValveStaticBox/Socket1/Valve2"));
    // Fitting the wheel also uses up the socket: its prop counts as placed in the wall and its
    // collider goes off.
    EXPECT_EQ(Get<CRProp>("ValveStaticBox/Socket1")->m_Propstate, CRPropState::PropInWall);
    EXPECT_FALSE(Get<tv::BoxCollider>("ValveStaticBox/Socket1")->enabled());

    CRSynEvent::GenValveKnockEvent(50);
    EXPECT_EQ(door2().m_Doorstate, CRDoorState::DoorOpen);
    EXPECT_EQ(door1().m_Doorstate, CRDoorState::DoorClose);
    CRSynEvent::GenValveKnockEvent(99);  // no such valve
    EXPECT_EQ(door2().m_Doorstate, CRDoorState::DoorOpen);
}

TEST_F(DoorsAndValvesTest, DoorsFollowAWrittenStateInTheirRefreshSlot) {
    // The slot is the id's number divided by three with the fraction dropped, so up to three
    // neighbouring ids share one frame in each ten. A number of 24, 25 or 26 would give slot 8.
    struct Case {
        CRDoorID id;
        int slot;  // -1: never
    } cases[] = {{CRDoorID::DoorID1, 0}, {CRDoorID::DoorID3, 0}, {CRDoorID::DoorID25, 8},
                 {CRDoorID::DoorID2_3, 8}, {CRDoorID::DoorIDNULL, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.id));
        CRDoor& d = door1();
        // The previous case may have left the door open. It is turned back first, or the loop
        // would see an open door in its first frame.
        d.transform()->SetRotation(d.m_CloseRotation);
        d.m_DoorID = c.id;
        // Init works out the refresh slot from the id, so it has to run after m_DoorID is written.
        d.Init();
        EXPECT_EQ(d.m_RefreshFrameCount, static_cast<int>(c.id) / 3);
        // No event goes with this write, so the door has to notice the new state in its own
        // refresh.
        d.m_Doorstate = CRDoorState::DoorOpen;  // as the match-state text writes it
        int moved = -1;
        // Ten frames pass through each remainder of frameCount % 10 once, so a door with a slot
        // must turn within the loop. If it never turns, moved stays -1, as expected for the null
        // id.
        for (int i = 0; i < 10 && moved < 0; ++i) {
            dev.Step();
            if (Near(d.transform()->rotation(), d.m_OpenRotation)) moved = static_cast<int>(dev.time().frameCount() % 10);
        }
        EXPECT_EQ(moved, c.slot);
    }
}

class LadderTest : public WorldSceneTest {
protected:
    CRLadder& ladder() { return *Get<CRLadder>("LadderStaticBox/Ladder1"); }
    CRLadderPlayer& climber() { return *player().gameObject()->GetComponent<CRLadderPlayer>(); }
    // The two points differ in z alone, 6.6 at the ladder and 2 clear of it, so a walk between
    // them enters or leaves the ladder's trigger.
    const Vector3 atLadder{10, 1, 6.6f};
    const Vector3 away{10, 1, 2};
};

TEST_F(LadderTest, AHiddenLadderCannotBeLatched) {
    // No enable event has been raised, so the ladder is still hidden when the player reaches it.
    Walk(atLadder);
    EXPECT_FALSE(climber().latchedToLadder);
    EXPECT_FALSE(RendererOn("LadderStaticBox/Ladder1"));
    EXPECT_EQ(ladder().m_Prop->m_Propstate, CRPropState::PropNotInUse);  // not picked up either
}

TEST_F(LadderTest, ALadderPutUpIsLatchedAndLetGoByWalkingOutOrJumping) {
    dev.Step();
    EXPECT_EQ(ladder().ClimbDirection(), Vector3(0, 4.2f, 0));
    CRSynEvent::GenLadderEnableEvent(0);
    dev.Step();
    EXPECT_TRUE(RendererOn("LadderStaticBox/Ladder1"));
    EXPECT_EQ(ladder().m_Prop->m_Propstate, CRPropState::PropInWall);

    Walk(atLadder);
    EXPECT_TRUE(climber().latchedToLadder);
    EXPECT_EQ(climber().currentLadder.get(), &ladder());
    EXPECT_EQ(climber().climbDirection, Vector3(0, 4.2f, 0));
    EXPECT_EQ(climber().ladderName, "Ladder1");
    Walk(away);
    EXPECT_FALSE(climber().latchedToLadder);
    EXPECT_FALSE(climber().trigger);

    Walk(atLadder);
    ASSERT_TRUE(climber().latchedToLadder);
    // The player has not walked away this time, so the jump alone must release the ladder and
    // clear currentLadder.
    tv::Input::Current().InjectKey("space", true);
    dev.StepFrames(2);
    EXPECT_FALSE(climber().latchedToLadder);
    EXPECT_EQ(climber().currentLadder.get(), nullptr);
}

TEST_F(LadderTest, ALadderShownAheadOfTheServerGoesAgainUntilItIsUp) {
    // The renderer is switched on directly, without the enable event. The ladder's next frame has
    // to turn it off again.
    ladder().myMeshRender->SetEnabled(true);
    dev.Step();
    EXPECT_FALSE(RendererOn("LadderStaticBox/Ladder1"));
}

class PropBoxTest : public WorldSceneTest {
protected:
    // PropBox1 is the box that answers to id 0 in the open events below.
    CRPropBox& box() { return *Get<CRPropBox>("PropBoxs/PropBox1"); }
};

TEST_F(PropBoxTest, AStruckBoxLeavesAPropOneTimeInFourNeverABowAndIsOpenAfterwards) {
    dev.Step();
    std::map<int, int> kinds;
    int boxes = 0;
    // With a chance of one in four, 800 boxes give 200 props on average with a standard deviation
    // of about 12. The margin of 45 is more than three and a half times that, so chance rarely
    // fails the test.
    for (; boxes < 800; ++boxes) {
        // An opened box gives nothing more, so the same box is brought back to life for each
        // round.
        box().PropBoxLifeState = CRLifeState::Live;
        const size_t before = world().props.size();
        CRSynEvent::GenProbBoxOpenEvent(0);
        ASSERT_EQ(box().PropBoxLifeState, CRLifeState::Died);
        // A prop is counted only if the list grew, as back() would otherwise be one from an
        // earlier round.
        if (world().props.size() > before) ++kinds[static_cast<int>(world().props.back()->m_Proptype)];
    }
    int made = 0;
    for (auto [k, n] : kinds) made += n;
    EXPECT_NEAR(made, 200, 45);
    EXPECT_EQ(kinds.count(static_cast<int>(CRPropType::PropBow)), 0u);
    EXPECT_EQ(kinds.size(), 4u);  // club, sword, ladder, valve
    // No frame has run since the last prop was made, so it must still be exactly where the box is.
    EXPECT_EQ(world().props.back()->transform()->position(), box().transform()->position());
    dev.Step();
    EXPECT_FALSE(Get<tv::BoxCollider>("PropBoxs/PropBox1")->enabled());
}

TEST_F(PropBoxTest, AnOpenBoxGivesNothingMore) {
    box().PropBoxLifeState = CRLifeState::Died;
    // If an open box still had its one chance in four, 200 empty tries would come up about once in
    // 10^25 runs, so an empty list is no luck.
    for (int i = 0; i < 200; ++i) CRSynEvent::GenProbBoxOpenEvent(0);
    EXPECT_TRUE(world().props.empty());
}

TEST_F(PropBoxTest, ChestBoxesAreRevealedOnTheirScheduleAndTheNinthCallRevealsNothing) {
    const int order[] = {1, 8, 6, 7, 5, 3, 4, 2};
    // A chest counts as revealed when its collider is on and it shows the begin look without the
    // end look, so an opened one would drop out of the set.
    auto revealed = [&] {
        std::set<int> out;
        for (int i = 1; i <= 8; ++i) {
            const std::string p = "PropBoxs/PropChestBox" + std::to_string(i);
            if (Get<tv::BoxCollider>(p)->enabled() && RendererOn(p + "/BeginLooking") && !RendererOn(p + "/EndLooking"))
                out.insert(i);
        }
        return out;
    };
    BeServer(false);  // every device reveals them; no starting batch to carry along
    // Runs the time in slices of at most 0.25 s and cuts the last to fit: 4.9 s is nineteen full
    // slices and one of 0.15. The 1e-9 keeps a rounding remainder from adding another step.
    auto run = [&](double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.25) dev.Step(std::min(0.25, seconds - t));
    };
    dev.Step();  // the schedule starts with the scene's first frame
    run(4.9);
    EXPECT_TRUE(revealed().empty());
    std::set<int> want;
    for (int n = 0; n < 8; ++n) {
        SCOPED_TRACE(n);
        run(n == 0 ? 0.2 : 60);  // 5.1 s, then 65.1 s ...
        // The wanted set grows with each round: {1}, then {1, 8}, then {1, 6, 8}. Chests revealed
        // earlier must therefore stay revealed.
        want.insert(order[n]);
        EXPECT_EQ(revealed(), want);
    }
    run(60);
    EXPECT_EQ(revealed(), want);
    // The counter follows the calls and not the chests, so it reaches 9 although there are eight
    // chests.
    EXPECT_EQ(CRSpwanProp::mInstance->m_PropChestBoxReference, 9);

    // An opened chest shows its open look and takes no more swings.
    CRSynEvent::GenProbBoxOpenEvent(16);
    // Id 16 belongs to PropChestBox1. Its collider and looks are read after one more frame.
    dev.Step();
    EXPECT_FALSE(Get<tv::BoxCollider>("PropBoxs/PropChestBox1")->enabled());
    EXPECT_FALSE(RendererOn("PropBoxs/PropChestBox1/BeginLooking"));
    EXPECT_TRUE(RendererOn("PropBoxs/PropChestBox1/EndLooking"));
}

class SpawnTest : public WorldSceneTest {};

TEST_F(SpawnTest, TheServerMakesTheStartingBatchOnceWithItsIndices) {
    dev.StepFrames(3);
    // The batch is 4 clubs, 4 swords, 6 ladders and 3 valves, 17 in all. The size is asserted
    // first because the indices and the next free index, 17, are compared with it.
    ASSERT_EQ(world().props.size(), 17u);
    std::map<CRPropType, int> kinds;
    for (size_t i = 0; i < world().props.size(); ++i) {
        EXPECT_EQ(world().props[i]->m_DynamicIndex, static_cast<int>(i));
        ++kinds[world().props[i]->m_Proptype];
    }
    EXPECT_EQ(kinds, (std::map<CRPropType, int>{{CRPropType::PropClub, 4},
                                                {CRPropType::PropSword, 4},
                                                {CRPropType::PropLadder, 6},
                                                {CRPropType::PropValve, 3}}));
    EXPECT_EQ(world().PropDynamicIndexCount, 17);
    // More frames must not bring a second batch.
    dev.StepFrames(3);
    EXPECT_EQ(world().props.size(), 17u);
}

TEST_F(SpawnTest, AClientMakesNoStartingBatchWhateverItsLobbyTeam) {
    BeServer(false);
    // Both the role and the lobby team are set to cop, to show that neither can stand in for being
    // the server.
    BeCop(true);
    info().mTeam = static_cast<int32_t>(CRTeamType::Cop);
    dev.StepFrames(3);
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(LooseProps().empty());
}

TEST_F(SpawnTest, BombsAndValveWheelsComeOnTheServersScheduleUpToFiveEach) {
    // The starting batch is not under test.
    BeServer(false);
    dev.Step();
    // The order matters: the first frame runs as a client, the batch is then marked as made, and
    // only after that does the device become the server. Otherwise the 17 starting props would be
    // mixed into the counts.
    CRSpwanProp::mInstance->bGenProp = true;
    BeServer(true);
    destroyCreated = true;
    // Counts by the record of what was created and not by what still lies in the scene.
    auto count = [&](CRPropType t) { return static_cast<int>(std::count(created.begin(), created.end(), t)); };
    // The times are totals since the start. Bombs fit a first one at 120 s and one each 180 s
    // after: 120 + 4 x 180 = 840 for the fifth. Valves start at 180 s and reach five by 300 s. A
    // sixth bomb would be due at 1020 s, so the row at 1030 tests the limit.
    struct Step {
        double at;
        int bombs, valves;
    } steps[] = {{119.9, 0, 0}, {120.1, 1, 0}, {180.1, 1, 1}, {300.1, 2, 5}, {840.1, 5, 5}, {1030, 5, 5}};
    double now = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        while (now < s.at - 1e-9) {
            // The last step is cut short so that each check falls just before or just after a due
            // time.
            const double dt = std::min(0.5, s.at - now);
            dev.Step(dt);
            now += dt;
        }
        EXPECT_EQ(count(CRPropType::PropBomb), s.bombs);
        EXPECT_EQ(count(CRPropType::PropValve), s.valves);
    }
}

TEST_F(SpawnTest, AClientsTimerMakesNoBombsOrWheels) {
    BeServer(false);
    // 400 steps of 0.5 s make 200 s, past the server's first bomb at 120 s and first valve at 180
    // s.
    for (int i = 0; i < 400; ++i) dev.Step(0.5);
    EXPECT_EQ(CRSpwanProp::mInstance->m_PropBombReference, 0);
    EXPECT_EQ(CRSpwanProp::mInstance->m_PropValveReference, 0);
}

TEST_F(SpawnTest, TheServersPlayerPicksUpAPropByTouchingItAndOnlyOnce) {
    dev.StepFrames(3);
    CRProp* prop = world().props[2].get();  // a sword
    ASSERT_EQ(prop->m_Proptype, CRPropType::PropSword);
    // The other props are moved far off so that the walk touches this one alone.
    for (auto& p : world().props)
        if (p.get() != prop) p->transform()->SetPosition({60, 0.3f, 60});
    dev.StepFrames(30);  // let it settle
    Walk(prop->transform()->position() + Vector3{0, 0.7f, 0});
    EXPECT_EQ(player().m_STProps[2].PropNum, 1);
    // The pick-up takes the prop out of the list, so the raw pointer must not be used after the
    // walk. The later checks go by index and count.
    EXPECT_EQ(world().props.size(), 16u);
    EXPECT_EQ(world().FindProp(2), nullptr);
    dev.StepFrames(3);
    EXPECT_EQ(player().m_STProps[2].PropNum, 1);
}

TEST_F(SpawnTest, AClientsTouchAsksTheServerWithoutCounting) {
    BeServer(false);
    // The request is left unanswered here. The prop is marked as taken at once, but the player's
    // count stays 0 until the server has its say.
    applyOnServer = false;
    CRProp* prop = tv::Instantiate(tv::LoadResource("PropClub"), {0, 0.3f, 3}, tv::Quaternion::Identity())
                       ->GetComponent<CRProp>();
    dev.StepFrames(20);
    Walk({0, 1, 3});
    EXPECT_EQ(prop->m_Propstate, CRPropState::PropInPlayer);
    EXPECT_EQ(player().m_STProps[1].PropNum, 0);
    EXPECT_EQ(raised, 1);
}

class PortalTest : public WorldSceneTest {
protected:
    // Expects points named by the prefix and a number from 1 to n. Positions are cut to whole x
    // and z and height is dropped, so the player need not land on the exact fraction or level.
    std::set<std::pair<int, int>> Points(const std::string& prefix, int n) {
        std::set<std::pair<int, int>> out;
        for (int i = 1; i <= n; ++i) {
            Vector3 p = PositionOf((prefix + std::to_string(i)).c_str());
            out.insert({static_cast<int>(p.x), static_cast<int>(p.z)});
        }
        return out;
    }
};

TEST_F(PortalTest, EachPortalCarriesThePlayerToOneOfItsPoints) {
    // The cop column is mixed on purpose: a robber uses CopToMazePortal and the cop uses
    // MazeToBoatPortalTwo, so the portals must work for either role.
    struct Case {
        const char* portal;
        const char* prefix;
        int n;
        bool cop;
    } cases[] = {
        {"Portals/BoatToHallPortal", "SpawnPosition/PotalPosition/ToHallPosition/ToHallPosition", 6, false},
        {"Portals/MazeToBoatPortalOne", "SpawnPosition/PotalPosition/ToBoatPosition/ToBoatPosition", 4, false},
        {"Portals/MazeToBoatPortalTwo", "SpawnPosition/PotalPosition/ToBoatPosition/ToBoatPosition", 4, true},
        {"Portals/CopToHallPortal", "SpawnPosition/CopPortalPosition/CopHallPosition/CopHallPosition", 4, true},
        {"Portals/CopToMazePortal", "SpawnPosition/CopPortalPosition/CopMazePosition/CopMazePosition", 4, false},
        {"Portals/CopToBoatPortal", "SpawnPosition/CopPortalPosition/CopBoatPosition/CopBoatPosition", 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.portal);
        BeCop(c.cop);
        const auto want = Points(c.prefix, c.n);
        std::set<std::pair<int, int>> seen;
        // If six points are drawn evenly, 40 trips leave one of them unseen about four times in a
        // thousand. With four points it is far rarer.
        for (int i = 0; i < 40; ++i) {
            // Steps back to a neutral spot so that the next walk enters the portal afresh.
            Walk({0, 1, -6});
            Walk(PositionOf(c.portal));
            Vector3 at = player().transform()->position();
            seen.insert({static_cast<int>(at.x), static_cast<int>(at.z)});
        }
        EXPECT_EQ(seen, want);
    }
}

TEST_F(PortalTest, ATeleportAndARespawnLetGoOfTheShipsPosts) {
    // Readiness is kept twice, in the player's fields and in the info record, and the teleport has
    // to clear both.
    player().m_CaptainReady = player().m_PilotReady = true;
    info().mCaptainReady = info().mPilotReady = true;
    Walk(PositionOf("Portals/BoatToHallPortal"));
    EXPECT_FALSE(player().m_CaptainReady || player().m_PilotReady || info().mCaptainReady || info().mPilotReady);

    Walk(PositionOf("Ship/CaptainBoxCollider"));
    // The post must really be held here, or the check after the respawn would pass for nothing.
    ASSERT_TRUE(player().m_CaptainReady);
    UIMenuDirector::OnRespawn.Raise();
    EXPECT_FALSE(player().m_CaptainReady);
}

TEST_F(PortalTest, TheCopsPortalHouseIsWhereTheButtonLeads) {
    BeCop(true);
    player().GotoPortalHouse();
    EXPECT_EQ(player().transform()->position(), PositionOf("SpawnPosition/CopPortalPosition/CopPortalHousePosition"));
}

TEST_F(PortalTest, ThePortalButtonIsDealtWithOnceTheEntranceOpens) {
    BeCop(true);
    dev.StepFrames(2);
    EXPECT_FALSE(player().m_DisplayCopPortalButton);
    // The flag stays false through two frames while the entrance is shut, and turns true in the
    // first frame after this write.
    manager().mEDoorOpenOrClose = 1;
    dev.Step();
    EXPECT_TRUE(player().m_DisplayCopPortalButton);
}

class ShipTest : public WorldSceneTest {
protected:
    // Clear of both posts, so walking here counts as leaving whichever one the player held.
    const Vector3 off{28.5f, 1.4f, 2};
    Vector3 captain() { return PositionOf("Ship/CaptainBoxCollider"); }
    Vector3 pilot() { return PositionOf("Ship/PilotBoxCollider"); }
};

TEST_F(ShipTest, PostsTakenAndLeftByARobberSayWhoIsReady) {
    Walk(off);
    Messages().clear();
    Walk(captain());
    EXPECT_TRUE(player().m_CaptainReady);
    Walk(off);
    EXPECT_FALSE(player().m_CaptainReady);
    Walk(pilot());
    EXPECT_TRUE(player().m_PilotReady);
    Walk(off);
    // Lines are compared letter for letter and in order, including the uneven spaces in the
    // captain's second one.
    EXPECT_EQ(Messages(), (std::vector<std::string>{Green("Captain is ready, wait for pilot!"),
                                                    Green("Captain   isn't  ready!"),
                                                    Green("Pilot is ready, wait for captain!"),
                                                    Green("Pilot isn't ready!")}));
}

TEST_F(ShipTest, TheCopOnAPostChangesNothing) {
    BeCop(true);
    Walk(off);
    // Cleared after the walk, so lines said on the way do not count.
    Messages().clear();
    Walk(captain());
    Walk(pilot());
    Walk(off);
    EXPECT_FALSE(player().m_CaptainReady || player().m_PilotReady);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ShipTest, TheWheelTurnsForThePilotAndTheLeverFallsForTheCaptain) {
    dev.Step();
    auto* duo = Obj("Ship/duo")->transform();
    auto* k = Obj("Ship/k")->transform();
    CRRotation& lever = *Get<CRRotation>("Ship/k");
    const tv::Quaternion duo0 = duo->rotation();
    dev.RunSeconds(1);
    EXPECT_TRUE(Near(duo->rotation(), duo0));
    // The flag is set directly instead of walking to the post, so the wheel is tested apart from
    // the trigger. A second without a pilot left it still; a second with one turns it by about
    // 47.5.
    player().m_PilotReady = true;
    dev.RunSeconds(1);
    EXPECT_NEAR(tv::Angle(duo->rotation(), duo0), 47.5f, 1.5f);

    player().m_CaptainReady = true;
    dev.StepFrames(15);
    EXPECT_TRUE(Near(k->rotation(), lever.m_DownRotation));
    player().m_CaptainReady = false;
    dev.StepFrames(15);
    EXPECT_TRUE(Near(k->rotation(), lever.m_UpRotation));
}

TEST_F(ShipTest, TwoRobbersOnThePostsSailTheShipOneOnBothDoesNot) {
    // The local player gets a team and the id 3, so that the record with id 5 further down is
    // another robber.
    info().mTeam = static_cast<int32_t>(CRTeamType::Robber);
    info().mId = "3";
    // One robber holding both posts is no crew.
    player().m_CaptainReady = player().m_PilotReady = true;
    dev.StepFrames(3);
    EXPECT_EQ(info().mGameOverAnimationtType, 0);
    player().m_PilotReady = false;

    // Another robber at the pilot's post: the captain's line says all is ready, and the ship sails.
    CRPlayerInfoRecord pilotRecord("5", "Pilot");
    pilotRecord.mTeam = static_cast<int32_t>(CRTeamType::Robber);
    pilotRecord.mConnnectStatus = static_cast<int32_t>(CRConnectStatus::InGame);
    pilotRecord.mPilotReady = true;
    // The captain's flag is dropped so that walking onto the post takes it anew and says its line.
    player().m_CaptainReady = false;
    Walk(off);
    // Arrives as from the relay: the first record takes a slot, the next fills it.
    const int32_t mode = manager().multiplayerMode;
    // The mode is switched for the two calls that deliver the record and put back straight after,
    // so the rest of the test runs in the scene's usual mode.
    manager().multiplayerMode = static_cast<int32_t>(CRMultiMode::CloudOnline);
    for (int i = 0; i < 2; ++i) manager().OnOtherPlayersInfo(pilotRecord.ParsePlayerInfoToString(), 5);
    manager().multiplayerMode = mode;
    // Without a known pilot the captain's line would be a different one, so the test stops here if
    // the record did not get in.
    ASSERT_TRUE(manager().IsPilotReady());
    Messages().clear();
    Walk(captain());
    EXPECT_EQ(Messages().front(), Green("Captain is ready! All is ready!"));
    dev.StepFrames(3);
    EXPECT_EQ(info().mGameOverAnimationtType, static_cast<int32_t>(CRGameOverAnimationType::GameOverDriveBoat));
    EXPECT_EQ(info().mWinOrLose, 0);
    EXPECT_TRUE(Get<tv::Camera>("AnimationCamera/BoatCamera")->enabled());
}

TEST_F(ShipTest, APostAnotherRobberHoldsSaysNothingAndTheOtherPostIsAllReady) {
    CRPlayerInfoRecord captainRecord("5", "Captain");
    captainRecord.mTeam = static_cast<int32_t>(CRTeamType::Robber);
    captainRecord.mConnnectStatus = static_cast<int32_t>(CRConnectStatus::InGame);
    captainRecord.mCaptainReady = true;
    const int32_t mode = manager().multiplayerMode;
    manager().multiplayerMode = static_cast<int32_t>(CRMultiMode::CloudOnline);
    for (int i = 0; i < 2; ++i) manager().OnOtherPlayersInfo(captainRecord.ParsePlayerInfoToString(), 5);
    manager().multiplayerMode = mode;
    info().mGameOverAnimationtType = 9;  // keeps the ship from sailing off in this test
    Walk(off);
    Messages().clear();
    Walk(captain());
    Walk(off);
    // Neither taking nor leaving the post may say anything while the other robber holds it.
    EXPECT_TRUE(Messages().empty());
    Walk(pilot());
    EXPECT_EQ(Messages(), std::vector<std::string>{Green("Pilot is ready! All is ready!")});
}

class BombTest : public WorldSceneTest {
protected:
    Vector3 centre() { return PositionOf("CommandCenter/BombBoxCollider"); }
    // Returns the slot itself by reference, so tests both read and set the number of bombs held
    // through it.
    CRSTProp& bombs() { return player().m_STProps[static_cast<int>(CRPropType::PropBomb)]; }
};

TEST_F(BombTest, EnteringTheCommandCentreTellsEachRoleWhatItCanDo) {
    // The cop's line depends on whether a bomb is installed, the robber's on whether one is held.
    struct Case {
        bool cop;
        int bombsHeld;
        bool installed;
        std::string line;
    } cases[] = {
        {true, 0, false, Green("You enter into command center!")},
        {true, 0, true, Red("You enter into command center, you can uninstall the bomb now!")},
        {false, 0, false, Green("You enter into command center, you need a bomb!")},
        {false, 1, false, Red("You enter into command center, you can install bomb now!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        BeCop(c.cop);
        bombs().PropNum = c.bombsHeld;
        world().BombOne = c.installed;
        // Walking out first makes the next walk a fresh entry. Messages are cleared between the
        // two, so exactly one line is expected.
        Walk({0, 1, -6});
        Messages().clear();
        Walk(centre());
        EXPECT_TRUE(player().m_BombRegion);
        EXPECT_EQ(Messages(), std::vector<std::string>{c.line});
    }
    Walk({0, 1, -6});
    EXPECT_FALSE(player().m_BombRegion);
}

TEST_F(BombTest, ARobbersBombGoesOffAfterFifteenSecondsAndTheRobberWins) {
    bombs().PropNum = 2;
    // 6 is the bomb's kind. Installing takes one of the two bombs held and shows the TNT model
    // without a frame being stepped.
    player().HandleBomb(6);
    EXPECT_TRUE(world().BombOne);
    EXPECT_TRUE(RendererOn("Bomb/TNT"));
    EXPECT_EQ(bombs().PropNum, 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{Red("Bomb is ready, it will explode in 15 seconds!")});
    player().HandleBomb(6);  // armed already: keeps the second bomb
    player().HandleBomb(5);  // not a bomb
    EXPECT_EQ(bombs().PropNum, 1);
    EXPECT_EQ(Messages().size(), 1u);

    // 14.9 s and then 0.2 s more bracket the 15 s of the message: undecided before, won after.
    dev.RunSeconds(14.9);
    EXPECT_EQ(info().mWinOrLose, 255);
    dev.RunSeconds(0.2);
    EXPECT_EQ(info().mWinOrLose, 0);
    EXPECT_EQ(info().mConnnectStatus, static_cast<int32_t>(CRConnectStatus::EndGame));
    EXPECT_EQ(info().mGameOverAnimationtType, static_cast<int32_t>(CRGameOverAnimationType::GameOverBombExplosion));
    EXPECT_EQ(Messages().size(), 1u);  // the cop's device says it

    // The end-of-round camera switches to the burning jail.
    EXPECT_FALSE(Get<tv::Camera>("ExampleCharacter/LookObject/Main Camera")->enabled());
    EXPECT_FALSE(Get<tv::Camera>("ExampleCharacter/LookObject/Main Camera/Weapon Camera")->enabled());
    EXPECT_TRUE(Get<tv::Camera>("AnimationCamera/BombCamera")->enabled());
    EXPECT_FALSE(Get<tv::Camera>("AnimationCamera/BoatCamera")->enabled());
    EXPECT_TRUE(player().m_ChangeCamera);
}

TEST_F(BombTest, TheCopRemovesTheBombAndTheClockStartsAgainOnTheNextOne) {
    world().ApplyBombInstall(true);
    // Ten seconds pass on the first bomb. If its clock ran on, the next bomb would go off after 5
    // s and the check at 14.9 s would fail.
    dev.RunSeconds(10);
    BeCop(true);
    // The same call that installs for a robber removes for the cop.
    player().HandleBomb(6);
    EXPECT_FALSE(world().BombOne);
    EXPECT_FALSE(RendererOn("Bomb/TNT"));
    EXPECT_EQ(Messages(), std::vector<std::string>{Red("Cop uninstall the bomb!")});
    dev.Step();
    // The clock is cleared by a frame without a bomb and not by the removal itself, so the step
    // before this check is needed.
    EXPECT_EQ(player().m_BombTimeCount, 0);
    player().HandleBomb(6);  // nothing installed: no line, still raised
    EXPECT_EQ(Messages().size(), 1u);

    world().ApplyBombInstall(true);
    dev.RunSeconds(14.9);
    EXPECT_EQ(info().mWinOrLose, 255);
    dev.RunSeconds(0.2);
    EXPECT_EQ(info().mWinOrLose, 1);  // the cop loses
    // One more second shows that the fire line is said once and not again in later frames.
    dev.RunSeconds(1);
    EXPECT_EQ(Messages(), (std::vector<std::string>{Red("Cop uninstall the bomb!"),
                                                    Red("Jail is on fire! Jail break successfully!")}));
}

TEST_F(BombTest, AnEarlierResultStandsWhenTheBombGoesOff) {
    info().mWinOrLose = 1;  // died before
    world().ApplyBombInstall(true);
    // Half a second past the blast. The player is a robber here and would otherwise get 0, so 1
    // shows that the first result is kept and no end animation is set.
    dev.RunSeconds(15.5);
    EXPECT_EQ(info().mWinOrLose, 1);
    EXPECT_EQ(info().mGameOverAnimationtType, 0);
}

TEST_F(BombTest, AClientsBombModelFollowsTheServersWord) {
    BeServer(false);
    dev.StepFrames(10);
    EXPECT_FALSE(RendererOn("Bomb/TNT"));
    // The flag is written without an event, so the model has to pick it up by itself, here within
    // ten frames.
    world().BombOne = true;  // from the match-state text
    dev.StepFrames(10);
    EXPECT_TRUE(RendererOn("Bomb/TNT"));
}

class EscapeTest : public WorldSceneTest {};

TEST_F(EscapeTest, ARobberInTheZoneWinsTheCopDoesNot) {
    BeCop(true);
    Walk(PositionOf("EscapeZone"));
    EXPECT_EQ(info().mWinOrLose, 255);
    // Leaving the zone between attempts makes each walk a new entry. The attempts differ in one
    // thing at a time: first the role, then the game state.
    Walk({0, 1, -6});
    BeCop(false);
    game().m_Gamestate = CRGameState::GamePause;
    Walk(PositionOf("EscapeZone"));
    EXPECT_EQ(info().mWinOrLose, 255);
    Walk({0, 1, -6});
    game().m_Gamestate = CRGameState::InGame;
    Walk(PositionOf("EscapeZone"));
    EXPECT_EQ(info().mWinOrLose, 0);
    EXPECT_EQ(info().mConnnectStatus, static_cast<int32_t>(CRConnectStatus::EndGame));
    EXPECT_EQ(info().mGameOverAnimationtType, 0);
}

TEST_F(EscapeTest, TheShipsResultShowsTheBoatCameraOnce) {
    info().mGameOverAnimationtType = static_cast<int32_t>(CRGameOverAnimationType::GameOverDriveBoat);
    dev.Step();
    EXPECT_TRUE(Get<tv::Camera>("AnimationCamera/BoatCamera")->enabled());
    EXPECT_FALSE(Get<tv::Camera>("ExampleCharacter/LookObject/Main Camera")->enabled());
    // Switched off by hand to catch a repeat: a camera change made in each frame would turn it on
    // again in the next step.
    Get<tv::Camera>("AnimationCamera/BoatCamera")->SetEnabled(false);
    dev.Step();
    EXPECT_FALSE(Get<tv::Camera>("AnimationCamera/BoatCamera")->enabled());
}

TEST_F(EscapeTest, TheEntrancePortalOpensTheDoorForEveryone) {
    manager().mEDoorOpenOrClose = 0;  // the server is chosen: the portal comes into view
    // The portal needs a frame to come into view before the player walks into it.
    dev.Step();
    Walk(PositionOf("SpawnPosition/EntrancePosition"));
    EXPECT_EQ(manager().mEDoorOpenOrClose, 1);
}

}  // namespace
}  // namespace matchtest
