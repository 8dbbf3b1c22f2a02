#pragma once
// The autopilot of a bot device. It reads only what its own device has: its scene (the other
// players' avatars, the prison's objects), its own player and record, and it plays only through
// injected input: a finger on the joystick, a finger dragging the view, the fire and use keys.
// So a bot obeys every rule a person does and cannot see through walls.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Device.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/core/Random.h"
#include "platform/core/Object.h"
#include "match/CRTypes.h"
#include "platform/nav/NavMesh.h"

class CRPropBox;
class CRProp;


enum class CRBotSkill : int32_t { Easy = 0, Normal = 1, Hard = 2 };
template <>
struct tv::EnumNames<CRBotSkill> {
    static constexpr std::array<const char*, 3> names = {"Easy", "Normal", "Hard"};
};

class CRBotPilot : public tv::Component {
    TV_COMPONENT(CRBotPilot)
public:
    CRBotSkill skill = CRBotSkill::Normal;
    uint64_t seed = 1;
    // What the bot has done this round, for the transcript.
    int32_t swings = 0;
    int32_t uses = 0;
    // Props that reached the bot's hands this round.
    int32_t propsPicked = 0;
    std::string goal = "idle";

    void Start() override;
    void Update() override;
    void OnDisable() override;

    struct Skill {
        int reactionFrames;   // how long a sighting takes to change the plan
        float aimErrorDegrees;  // spread of where the bot looks when it strikes
        float turnDegreesPerFrame;
    };
    static Skill Of(CRBotSkill s);

private:
    // The shown objects of one kind, as a list shared with the pilot's cache: holding it keeps it
    // whole while the cache moves on, so loops over the same kind may nest.
    template <class T>
    class SeenList {
    public:
        explicit SeenList(std::shared_ptr<const std::vector<tv::Component*>> items)
            : items_(std::move(items)) {}
        struct Iterator {
            std::vector<tv::Component*>::const_iterator at;
            T* operator*() const { return static_cast<T*>(*at); }
            Iterator& operator++() {
                ++at;
                return *this;
            }
            bool operator!=(const Iterator& o) const { return at != o.at; }
        };
        Iterator begin() const { return {items_->begin()}; }
        Iterator end() const { return {items_->end()}; }
        bool empty() const { return items_->empty(); }
        T* front() const { return static_cast<T*>(items_->front()); }

    private:
        std::shared_ptr<const std::vector<tv::Component*>> items_;
    };
    // The scene's objects of a kind, looked up afresh twice a second: a scan of the whole world
    // every frame would cost more than the rest of the bot. Which of them are shown is sorted out
    // again only when the world's hierarchy has changed, as nothing else hides or frees one.
    template <class T>
    SeenList<T> Seen() {
        Scan& scan = scans_[&T::StaticType()];
        bool rescanned = false;
        if (scan.frame < 0 || frame_ - scan.frame >= 30 || scan.scene != meshScene_) {
            scan.frame = frame_;
            scan.scene = meshScene_;
            scan.items.clear();
            for (T* c : tv::CurrentWorld().FindObjectsOfType<T>()) scan.items.emplace_back(c);
            rescanned = true;
        }
        const tv::World& world = tv::CurrentWorld();
        if (rescanned || !scan.shown || scan.world != &world || scan.version != world.hierarchyVersion()) {
            scan.world = &world;
            scan.version = world.hierarchyVersion();
            // A list still held by a loop stays as it was; otherwise its room is reused.
            if (!scan.shown || scan.shown.use_count() > 1)
                scan.shown = std::make_shared<std::vector<tv::Component*>>();
            scan.shown->clear();
            for (const auto& r : scan.items)
                if (tv::Component* c = r.get(); c && c->gameObject()->activeInHierarchy()) scan.shown->push_back(c);
        }
        return SeenList<T>(scan.shown);
    }
    struct Scan {
        int64_t frame = -1;
        std::string scene;
        std::vector<tv::Ref<tv::Component>> items;
        // The shown ones among `items`, as of the world's hierarchy version.
        std::shared_ptr<std::vector<tv::Component*>> shown;
        const tv::World* world = nullptr;
        uint64_t version = 0;
    };
    std::map<const void*, Scan> scans_;

    struct Sighting {
        bool seen = false;
        tv::Vector3 position;
    };
    void EnsureMesh();
    // The nearest avatar of that side in sight from the eye, if any.
    Sighting Nearest(bool cops, tv::Vector3 eye, float range, const std::vector<tv::Vector3>& guard = {});
    void PlayRobber(tv::Vector3 me);
    // Strikes open the nearest closed box it can see; false once it wants no more boxes.
    bool RaidBoxes(tv::Vector3 me);
    // The prison's way out, one step at a time: the nearest thing within walking reach that a
    // robber can work (a valve, a socket or a ladder spot for what it holds, a ladder up, a portal,
    // a post on the ship). False when nothing is in reach.
    bool WorkTheWayOut(tv::Vector3 me);
    // Looks at the thing and presses use once it is in front, within reach.
    // With an item, it is taken in hand first.
    // `broad`: the target is a broad box (the bomb's spot), so a ray nearer its edge is on it.
    void UseAt(tv::Vector3 me, tv::Vector3 at, CRPropType item = CRPropType::PropHand, bool broad = false);
    bool Carries(CRPropType kind) const;
    bool DoorOpen(int id);
    int64_t nextSwitch_ = 0;
    int64_t postSince_ = -1;
    // Over the wall from a ladder: the way across and until when the bot keeps pushing on.
    float overYaw_ = 0;
    int64_t overUntil_ = 0;
    // Where the cop's next strokes go, off the mark by its skill, held for a moment.
    float aimError_ = 0;
    // Arrows loosed at the robber last aimed at, where it stood, and until when the sword is used.
    int arrows_ = 0;
    tv::Vector3 shotAt_;
    int64_t closeInUntil_ = 0;
    int64_t aimUntil_ = 0;
    // What the centre of the screen shows: the view's ray meets something near `at`.
    bool CrosshairOn(tv::Vector3 at, float near) const;
    // Whether the mesh leads from here to within `slack` of the point.
    // With `inViewWithin`, the point must also be in plain view from the path's end: a ray from
    // there meets the first thing within that distance of it.
    bool Reachable(tv::Vector3 me, tv::Vector3 at, float slack = 1.2f, float inViewWithin = 0);
    std::string Held() const;
    // The mesh's path between two points, or null where it finds none. Planning and walking often
    // ask the same one in a frame: each question is put to the mesh once a frame. The answer holds
    // until the next question.
    const std::vector<tv::Vector3>* PathOf(tv::Vector3 from, tv::Vector3 to);
    struct AskedPath {
        tv::Vector3 from, to;
        bool found = false;
        std::vector<tv::Vector3> corners;
    };
    std::vector<AskedPath> asked_;
    int64_t askedFrame_ = -1;
    const tv::nav::NavMesh* askedMesh_ = nullptr;
    void CountProps();
    bool Noticed(tv::Vector3 me, CRProp& prop);
    // The way out is learnt by looking: a portal, a post or the escape zone is planned for only
    // once it has been in plain view this round. A new player does not know the maze.
    bool Knows(tv::Vector3 me, tv::Transform* place);
    std::vector<tv::Vector3> known_;
    // Where the bot has been this round, so roaming leads somewhere new.
    std::vector<tv::Vector3> trail_;
    tv::Vector3 Unexplored(tv::Vector3 me);
    // Loose props this bot has had in view this round; only these can be fetched.
    std::vector<tv::Ref<CRProp>> noticed_;
    void PlayCop(tv::Vector3 me);
    // `ladderUp`: a ladder stands against the wall, so robbers may already be over it.
    bool GoWatchTheWayOut(tv::Vector3 me, bool ladderUp);
    // 0: in the prison, 1: sent to the portal house, 2: through a ring (or no way there).
    int awayStage_ = 0;
    bool yardLeft_ = false;  // the cop has left the yard this round (no ring leads back)
    int64_t quietSince_ = -1;
    int64_t lastTransmit_ = 0;
    int transmitChecks_ = 0;
    int64_t awayAt_ = 0;
    void WalkTo(tv::Vector3 me, tv::Vector3 goal, float arrive = 0.6f);
    void Steer(tv::Vector3 me, tv::Vector3 toward);
    void StickTo(float x, float y);
    void ReleaseStick();
    void TurnTowards(float yaw);
    // Up (positive) or down the view should point, in degrees; the next look drags carry it.
    float wantPitch_ = 0;
    float pitchSign_ = 1;
    float lastPitchError_ = 0;
    float Pitch() const;
    void Press(const char* key);
    void ReleaseKeys();
    void PressStart();
    void PressRespawn();
    // Taps a button the device shows, if it is on top where the finger would land.
    bool TapButton(tv::GameObject* button);
    int64_t nextTap_ = 0;
    int64_t lobbySince_ = 0;
    int64_t respawnAt_ = -1;
    float Yaw() const;
    // The Euler angles of the last rotation asked about: the bot asks many times a frame.
    struct Angles {
        tv::Quaternion from;
        tv::Vector3 euler;
        bool known = false;
        tv::Vector3 Of(const tv::Quaternion& q);
    };
    mutable Angles yawAngles_, pitchAngles_;

    tv::Random random_;
    tv::nav::NavMeshPtr mesh_;
    std::string meshScene_;
    std::vector<tv::Vector3> path_;
    size_t corner_ = 0;
    tv::Vector3 pathGoal_;
    int64_t pathFrame_ = -1000;
    bool stickDown_ = false;
    bool lookDown_ = false;
    tv::Vector2 lookAt_;
    std::vector<std::string> keysDown_;
    // The last sighting the bot has reacted to, and when the current one began.
    Sighting perceived_;
    int64_t sightingSince_ = -1;
    Sighting glimpse_;
    int64_t glimpsedAt_ = -1000;
    void Perceive(const Sighting& now, int reactionFrames);
    tv::Vector3 wander_;
    int64_t wanderUntil_ = 0;
    int64_t nextSwing_ = 0;
    int64_t frame_ = 0;
    // A robber's plan for the round: how many boxes to raid before it makes for the exit.
    int boxesWanted_ = -1;
    int boxesDone_ = 0;
    tv::Ref<CRPropBox> box_;
    int64_t boxSince_ = -1;
    std::vector<const CRPropBox*> boxesTried_;
    int lastProps_ = 0;
    // Open doors and fitted ladders change where one can walk: the mesh is rebuilt when they do.
    int worldShape_ = -1;
    int64_t nextPlan_ = 0;
    tv::Vector3 planAt_;
    int planKind_ = 0;
    // A plan that brings the bot no nearer for five seconds is set aside for half a minute.
    float planBest_ = 1e9f;
    int64_t planProgressAt_ = 0;
    std::vector<std::pair<tv::Vector3, int64_t>> setAside_;
    int sceneLoads_ = -1;
    int64_t meshBuiltAt_ = -1000;
    int pendingShape_ = -1;
    int64_t pendingSince_ = 0;
    // The last look around; eyes are not redrawn every frame.
    Sighting lastLook_;
    int64_t lookedAt_ = -1000;
    void NewRound();
    int64_t startDelayUntil_ = -1;
};
