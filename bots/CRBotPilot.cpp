#include "bots/CRBotPilot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "bots/NavGround.h"
#include "match/CRCop.h"
#include "match/CRCopPortal.h"
#include "match/CRDoor.h"
#include "match/CRLadder.h"
#include "match/CRPortal.h"
#include "match/CRProp.h"
#include "match/CRWeaponManager.h"
#include "match/CRWeaponPickUp.h"
#include "match/CRWeaponScript.h"
#include "match/CRWorldState.h"
#include "match/CRColliderProcess.h"
#include "match/CREscape.h"
#include "match/CRGame.h"
#include "match/CRJoyStickController.h"
#include "match/CRPlayer.h"
#include "match/CRPropBox.h"
#include "match/CRRobber.h"
#include "match/CRSession.h"
#include "match/CRValve.h"
#include "match/UICRSceneBtnEvent.h"
#include "frontend/UIButtonEventKit.h"
#include "match_net/CRLobbyButtonEvent.h"
#include "match_net/CRMultiplayerManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Widgets.h"

TV_DEFINE_COMPONENT(CRBotPilot)
void CRBotPilot::Describe(tv::TypeBuilder<CRBotPilot>& t) {
    t.Field("skill", &CRBotPilot::skill)
        .Field("seed", &CRBotPilot::seed)
        .Field("swings", &CRBotPilot::swings)
        .Field("uses", &CRBotPilot::uses)
        .Field("propsPicked", &CRBotPilot::propsPicked)
        .Field("goal", &CRBotPilot::goal);
}

namespace {
constexpr int kStickFinger = 41;
constexpr int kLookFinger = 42;
constexpr float kPi = 3.14159265f;
constexpr float kCopSight = 20;     // metres a cop scans for robbers
constexpr float kRobberSight = 14;  // metres a robber keeps an eye out for cops
constexpr float kFleeDistance = 9;
constexpr float kViewHalfWidth = 50;  // degrees either side of the view's centre, as the screen shows
constexpr float kHeard = 3;           // footsteps this near are noticed from behind
constexpr int kMemoryFrames = 45;     // how long a rival out of view is still where it was seen
constexpr float kStrikeReach = 3.0f;  // the sword reaches 3.5 from the eye
constexpr int kSwingFrames = 24;
constexpr int kBowFrames = 50;     // an arrow, then the next one nocked
constexpr float kBowRange = 14;    // beyond this a moving body is too small to aim at
constexpr int kRepathFrames = 45;
// How near the centre of a valve, socket or ladder spot a ray must meet it to be on it, not on the
// wall beside or in front of it.
constexpr float kOnTarget = 0.5f;
constexpr float kOnBroad = 0.8f;  // a ladder spot or the bomb's spot: broad boxes
// By prop kind: the item's name in the hands and the key of its slot.
constexpr const char* kItemNames[] = {"hand", "club", "sword", "bow", "ladder", "valve", "bomb"};
constexpr const char* kSlotKeys[] = {"0", "1", "2", "3", "4", "5", "6"};

float Flat(tv::Vector3 a, tv::Vector3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}
float YawOf(tv::Vector3 d) {
    return std::atan2(d.x, d.z) * 180.0f / kPi;
}
float Wrap(float degrees) {
    while (degrees > 180) degrees -= 360;
    while (degrees < -180) degrees += 360;
    return degrees;
}
bool InGame(const CRPlayerInfoRecord& r) {
    return r.mConnnectStatus == static_cast<int32_t>(CRConnectStatus::InGame);
}
// Whether the line from the eye reaches the avatar before any other collider.
bool InSight(tv::Vector3 eye, tv::Transform* avatar) {
    const tv::Vector3 to = avatar->position() + tv::Vector3{0, 0.6f, 0};
    const tv::Vector3 d = to - eye;
    const float dist = d.Magnitude();
    if (dist < 0.5f) return true;
    tv::RaycastHit hit;
    if (!tv::Physics::Raycast(eye, d / dist, dist - 0.3f, hit)) return true;
    for (tv::Transform* t = hit.transform; t; t = t->parent())
        if (t == avatar) return true;
    return false;
}
}  // namespace

CRBotPilot::Skill CRBotPilot::Of(CRBotSkill s) {
    switch (s) {
        case CRBotSkill::Easy: return {36, 25, 4};
        case CRBotSkill::Hard: return {6, 3, 14};
        case CRBotSkill::Normal: break;
    }
    return {16, 10, 8};
}

void CRBotPilot::Start() {
    random_.Seed(seed);
}

void CRBotPilot::OnDisable() {
    ReleaseStick();
    ReleaseKeys();
    if (lookDown_) tv::Input::Current().InjectTouch(kLookFinger, tv::TouchPhase::Ended, lookAt_);
    lookDown_ = false;
}

// A new round loads the scene again: the plan starts over, the counters go on.
void CRBotPilot::NewRound() {
    stickDown_ = false;
    lookDown_ = false;
    perceived_ = {};
    sightingSince_ = -1;
    glimpsedAt_ = -1000;
    wanderUntil_ = 0;
    boxesWanted_ = -1;
    boxesDone_ = 0;
    box_ = nullptr;
    boxesTried_.clear();
    startDelayUntil_ = -1;
    nextPlan_ = 0;
    planKind_ = 0;
    setAside_.clear();
    scans_.clear();
    meshScene_.clear();
    lookedAt_ = -1000;
    awayStage_ = 0;
    yardLeft_ = false;
    quietSince_ = -1;
    noticed_.clear();
    known_.clear();
    trail_.clear();
    overUntil_ = 0;
    transmitChecks_ = 0;
}


void CRBotPilot::EnsureMesh() {
    const std::string& scene = tv::CurrentSceneName();
    // What the bot sees of the doors: each open one changes the walkable ground.
    int shape = 0;
    for (CRDoor* d : Seen<CRDoor>())
        shape = shape * 3 + (d->m_Doorstate == CRDoorState::DoorOpen ? 1 : 2);
    if (scene == meshScene_ && shape == worldShape_) return;
    // A door's state can come ahead of its swing (the swing is drawn every tenth frame): the mesh
    // waits until the doors have kept still a moment. A door swinging back and forth would rebuild
    // it every frame: at most every two seconds.
    if (shape != pendingShape_) {
        pendingShape_ = shape;
        pendingSince_ = frame_;
    }
    if (scene == meshScene_ && (frame_ - pendingSince_ < 15 || frame_ - meshBuiltAt_ < 120)) return;
    meshBuiltAt_ = frame_;
    meshScene_ = scene;
    worldShape_ = shape;
    path_.clear();
    pathFrame_ = -1000;
    auto built = tv::nav::NavMeshCache::GetOrBuild(scene, tvbots::NavGround());
    mesh_ = built ? *built : nullptr;
    if (!built) tv::LogWarning("bot: no navigation mesh, walking straight: " + built.error());
}

void CRBotPilot::Update() {
    ++frame_;
    ReleaseKeys();
    if (int loads = tv::Device::Current().scenes().loadCount(); loads != sceneLoads_) {
        sceneLoads_ = loads;
        NewRound();
    }
    EnsureMesh();
    CRMultiplayerManager* mgr = CRMultiplayerManager::mInstance.get();
    CRPlayer* player = CRPlayer::mInstance.get();
    CRGame* game = CRGame::mInstance.get();
    CRPlayerInfo* info = mgr ? mgr->myPlayerInfo.get() : nullptr;
    if (!mgr || !player || !game || !info) {
        ReleaseStick();
        return;
    }
    PressStart();
    if (InGame(*info) && game->m_Gamestate == CRGameState::InGame && player->m_Lifestate != CRLifeState::Live &&
        info->mTeam == static_cast<int32_t>(CRTeamType::Robber)) {
        goal = "caught";
        ReleaseStick();
        PressRespawn();
        return;
    }
    respawnAt_ = -1;
    if (!InGame(*info) || game->m_Gamestate != CRGameState::InGame || player->m_Lifestate != CRLifeState::Live) {
        goal = "idle";
        ReleaseStick();
        return;
    }
    CountProps();
    const tv::Vector3 me = player->transform()->position();
    // Until someone steps through the entrance portal the round has not begun: everyone heads there.
    if (crsession::EntranceDoorState() == 0) {
        if (tv::GameObject* entrance = tv::Find("Portal/Entrance")) {
            goal = "entrance";
            WalkTo(me, entrance->transform()->position(), 0.1f);
            return;
        }
    }
    if (crsession::EntranceDoorState() != 1) {
        ReleaseStick();
        return;
    }
    // A person takes a moment to find their bearings where the round puts them.
    if (startDelayUntil_ < 0) startDelayUntil_ = frame_ + random_.RangeInclusive(20, 40 + Of(skill).reactionFrames * 4);
    if (frame_ < startDelayUntil_) {
        goal = "look around";
        ReleaseStick();
        return;
    }
    if (info->mTeam == static_cast<int32_t>(CRTeamType::Cop))
        PlayCop(me);
    else if (info->mTeam == static_cast<int32_t>(CRTeamType::Robber))
        PlayRobber(me);
    else
        ReleaseStick();
}

// The start button of the lobby: what a person taps once the room is theirs to start. The tap goes
// through the device's own touch input onto the button it shows, so a hidden or covered button
// starts nothing.
void CRBotPilot::PressStart() {
    CRPlayerInfo* info = CRMultiplayerManager::mInstance->myPlayerInfo.get();
    const auto status = static_cast<CRConnectStatus>(info->mConnnectStatus);
    if (status != CRConnectStatus::Ready && status != CRConnectStatus::ConnectedToServer) {
        lobbySince_ = frame_;
        return;
    }
    if (frame_ < nextTap_) return;
    bool shown = false;
    for (CRLobbyButtonEvent* b : Seen<CRLobbyButtonEvent>()) {
        const auto name = b->mButtonName;
        if (name != CRLobbyButtonEvent::ButtonName::StartButton && name != CRLobbyButtonEvent::ButtonName::WWStartButton)
            continue;
        shown = true;
        if (TapButton(b->gameObject())) break;
    }
    // A bare test scene has no lobby at all: there the bot starts as the scripted tests do.
    if (!shown && frame_ - lobbySince_ > 60 && Seen<CRLobbyButtonEvent>().empty())
        info->mConnnectStatus = static_cast<int32_t>(CRConnectStatus::WaitForOtherPlayers);
}

bool CRBotPilot::TapButton(tv::GameObject* button) {
    if (!button || !button->activeInHierarchy() || frame_ < nextTap_) return false;
    auto* w = button->GetComponent<tv::UIWidget>();
    if (!w || !w->isVisible()) return false;
    auto& ui = tv::UIEventSystem::Current();
    // Only a button that is on top where the finger lands takes the tap.
    if (ui.EventTarget(ui.HitTest(w->ScreenCenter())) != button) return false;
    nextTap_ = frame_ + 30;
    return ui.Tap(button);
}

// A caught robber's panel offers Respawn: the bot reads it, takes a breath and taps it.
void CRBotPilot::PressRespawn() {
    if (respawnAt_ < 0) respawnAt_ = frame_ + 90 + Of(skill).reactionFrames * 2;
    if (frame_ < respawnAt_) return;
    for (UIButtonEventKit* b : Seen<UIButtonEventKit>())
        if (b->gameObject()->name() == "Image Button(Respawn)" && TapButton(b->gameObject())) return;
}

CRBotPilot::Sighting CRBotPilot::Nearest(bool cops, tv::Vector3 eye, float range, const std::vector<tv::Vector3>& guard) {
    // A glance every tenth of a second, as the reaction time is counted in frames anyway.
    if (frame_ - lookedAt_ < 6) return lastLook_;
    lookedAt_ = frame_;
    Sighting best;
    float bestScore = std::numeric_limits<float>::max();
    auto consider = [&](tv::Component* c, bool alive) {
        if (!alive || !c->gameObject()->activeInHierarchy()) return;
        tv::Transform* t = c->transform();
        const float d = Flat(eye, t->position());
        // Nearest to the watcher, or where there are places to guard, nearest to one of them.
        float score = d;
        if (!guard.empty()) {
            score = std::numeric_limits<float>::max();
            for (const tv::Vector3& g : guard) score = std::min(score, Flat(g, t->position()));
        }
        if (d >= range || score >= bestScore) return;
        // Only what the screen shows: ahead, within the view's width, or near enough to be heard.
        if (d > kHeard && std::fabs(Wrap(YawOf(t->position() - eye) - Yaw())) > kViewHalfWidth) return;
        if (!InSight(eye, t)) return;
        bestScore = score;
        best = {true, t->position()};
    };
    if (cops) {
        for (CRCop* c : Seen<CRCop>()) consider(c, c->m_Lifestate == CRLifeState::Live);
    } else {
        for (CRRobber* r : Seen<CRRobber>())
            consider(r, r->m_Lifestate == CRLifeState::Live);
    }
    lastLook_ = best;
    return best;
}

// A new sighting, or losing one, takes the bot its reaction time to act on. A rival glimpsed is
// kept in mind a moment after it leaves the view, as a person's eye follows what it just saw.
void CRBotPilot::Perceive(const Sighting& now, int reactionFrames) {
    if (now.seen) glimpse_ = now, glimpsedAt_ = frame_;
    const Sighting held = now.seen || frame_ - glimpsedAt_ > kMemoryFrames ? now : glimpse_;
    if (held.seen != perceived_.seen) {
        if (sightingSince_ < 0) sightingSince_ = frame_;
        if (frame_ - sightingSince_ >= reactionFrames) {
            perceived_ = held;
            sightingSince_ = -1;
        }
    } else {
        sightingSince_ = -1;
        if (held.seen) perceived_.position = held.position;
    }
}

void CRBotPilot::PlayRobber(tv::Vector3 me) {
    const Skill s = Of(skill);
    if (frame_ % 30 == 0 && (trail_.empty() || Flat(trail_.back(), me) > 3)) trail_.push_back(me);
    const tv::Vector3 eye = me + tv::Vector3{0, 0.7f, 0};
    const Sighting cop = Nearest(true, eye, kRobberSight);
    Perceive(cop, s.reactionFrames);

    tv::Vector3 exit = me;
    auto zones = Seen<CREscape>();
    if (!zones.empty()) exit = zones.front()->transform()->position();

    // Still getting over the wall from a ladder: on, whatever else is in sight.
    if (frame_ < overUntil_) {
        goal = "climb";
        TurnTowards(overYaw_);
        StickTo(0, 1);
        return;
    }
    if (perceived_.seen && Flat(me, perceived_.position) < kFleeDistance) {
        goal = "flee";
        // Of eight ways out, the one that puts the most room between bot and cop, leaning to the exit.
        const tv::Vector3 away = me - perceived_.position;
        float bestScore = -1e9f;
        tv::Vector3 best = me + away.Normalized() * 6;
        for (int i = 0; i < 8; ++i) {
            const float a = static_cast<float>(i) * kPi / 4;
            tv::Vector3 p = me + tv::Vector3{std::sin(a), 0, std::cos(a)} * 6;
            if (mesh_ && !mesh_->NearestPoint(p, p)) continue;
            const float score = Flat(p, perceived_.position) - 0.5f * Flat(p, exit);
            if (score > bestScore) bestScore = score, best = p;
        }
        WalkTo(me, best, 0.3f);
        return;
    }
    if (WorkTheWayOut(me)) return;
    if (RaidBoxes(me)) return;
    if (!zones.empty() && Knows(me, zones.front()->transform()) && Reachable(me, exit)) {
        goal = "escape";
        WalkTo(me, exit, 0.1f);
        return;
    }
    // Nothing to work within reach: look for props lying about, else roam.
    goal = "roam";
    if (frame_ >= wanderUntil_ || Flat(me, wander_) < 0.8f) {
        float best = 25;
        bool found = false;
        for (CRProp* p : Seen<CRProp>()) {
            if (p->m_Propstate != CRPropState::PropInGround || !p->gameObject()->activeInHierarchy()) continue;
            const float d = Flat(me, p->transform()->position());
            if (d < best && Reachable(me, p->transform()->position(), 0.8f)) best = d, wander_ = p->transform()->position(), found = true;
        }
        if (!found) wander_ = Unexplored(me);
        wanderUntil_ = frame_ + random_.RangeInclusive(180, 420);
    }
    WalkTo(me, wander_, 0.3f);
}

std::string CRBotPilot::Held() const {
    CRWeaponPickUp* hands = CRPlayer::mInstance ? CRPlayer::mInstance->gameObject()->GetComponent<CRWeaponPickUp>() : nullptr;
    CRWeaponManager* m = hands ? hands->weapManager.get() : nullptr;
    CRWeaponScript* w = m ? m->SelectedWeapon.get() : nullptr;
    return w ? w->weaponName : std::string();
}

bool CRBotPilot::Reachable(tv::Vector3 me, tv::Vector3 at, float slack, float inViewWithin) {
    if (!mesh_) return Flat(me, at) < 30;
    const std::vector<tv::Vector3>* found = PathOf(me, at);
    if (!found || found->empty()) return false;
    const std::vector<tv::Vector3>& corners = *found;
    const tv::Vector3 end = corners.back();
    if (Flat(end, at) > slack || std::fabs(end.y - at.y) >= 2.5f) return false;
    if (inViewWithin <= 0) return true;
    // Something to work by hand must be in view from where the path ends, not behind a wall.
    const tv::Vector3 eye = end + tv::Vector3{0, 1.5f, 0};
    const tv::Vector3 d = at - eye;
    const float dist = d.Magnitude();
    tv::RaycastHit hit;
    return dist < 0.3f || !tv::Physics::Raycast(eye, d / dist, dist, hit) || (hit.point - at).Magnitude() < inViewWithin;
}

const std::vector<tv::Vector3>* CRBotPilot::PathOf(tv::Vector3 from, tv::Vector3 to) {
    if (askedFrame_ != frame_ || askedMesh_ != mesh_.get()) {
        askedFrame_ = frame_;
        askedMesh_ = mesh_.get();
        asked_.clear();
    }
    // Bit for bit, as a zero of the other sign is a question of its own.
    const auto same = [](tv::Vector3 a, tv::Vector3 b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (const AskedPath& a : asked_)
        if (same(a.from, from) && same(a.to, to)) return a.found ? &a.corners : nullptr;
    AskedPath& a = asked_.emplace_back();
    a.from = from;
    a.to = to;
    a.found = mesh_->FindPath(from, to, a.corners);
    return a.found ? &a.corners : nullptr;
}

bool CRBotPilot::Carries(CRPropType kind) const {
    CRPlayer* p = CRPlayer::mInstance.get();
    return p && p->m_STProps[static_cast<size_t>(kind)].PropNum > 0;
}

bool CRBotPilot::DoorOpen(int id) {
    for (CRDoor* d : Seen<CRDoor>())
        if (static_cast<int>(d->m_DoorID) == id) return d->m_Doorstate == CRDoorState::DoorOpen;
    return false;
}

void CRBotPilot::UseAt(tv::Vector3 me, tv::Vector3 at, CRPropType item, bool broad) {
    const float yaw = YawOf(at - me);
    const float eyeHeight = me.y + 0.7f;
    wantPitch_ = std::atan2(at.y - eyeHeight, std::max(0.3f, Flat(me, at))) * 180.0f / kPi;
    if (Flat(me, at) > 2.2f) {
        WalkTo(me, at, 1.8f);
        return;
    }
    ReleaseStick();
    TurnTowards(yaw);
    // What the use is for goes in hand first, with its slot's key, as a person would tap its icon.
    if (item != CRPropType::PropHand && Held() != kItemNames[static_cast<size_t>(item)]) {
        if (frame_ >= nextSwitch_) {
            Press(kSlotKeys[static_cast<size_t>(item)]);
            nextSwitch_ = frame_ + 40;
        }
        return;
    }
    // Use only with the crosshair on the thing, as a person would: a use that meets nothing
    // drops what the hands hold.
    const float near = broad ? kOnBroad : kOnTarget;
    if (std::fabs(Wrap(yaw - Yaw())) < 10 && CrosshairOn(at, near) && frame_ >= nextSwing_) {
        Press("f");
        ++uses;
        nextSwing_ = frame_ + 2 * kSwingFrames;
    }
}

bool CRBotPilot::CrosshairOn(tv::Vector3 at, float near) const {
    tv::GameObject* cam = tv::FindWithTag("MainCamera");
    if (!cam) return false;
    tv::RaycastHit hit;
    if (!tv::Physics::Raycast(cam->transform()->position(), cam->transform()->forward(), 3, hit)) return false;
    return (hit.point - at).Magnitude() < near;
}

bool CRBotPilot::WorkTheWayOut(tv::Vector3 me) {
    // Plans are remade twice a second; in between the bot keeps at the one it has.
    if (frame_ >= nextPlan_) {
        nextPlan_ = frame_ + 30;
        const int previousKind = planKind_;
        const tv::Vector3 previousAt = planAt_;
        planKind_ = 0;
        float best = 1e9f;
        std::erase_if(setAside_, [&](const auto& e) { return e.second < frame_; });
        auto offer = [&](int kind, tv::Vector3 at, float weight, float slack) {
            for (const auto& e : setAside_)
                if (Flat(e.first, at) < 0.5f) return;
            const float d = Flat(me, at) * weight;
            // Valves, sockets and ladder spots are worked by hand, so they must be in view.
            const float inView = kind == 5 || kind == 9 ? kOnBroad : kind == 3 || kind == 4 ? kOnTarget : 0.0f;
            if (d >= best || !Reachable(me, at, slack, inView)) return;
            best = d;
            planKind_ = kind;
            planAt_ = at;
        };
        for (CREscape* z : Seen<CREscape>())
            if (Knows(me, z->transform())) offer(7, z->transform()->position(), 0.1f, 1.5f);
        // The ship's posts: the one the bot stands on, else one no other robber's record holds.
        CRPlayer* self = CRPlayer::mInstance.get();
        const bool onCaptain = self && self->m_CaptainReady, onPilot = self && self->m_PilotReady;
        for (CRColliderProcess* post : Seen<CRColliderProcess>()) {
            const std::string& n = post->gameObject()->name();
            const bool captain = n == "CaptainBoxCollider";
            if (!captain && n != "PilotBoxCollider") continue;
            const bool mine = captain ? onCaptain : onPilot;
            if (!mine && (onCaptain || onPilot || (captain ? crsession::RemoteCaptainReady() : crsession::RemotePilotReady())))
                continue;
            if (mine || Knows(me, post->transform())) offer(1, post->transform()->position(), mine ? 0.0f : 0.2f, 1.0f);
        }
        for (CRPortal* portal : Seen<CRPortal>())
            if (portal->gameObject()->activeInHierarchy() && Knows(me, portal->transform()))
                offer(2, portal->transform()->position(), 0.5f, 1.0f);
        for (CRValve* v : Seen<CRValve>())
            if (v->isVisible && v->m_Doorvalvestate == CRDoorValveState::DoorValveUp)
                offer(3, v->transform()->position(), 1.0f, 2.0f);
        // Wheels for sockets whose door is still shut, ladders for spots still bare: carried ones
        // go in, and where none is carried one lying about is fetched.
        bool socketWanted = false, ladderWanted = false;
        for (CRValve* v : Seen<CRValve>()) {
            if (v->isVisible || !v->m_ParentStatic || DoorOpen(static_cast<int>(v->m_DoorID))) continue;
            socketWanted = true;
            if (Carries(CRPropType::PropValve)) offer(4, v->m_ParentStatic->position(), 1.0f, 2.0f);
        }
        bool ladderUp = false;
        for (CRLadder* l : Seen<CRLadder>()) {
            CRProp* prop = l->m_Prop.get();
            ladderUp = ladderUp || l->isVisible;
            if (!l->isVisible && prop && prop->m_Propstate == CRPropState::PropNotInUse) {
                ladderWanted = true;
                if (Carries(CRPropType::PropLadder)) offer(5, l->transform()->position(), 1.0f, 2.0f);
            }
            // A ladder that is up: over the wall to what lies beyond.
            if (l->isVisible && l->ladderBottom) offer(6, l->ladderBottom->transform()->position(), 1.5f, 1.2f);
        }
        // A bomb at the guard house's spot wins the round unless the cop takes it out in time.
        tv::GameObject* spot = tv::Find("CommandCenter/BombSpot");
        const bool bombWanted = spot && !CRWorldState::IsBombInstalled();
        if (bombWanted && Carries(CRPropType::PropBomb) && Knows(me, spot->transform()))
            offer(9, spot->transform()->position(), 0.8f, 2.0f);
        socketWanted = socketWanted && !Carries(CRPropType::PropValve);
        ladderWanted = ladderWanted && !ladderUp && !Carries(CRPropType::PropLadder);
        const bool fetchBomb = bombWanted && !Carries(CRPropType::PropBomb);
        if (socketWanted || ladderWanted || fetchBomb)
            for (CRProp* p : Seen<CRProp>()) {
                if (p->m_Propstate != CRPropState::PropInGround || !Noticed(me, *p)) continue;
                if ((p->m_Proptype == CRPropType::PropValve && socketWanted) ||
                    (p->m_Proptype == CRPropType::PropLadder && ladderWanted) ||
                    (p->m_Proptype == CRPropType::PropBomb && fetchBomb && Flat(me, p->transform()->position()) < 20))
                    offer(8, p->transform()->position(), 1.2f, 0.8f);
            }
        if (planKind_ != previousKind || Flat(planAt_, previousAt) > 0.5f) {
            planBest_ = 1e9f;
            planProgressAt_ = frame_;
        }
    }
    if (planKind_ != 0) {
        const float d = Flat(me, planAt_);
        if (d < planBest_ - 0.5f) {
            planBest_ = d;
            planProgressAt_ = frame_;
        } else if (frame_ - planProgressAt_ > 300 && !(planKind_ == 1 && postSince_ >= 0)) {
            setAside_.emplace_back(planAt_, frame_ + 1800);
            planKind_ = 0;
            nextPlan_ = frame_;
            return false;
        }
    }
    switch (planKind_) {
        case 1:
            goal = "ship post";
            // Alone on a post for half a minute: the other way out, through the hall, instead.
            if (CRPlayer* self = CRPlayer::mInstance.get(); self && (self->m_CaptainReady || self->m_PilotReady)) {
                if (postSince_ < 0) postSince_ = frame_;
                if (frame_ - postSince_ > 1800) {
                    for (CRColliderProcess* post : Seen<CRColliderProcess>())
                        setAside_.emplace_back(post->transform()->position(), frame_ + 3600);
                    planKind_ = 0;
                    nextPlan_ = frame_;
                    postSince_ = -1;
                    return false;
                }
            } else {
                postSince_ = -1;
            }
            WalkTo(me, planAt_, 0.05f);
            return true;
        case 7: goal = "escape"; WalkTo(me, planAt_, 0.05f); return true;
        case 2: goal = "portal"; WalkTo(me, planAt_, 0.05f); return true;
        case 3: goal = "valve"; UseAt(me, planAt_); return true;
        case 4: goal = "socket"; UseAt(me, planAt_, CRPropType::PropValve); return true;
        case 5: goal = "ladder spot"; UseAt(me, planAt_, CRPropType::PropLadder, true); return true;
        case 8: goal = "fetch"; WalkTo(me, planAt_, 0.1f); return true;
        case 9: goal = "bomb"; UseAt(me, planAt_, CRPropType::PropBomb, true); return true;
        case 6:
            goal = "climb";
            // Up the rungs: walk into the ladder and keep pushing forward.
            if (Flat(me, planAt_) > 0.6f) {
                WalkTo(me, planAt_, 0.0f);
                return true;
            }
            for (CRLadder* l : Seen<CRLadder>())
                if (l->ladderBottom && l->ladderTop && Flat(l->ladderBottom->transform()->position(), planAt_) < 0.1f) {
                    const tv::Vector3 over = l->ladderTop->transform()->position() - planAt_;
                    overYaw_ = YawOf(over);
                }
            // High on the rungs: over the top and down the far side, not along the wall's crest.
            if (me.y > planAt_.y + 1.5f) overUntil_ = frame_ + 150;
            TurnTowards(overYaw_);
            StickTo(0, 1);
            return true;
        default: return false;
    }
}

bool CRBotPilot::Noticed(tv::Vector3 me, CRProp& prop) {
    for (const auto& r : noticed_)
        if (r.get() == &prop) return true;
    // A prop lying about is known once it has been in plain view, not through walls.
    const tv::Vector3 eye = me + tv::Vector3{0, 0.7f, 0};
    const tv::Vector3 to = prop.transform()->position() + tv::Vector3{0, 0.2f, 0};
    const tv::Vector3 d = to - eye;
    const float dist = d.Magnitude();
    if (dist > 30) return false;
    tv::RaycastHit hit;
    if (dist > 0.5f && tv::Physics::Raycast(eye, d / dist, dist, hit) && (hit.point - to).Magnitude() > 0.6f) return false;
    std::erase_if(noticed_, [](const tv::Ref<CRProp>& r) { return !r; });
    noticed_.emplace_back(&prop);
    return true;
}

bool CRBotPilot::Knows(tv::Vector3 me, tv::Transform* place) {
    const tv::Vector3 at = place->position();
    for (const tv::Vector3& k : known_)
        if (Flat(k, at) < 0.5f && std::fabs(k.y - at.y) < 1) return true;
    const tv::Vector3 eye = me + tv::Vector3{0, 0.7f, 0};
    const tv::Vector3 d = at - eye;
    const float dist = d.Magnitude();
    if (dist > 45) return false;
    if (dist > 0.5f) {
        // Through triggers, not through walls: the first solid thing on the way must be the place.
        for (const tv::RaycastHit& hit : tv::Physics::RaycastAll(eye, d / dist, dist)) {
            bool own = false;
            for (tv::Transform* t = hit.transform; t && !own; t = t->parent()) own = t == place;
            if (own) break;
            if (hit.collider && hit.collider->isTrigger()) continue;
            return false;
        }
    }
    known_.push_back(at);
    return true;
}

// Somewhere the bot has not been: of a few spots on the mesh it can walk to, the one farthest from
// its trail. In the maze this works through the passages instead of back and forth in one.
tv::Vector3 CRBotPilot::Unexplored(tv::Vector3 me) {
    if (trail_.size() > 400) trail_.erase(trail_.begin(), trail_.begin() + 100);
    tv::Vector3 best = me;
    float bestScore = -1;
    for (int i = 0; i < 6; ++i) {
        const float a = random_.Range(0.0f, 2 * kPi);
        tv::Vector3 p = me + tv::Vector3{std::sin(a), 0, std::cos(a)} * random_.Range(5.0f, 18.0f);
        if (mesh_ && !mesh_->NearestPoint(p, p)) continue;
        if (!Reachable(me, p, 1.5f)) continue;
        float novelty = 1e9f;
        for (const tv::Vector3& t : trail_) novelty = std::min(novelty, Flat(t, p));
        novelty += random_.Range(0.0f, 2.0f);
        if (novelty > bestScore) bestScore = novelty, best = p;
    }
    return best;
}

void CRBotPilot::CountProps() {
    CRPlayer* player = CRPlayer::mInstance.get();
    int held = 0;
    for (const CRSTProp& p : player->m_STProps) held += p.PropNum;
    if (held > lastProps_) propsPicked += held - lastProps_;
    lastProps_ = held;
}

namespace {
// A box a person could see and strike: its object shown and, for a chest, its closed look showing.
bool Strikable(const CRPropBox& b) {
    if (b.PropBoxLifeState != CRLifeState::Live || !b.gameObject()->activeInHierarchy()) return false;
    if (!b.IsChestBox()) return true;
    tv::Transform* look = b.transform()->Find("BeginLooking");
    auto* r = look ? look->gameObject()->GetComponent<tv::MeshRenderer>() : nullptr;
    return r && r->enabled();
}
}  // namespace

bool CRBotPilot::RaidBoxes(tv::Vector3 me) {
    if (boxesWanted_ < 0) boxesWanted_ = random_.RangeInclusive(0, 3);
    if (boxesDone_ >= boxesWanted_) return false;
    CRPropBox* box = box_.get();
    if (!box || !Strikable(*box)) {
        if (box) ++boxesDone_;
        box_ = nullptr;
        boxSince_ = -1;
        float best = 30;
        for (CRPropBox* b : Seen<CRPropBox>()) {
            if (!Strikable(*b) || std::find(boxesTried_.begin(), boxesTried_.end(), b) != boxesTried_.end()) continue;
            const float d = Flat(me, b->transform()->position());
            if (d < best && Reachable(me, b->transform()->position(), 1.4f)) best = d, box_ = b;
        }
        box = box_.get();
        if (!box) {
            boxesWanted_ = boxesDone_;
            return false;
        }
        boxesTried_.push_back(box);
        boxSince_ = frame_;
    }
    goal = "box";
    const tv::Vector3 at = box->transform()->position();
    if (Flat(me, at) > 1.5f && frame_ - boxSince_ < 900) {
        WalkTo(me, at, 1.2f);
        return true;
    }
    ReleaseStick();
    TurnTowards(YawOf(at - me));
    if (std::fabs(Wrap(YawOf(at - me) - Yaw())) < 20 && frame_ >= nextSwing_) {
        Press("left ctrl");
        ++swings;
        nextSwing_ = frame_ + kSwingFrames;
    }
    // A box that will not open for this bot is left for another.
    if (frame_ - boxSince_ > 1140) {
        ++boxesDone_;
        box_ = nullptr;
        boxSince_ = -1;
    }
    return true;
}

void CRBotPilot::PlayCop(tv::Vector3 me) {
    const Skill s = Of(skill);
    const tv::Vector3 eye = me + tv::Vector3{0, 0.7f, 0};
    // Every way out goes up a ladder: once one is up, the robbers nearest it are the ones to stop
    // and its foot is where the watch is kept.
    std::vector<tv::Vector3> ladderFeet;
    for (CRLadder* l : Seen<CRLadder>())
        if (l->isVisible && l->ladderBottom) ladderFeet.push_back(l->ladderBottom->transform()->position());
    const Sighting robber = Nearest(false, eye, kCopSight, ladderFeet);
    Perceive(robber, s.reactionFrames);

    // A planted bomb comes first, where the cop can get to it: 15 seconds to take it out.
    if (CRWorldState::IsBombInstalled() && !(perceived_.seen && Flat(me, perceived_.position) < kStrikeReach)) {
        tv::GameObject* bomb = tv::Find("CommandCenter/BombSpot");
        if (bomb && Reachable(me, bomb->transform()->position(), 2.0f)) {
            goal = "bomb";
            UseAt(me, bomb->transform()->position(), CRPropType::PropHand, true);
            return;
        }
    }
    // A bomb lying about is one the robbers cannot plant: the cop takes it up when it sees one.
    if (!(perceived_.seen && Flat(me, perceived_.position) < 6)) {
        CRProp* bomb = nullptr;
        float best = 40;
        for (CRProp* p : Seen<CRProp>()) {
            if (p->m_Proptype != CRPropType::PropBomb || p->m_Propstate != CRPropState::PropInGround) continue;
            const float d = Flat(me, p->transform()->position());
            if (d < best && Noticed(me, *p) && Reachable(me, p->transform()->position(), 0.8f)) best = d, bomb = p;
        }
        if (bomb) {
            goal = "take bomb";
            WalkTo(me, bomb->transform()->position(), 0.05f);
            return;
        }
    }
    // Only then away from the yard: no ring leads back to it.
    if (GoWatchTheWayOut(me, !ladderFeet.empty())) return;
    if (perceived_.seen) {
        goal = "chase";
        const float d = Flat(me, perceived_.position);
        // The sword within a few steps, the bow beyond; each goes in hand with its slot's key. Four
        // arrows that miss one robber (something low in the way, a bad angle) and the cop closes in
        // with the sword for a while instead.
        if (Flat(perceived_.position, shotAt_) > 3) arrows_ = 0;
        if (arrows_ >= 4) arrows_ = 0, closeInUntil_ = frame_ + 300;
        const bool shoot = Carries(CRPropType::PropBow) && d > 6.0f && d < kBowRange && frame_ >= closeInUntil_;
        const CRPropType want = shoot || (d > 5.0f && Held() == "bow" && frame_ >= closeInUntil_) ? CRPropType::PropBow
                                                                                                : CRPropType::PropSword;
        if (Held() != kItemNames[static_cast<size_t>(want)] && Carries(want) && frame_ >= nextSwitch_) {
            Press(kSlotKeys[static_cast<size_t>(want)]);
            nextSwitch_ = frame_ + 40;
        }
        const bool bow = Held() == "bow";
        if (d < kStrikeReach || (bow && d < kBowRange)) {
            // At the chest, with the skill's spread; the stroke or arrow goes where the view points.
            if (frame_ >= aimUntil_) {
                aimError_ = random_.Range(-s.aimErrorDegrees, s.aimErrorDegrees) * (bow ? 0.5f : 1.0f);
                aimUntil_ = frame_ + 20;
            }
            const float aim = YawOf(perceived_.position - me) + aimError_;
            const float pitch = std::atan2(perceived_.position.y + 0.2f - eye.y, std::max(0.3f, d)) * 180.0f / kPi;
            if (d > 1.3f && !bow) {
                WalkTo(me, perceived_.position, 1.2f);
            } else if (bow && (d > 9.0f || frame_ < closeInUntil_)) {
                WalkTo(me, perceived_.position, 1.2f);
            } else {
                ReleaseStick();
            }
            // Walking levels the view; the shot wants it on the chest.
            wantPitch_ = pitch;
            TurnTowards(aim);
            // It shoots once the view is where it means to aim; the spread decides a hit or a miss.
            if (std::fabs(Wrap(aim - Yaw())) < (bow ? 1.5f : 4.0f) && (!bow || std::fabs(pitch - Pitch()) < 3) && frame_ >= nextSwing_) {
                Press("left ctrl");
                ++swings;
                nextSwing_ = frame_ + (bow ? kBowFrames : kSwingFrames);
                if (bow) ++arrows_, shotAt_ = perceived_.position;
            }
            return;
        }
        WalkTo(me, perceived_.position, 0.8f);
        return;
    }
    // No robber in sight: walk between the places robbers must work (valves, ladder spots, the
    // exit), one after another.
    goal = "patrol";
    if (frame_ >= wanderUntil_ || Flat(me, wander_) < 0.8f) {
        std::vector<tv::Vector3> spots;
        for (CREscape* z : Seen<CREscape>()) spots.push_back(z->transform()->position());
        for (CRValve* v : Seen<CRValve>()) spots.push_back(v->transform()->position());
        for (CRLadder* l : Seen<CRLadder>()) spots.push_back(l->transform()->position());
        // At the harbour, the ring to the hall is a way out too.
        for (CRPortal* p : Seen<CRPortal>()) spots.push_back(p->transform()->position());
        for (CRColliderProcess* post : Seen<CRColliderProcess>())
            if (post->gameObject()->name() == "CaptainBoxCollider" || post->gameObject()->name() == "PilotBoxCollider")
                spots.push_back(post->transform()->position());
        wander_ = me;
        // Every robber leaves the cell block through its one gate: half the rounds of the watch are
        // kept on the yard side of it, a few steps out.
        tv::Vector3 gate;
        bool hasGate = false;
        for (CRValve* v : Seen<CRValve>()) {
            if (!v->m_ParentStatic) continue;
            for (CRDoor* d : Seen<CRDoor>())
                if (d->m_DoorID == v->m_DoorID) {
                    const tv::Vector3 hinge = d->transform()->position();
                    const float out = hinge.z > v->m_ParentStatic->position().z ? 1.0f : -1.0f;
                    gate = hinge + tv::Vector3{0.8f, 0, out * 3.0f};
                    hasGate = mesh_ && mesh_->NearestPoint(gate, gate) && Reachable(me, gate, 1.5f);
                }
        }
        if (hasGate && random_.RangeInclusive(0, 1) == 0) spots.assign(1, gate);
        if (!ladderFeet.empty() && !yardLeft_) spots = ladderFeet;
        for (int tries = 0; tries < 4 && !spots.empty(); ++tries) {
            tv::Vector3 p = spots[static_cast<size_t>(random_.Range(0, static_cast<int>(spots.size())))];
            const float a = random_.Range(0.0f, 2 * kPi);
            p += tv::Vector3{std::sin(a), 0, std::cos(a)} * random_.Range(1.0f, 5.0f);
            if (mesh_ && !mesh_->NearestPoint(p, p)) continue;
            // Not into a robbers' ring: it carries a cop too.
            bool byRing = false;
            for (CRPortal* ring : Seen<CRPortal>()) byRing = byRing || Flat(ring->transform()->position(), p) < 2.5f;
            if (!byRing && Reachable(me, p, 1.5f)) {
                wander_ = p;
                break;
            }
        }
        wanderUntil_ = frame_ + random_.RangeInclusive(240, 480);
    }
    WalkTo(me, wander_, 0.6f);
}

// The harbour is where every way out but the bomb passes: robbers come out of the maze there and go
// on to the ship's posts or the ring to the hall. Once a ladder is up and the yard has been quiet a
// few seconds, or at once when the broadcast says a robber stands at a post, the cop taps Transmit,
// is carried to the portal house and takes the ring to the harbour, where it keeps the watch.
bool CRBotPilot::GoWatchTheWayOut(tv::Vector3 me, bool ladderUp) {
    const bool shipCalled = crsession::RemoteCaptainReady() || crsession::RemotePilotReady();
    bool atShip = false;
    for (CRColliderProcess* post : Seen<CRColliderProcess>())
        atShip = atShip || (post->gameObject()->name() == "CaptainBoxCollider" && Flat(me, post->transform()->position()) < 30);
    const bool toShip = (shipCalled || ladderUp) && !atShip;
    // A robber on a post wins with the next one: the cop goes even with robbers about, unless one is
    // within a few steps.
    const bool urgent = shipCalled && toShip;
    if (perceived_.seen && !(urgent && Flat(me, perceived_.position) > 5)) {
        if (awayStage_ == 0) quietSince_ = -1;
        return false;
    }
    if (awayStage_ == 2) {
        if (!toShip || frame_ - awayAt_ < 600) return false;
        awayStage_ = 0;
        quietSince_ = frame_ - 300;
    }
    if (awayStage_ == 0) {
        // The portal house has no ring back to the yard, and a bomb there wins unless the cop takes
        // it out: a few quiet seconds first say no robber is near.
        if (!toShip) {
            quietSince_ = -1;
            return false;
        }
        if (quietSince_ < 0) quietSince_ = frame_;
        if (!urgent && frame_ - quietSince_ < 300) return false;
        goal = "transmit";
        ReleaseStick();
        for (UICRSceneBtnEvent* b : Seen<UICRSceneBtnEvent>())
            if (b->buttonName == UICRSceneBtnEvent::ButtonName::Transmit && TapButton(b->gameObject())) {
                awayStage_ = 1;
                awayAt_ = frame_;
                transmitChecks_ = 0;
                yardLeft_ = true;
                break;
            }
        return true;
    }
    // In the portal house: into the ring to the harbour.
    for (CRCopPortal* p : Seen<CRCopPortal>())
        if (p->gameObject()->name() == "CopToBoatPortal" && Flat(me, p->transform()->position()) < 30) {
            goal = "ring";
            WalkTo(me, p->transform()->position(), 0.05f);
            return true;
        }
    // Not there yet, or carried through already.
    if (frame_ - lastTransmit_ > 120 && awayStage_ == 1) {
        lastTransmit_ = frame_;
        if (++transmitChecks_ > 3) awayStage_ = 2;
    }
    return false;
}

void CRBotPilot::WalkTo(tv::Vector3 me, tv::Vector3 target, float arrive) {
    if (Flat(me, target) < arrive) {
        ReleaseStick();
        return;
    }
    tv::Vector3 next = target;
    if (mesh_) {
        if (Flat(target, pathGoal_) > 1.5f || frame_ - pathFrame_ > kRepathFrames) {
            pathGoal_ = target;
            pathFrame_ = frame_;
            corner_ = 1;
            const std::vector<tv::Vector3>* found = PathOf(me, target);
            if (found) path_ = *found;
            else path_.clear();
        }
        while (corner_ < path_.size() && Flat(me, path_[corner_]) < 0.4f) ++corner_;
        if (corner_ < path_.size()) next = path_[corner_];
    }
    Steer(me, next);
}

void CRBotPilot::Steer(tv::Vector3 me, tv::Vector3 toward) {
    wantPitch_ = 0;
    tv::Vector3 dir = toward - me;
    dir.y = 0;
    dir = dir.Normalized();
    if (dir.SqrMagnitude() == 0) {
        ReleaseStick();
        return;
    }
    TurnTowards(YawOf(dir));
    // The stick is read in the body's frame: split the way to go into its right and forward parts.
    const float yaw = Yaw() * kPi / 180.0f;
    const float x = dir.x * std::cos(yaw) - dir.z * std::sin(yaw);
    const float y = dir.x * std::sin(yaw) + dir.z * std::cos(yaw);
    StickTo(x, y);
}

float CRBotPilot::Pitch() const {
    CRPlayer* p = CRPlayer::mInstance.get();
    tv::Transform* view = p ? p->transform()->Find("LookObject") : nullptr;
    return view ? -Wrap(pitchAngles_.Of(view->localRotation()).x) : 0;
}

float CRBotPilot::Yaw() const {
    CRPlayer* p = CRPlayer::mInstance.get();
    return p ? yawAngles_.Of(p->transform()->localRotation()).y : 0;
}

tv::Vector3 CRBotPilot::Angles::Of(const tv::Quaternion& q) {
    // Bit for bit: a rotation equal as numbers but with a zero of the other sign is worked out anew.
    if (!known || std::memcmp(&q, &from, sizeof q) != 0) {
        from = q;
        euler = q.EulerAngles();
        known = true;
    }
    return euler;
}

void CRBotPilot::StickTo(float x, float y) {
    CRJoyStickController* c = CRJoyStickController::mInstance.get();
    tv::UIJoystick* j = c ? c->joystick.get() : nullptr;
    auto* area = j ? j->gameObject()->GetComponent<tv::UIWidget>() : nullptr;
    if (!area || !j->gameObject()->activeInHierarchy()) return;
    const tv::Vector2 centre = area->ScreenCenter();
    auto& in = tv::Input::Current();
    if (!stickDown_) {
        in.InjectTouch(kStickFinger, tv::TouchPhase::Began, centre);
        stickDown_ = true;
        return;
    }
    const float r = 0.45f * static_cast<float>(std::min(area->width, area->height)) * area->root()->pixelScale();
    in.InjectTouch(kStickFinger, tv::TouchPhase::Moved, {centre.x + x * r, centre.y + y * r});
}

void CRBotPilot::ReleaseStick() {
    if (!stickDown_) return;
    stickDown_ = false;
    CRJoyStickController* c = CRJoyStickController::mInstance.get();
    tv::UIJoystick* j = c ? c->joystick.get() : nullptr;
    auto* area = j ? j->gameObject()->GetComponent<tv::UIWidget>() : nullptr;
    tv::Input::Current().InjectTouch(kStickFinger, tv::TouchPhase::Ended, area ? area->ScreenCenter() : tv::Vector2{});
}

void CRBotPilot::TurnTowards(float yaw) {
    CRJoyStickController* c = CRJoyStickController::mInstance.get();
    if (!c) return;
    const float diff = Wrap(yaw - Yaw());
    const float limit = Of(skill).turnDegreesPerFrame;
    const float step = std::clamp(diff, -limit, limit);
    const float perPixel = c->lookDegreesPerPixel * tv::StoredSettings().GetFloat("Sensitivity", 3.2f);
    if (perPixel <= 0) return;
    const float dx = step / perPixel;
    // The view's pitch follows the same drag; which way a drag tilts it is learnt from the result.
    const float pitchError = wantPitch_ - Pitch();
    if (std::fabs(pitchError) > std::fabs(lastPitchError_) + 0.5f && std::fabs(lastPitchError_) > 1) pitchSign_ = -pitchSign_;
    lastPitchError_ = pitchError;
    const float dy = std::clamp(pitchError, -limit, limit) / perPixel * pitchSign_;
    auto& in = tv::Input::Current();
    const float w = static_cast<float>(in.screenWidth());
    const float h = static_cast<float>(in.screenHeight());
    if (!lookDown_) {
        if (std::fabs(dx) < 0.5f && std::fabs(dy) < 0.5f) return;
        // Above the HUD's buttons on the right, where a thumb turns the view.
        lookAt_ = {0.7f * w, 0.3f * h};
        in.InjectTouch(kLookFinger, tv::TouchPhase::Began, lookAt_);
        lookDown_ = true;
        return;
    }
    if (std::fabs(dx) < 0.5f && std::fabs(dy) < 0.5f) return;
    lookAt_.x += dx;
    lookAt_.y += dy;
    if (lookAt_.x < 0.45f * w || lookAt_.x > w || lookAt_.y < 0 || lookAt_.y > h) {
        // Out of room for the thumb: lift it and put it down again next frame.
        in.InjectTouch(kLookFinger, tv::TouchPhase::Ended, lookAt_);
        lookDown_ = false;
        return;
    }
    in.InjectTouch(kLookFinger, tv::TouchPhase::Moved, lookAt_);
}

void CRBotPilot::Press(const char* key) {
    tv::Input::Current().InjectKey(key, true);
    keysDown_.emplace_back(key);
}

void CRBotPilot::ReleaseKeys() {
    for (const std::string& k : keysDown_) tv::Input::Current().InjectKey(k, false);
    keysDown_.clear();
}
