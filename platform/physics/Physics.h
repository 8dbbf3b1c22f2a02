#pragma once
// The device's physics: one Bullet world, stepped at the fixed rate, with colliders that follow
// their transforms, rigid bodies that write theirs back, trigger contacts and the game's queries.
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Camera.h"
#include "platform/core/Device.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class btCollisionObject;
class btCollisionShape;
class btConvexShape;
class btDiscreteDynamicsWorld;
struct btDbvtBroadphase;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btSequentialImpulseConstraintSolver;
struct btOverlapFilterCallback;
struct btCollisionAlgorithmCreateFunc;

namespace tv {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// World-space axis-aligned box.
struct Bounds {
    Vector3 center;
    Vector3 size;
    Vector3 extents() const { return size * 0.5f; }
    Vector3 min() const { return center - extents(); }
    Vector3 max() const { return center + extents(); }
    bool Contains(Vector3 p) const;
    Vector3 ClosestPoint(Vector3 p) const;
};

// A query result. The pointers are valid for the duration of the call that got them; keep a
// tv::Ref across frames.
struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    Rigidbody* rigidbody = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0;
};

constexpr int kAllLayers = -1;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

class Physics : public DeviceService {
public:
    explicit Physics(Device& device);
    ~Physics() override;

    // The physics of the current device.
    static Physics& Current();

    // ---- queries of the current device (triggers included) ----
    // Nearest hit; a collider that contains the origin is skipped.
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit,
                        int layerMask = kAllLayers);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                        int layerMask = kAllLayers);
    // Along a ray, e.g. a camera's through a touch point.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kAllLayers);
    // Every hit, nearest first.
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction,
                                              float maxDistance = kInfinity, int layerMask = kAllLayers);
    // A sphere swept along the direction; colliders it overlaps at the start are skipped.
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                           float maxDistance = kInfinity, int layerMask = kAllLayers);
    // A capsule whose end spheres are centred on point1 and point2, swept along the direction.
    static bool CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, RaycastHit& hit,
                            float maxDistance = kInfinity, int layerMask = kAllLayers);
    // Every collider touching or inside the sphere, in the order they were enabled.
    static std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask = kAllLayers);

    static Vector3 gravity();
    static void SetGravity(Vector3 g);
    // The layer collision matrix (all pairs collide by default). Ray casts use their mask instead.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    // ---- the same on this device ----
    bool RaycastIn(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit* hit, int layerMask);
    std::vector<RaycastHit> RaycastAllIn(Vector3 origin, Vector3 direction, float maxDistance, int layerMask);
    bool ConvexCastIn(const btConvexShape& shape, Vector3 from, const Quaternion& rot, Vector3 direction,
                      float maxDistance, RaycastHit* hit, int layerMask);
    std::vector<Collider*> OverlapSphereIn(Vector3 center, float radius, int layerMask);
    Vector3 gravityVector() const { return gravity_; }
    void SetGravityVector(Vector3 g);
    bool LayersCollide(int a, int b) const;
    void SetLayersCollide(int a, int b, bool collide);

    // Pushes moved transforms into the world now (queries and steps do it themselves).
    void SyncTransforms();
    // Ray casts sync moved transforms first; switch off when nothing moves between queries.
    bool autoSyncTransforms = true;

    // ---- device phases ----
    void OnPhysicsStep(float dt) override;
    void OnSceneUnloading() override;
    void OnSceneLoaded() override;

    // ---- used by the components ----
    void AddCollider(Collider* c);
    // Fires the leave of every contact it had, when asked to.
    void RemoveCollider(Collider* c, bool notify = true);
    // Rebuilds the Bullet object of a registered collider (shape, trigger flag or body changed).
    void RebuildCollider(Collider* c);
    // Trigger contacts of one collider (after a controller move or a teleport).
    void UpdateContactsOf(Collider* c);
    // Syncs one collider to its transform; true when it had moved.
    bool SyncCollider(Collider* c);
    btDiscreteDynamicsWorld& world() { return *world_; }
    Device& device() { return device_; }

    // The last narrow-phase answer for a trigger pair (tester, other) and the poses it was found at,
    // kept by the tester. Most trigger pairs are a volume and the static boxes around it, which
    // never move: asking Bullet again each step would give the same answer at a high price.
    struct CachedOverlap {
        float poses[2][12];
        uint32_t builds[2];
        bool overlap;
    };

private:
    struct Contact {
        Ref<Collider> a, b;  // a has the lower id
        // Whether each side has heard of the enter: a leave goes only to those that have.
        bool toldA = false, toldB = false;
    };
    using PairKey = std::pair<uint64_t, uint64_t>;
    struct TriggerContacts;

    void InsertObject(Collider* c);
    void EraseObject(Collider* c);
    void SetMoving(Collider* c, bool moving);
    // Calls `f` with every collider that may have a trigger contact with `c`: bounds that meet.
    // `still(other, answer)` gets the colliders that never move, with the slot of the pair's
    // answer (-1 not known) for as long as neither side changes.
    template <class F, class G>
    void ForEachCandidate(Collider* c, F&& f, G&& still);
    void RefreshLists();
    void WriteBackBodies();
    // Current overlaps of a trigger (or of anything against triggers), keyed by collider ids.
    // A pair found this step, before it becomes a contact.
    struct Touch {
        PairKey key;
        Collider* a;
        Collider* b;
        bool operator<(const Touch& o) const { return key < o.key; }
    };
    void CollectContacts(Collider* c, std::vector<Touch>& out);
    // Every trigger's pairs of this step into touches_, sorted.
    void CollectTouches();
    // Sorts the pairs found and drops the twice-found.
    static void SortTouches(std::vector<Touch>& touches);
    void SendContact(GameObject* go, Collider* other, bool enter, const PairKey& key);
    // Leaves first, then the enters of contacts still present.
    void Deliver(const std::vector<Contact>& leaves, const std::vector<PairKey>& enters);

    Device& device_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionAlgorithmCreateFunc> boxBoxTest_;  // outlives the dispatcher
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::vector<Collider*> colliders_;    // enable order
    std::vector<Transform*> transforms_;  // of each collider, for a cheap scan of moved ones
    std::map<PairKey, Contact> contacts_;
    std::vector<Touch> touches_;  // kept between steps for its capacity
    std::vector<Touch> moveTouches_;
    std::vector<std::pair<Collider*, int8_t*>> unknownAnswers_;
    std::vector<std::pair<Collider*, CachedOverlap>> askedScratch_;
    std::vector<Collider*> foundScratch_;
    std::vector<Collider*> syncScratch_;  // the colliders of the object being synced
    // Moves on whenever a collider is added, removed, rebuilt or starts or stops moving.
    uint64_t layout_ = 1;
    uint64_t listsLayout_ = 0;
    // Transforms and layout as of the last full sync: a query with nothing moved since skips it.
    uint64_t syncedTick_ = 0, syncedLayout_ = 0;
    std::vector<Collider*> mobile_;    // colliders that may move, enable order
    std::vector<Collider*> triggers_;  // enable order
    // Bounds of mobile_ (min then max), taken once for the whole trigger pass of a step.
    std::vector<std::array<float, 6>> mobileBounds_;
    bool mobileBoundsTaken_ = false;
    std::array<uint32_t, 32> layerMatrix_;
    Vector3 gravity_{0, -9.81f, 0};
    uint64_t nextId_ = 1;
    bool unloading_ = false;
};

}  // namespace tv
