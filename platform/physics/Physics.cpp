/*
 * Keeps a Bullet world in step with the colliders of the game objects and answers rays, sweeps and
 * overlap queries against it. A step copies changed transforms into Bullet, simulates, writes the
 * awake dynamic bodies back, then compares the trigger overlaps it finds with those in contacts_
 * and tells the components about enters and leaves. Trigger overlaps come from a separate pass of
 * contact tests, with answers kept per pair. The counter layout_ marks the derived lists as stale
 * when an object is erased or turns static or kinematic. Handlers may add or remove colliders, so
 * they run after the bookkeeping is done.
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cstring>
#include <set>

#include <BulletCollision/CollisionDispatch/btBoxBoxDetector.h>
#include <btBulletDynamicsCommon.h>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BulletUtil.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace tv {

namespace {

// Rays and sweeps start this far at most; "no limit" is still a finite segment for Bullet.
constexpr float kFarAway = 1e5f;
// Depth a trigger pair must reach to count as overlapping: a contact distance of -0.0005 is
// ignored, -0.01 counts.
constexpr float kTouchTolerance = 1e-3f;

// An infinite distance becomes 1e5. Callers turn hit fractions back into distances with this
// clamped length, not with the one they were given.
float QueryLength(float maxDistance) {
    return std::min(maxDistance, kFarAway);
}

// Contact tests between two boxes (trigger volumes against crates, walls and floors): Bullet's
// exact box-box test, which the simulation uses too, instead of the general convex test with its
// penetration solve that contact tests take by default and that cost more than all the rest of a
// step. Boxes only: the answers for other shapes are left to Bullet.
class BoxBoxContactTest : public btCollisionAlgorithm {
public:
    explicit BoxBoxContactTest(const btCollisionAlgorithmConstructionInfo& ci) : btCollisionAlgorithm(ci) {}
    ~BoxBoxContactTest() override {
        // The manifold comes from the dispatcher's pool and belongs to this test, so it goes back
        // there.
        if (manifold_) m_dispatcher->releaseManifold(manifold_);
    }
    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& info, btManifoldResult* out) override {
        // Made on first use and kept for later calls on the same pair.
        if (!manifold_) manifold_ = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
        // The result object reads the manifold to tell which body comes first, so it must be set
        // before the detector reports a point.
        out->setPersistentManifold(manifold_);
        btDiscreteCollisionDetectorInterface::ClosestPointInput input;
        input.m_transformA = a->getWorldTransform();
        input.m_transformB = b->getWorldTransform();
        // The casts hold because the constructor of Physics registers this test for the box-box
        // pair alone.
        btBoxBoxDetector detector(static_cast<const btBoxShape*>(a->getCollisionShape()),
                                  static_cast<const btBoxShape*>(b->getCollisionShape()));
        detector.getClosestPoints(input, *out, info.m_debugDraw);
    }
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        // A fraction of 1 means no hit before the end of the motion; this test does no continuous
        // collision.
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_) manifolds.push_back(manifold_);
    }

    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper*,
                                                       const btCollisionObjectWrapper*) override {
            // Bullet destroys the test and returns its memory to the dispatcher, so it has to be
            // built in memory taken from there, not with plain new.
            void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BoxBoxContactTest));
            return new (mem) BoxBoxContactTest(ci);
        }
    };

private:
    btPersistentManifold* manifold_ = nullptr;
};

}  // namespace

// Only pairs that can produce a collision response get into the pair cache: static or moved-by-
// transform colliders never collide with each other, triggers with nothing (their contacts are
// found by contact tests),
// colliders of one object never collide, and the layer matrix is honoured.
struct PairFilter : btOverlapFilterCallback {
    explicit PairFilter(const Physics& p) : physics(p) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
        // At least one of the two must be dynamic for the solver to have something to push.
        if (o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject()) return false;
        // A trigger gives no response: a narrow-phase test of it each step would be thrown away.
        if (!o0->hasContactResponse() || !o1->hasContactResponse()) return false;
        Collider* c0 = ColliderOf(o0);
        Collider* c1 = ColliderOf(o1);
        // An object with no collider behind it has no game object or layer to compare, so the pair
        // is let through.
        if (!c0 || !c1) return true;
        if (c0->gameObject() == c1->gameObject()) return false;
        return physics.LayersCollide(c0->gameObject()->layer(), c1->gameObject()->layer());
    }
    const Physics& physics;
};

// The faces belong to the box: a point exactly on min or max is inside.
bool Bounds::Contains(Vector3 p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

// Clamps each axis on its own, so a point inside comes back unchanged and one outside lands on the
// surface.
Vector3 Bounds::ClosestPoint(Vector3 p) const {
    Vector3 lo = min(), hi = max();
    return {Clamp(p.x, lo.x, hi.x), Clamp(p.y, lo.y, hi.y), Clamp(p.z, lo.z, hi.z)};
}

// Builds the Bullet parts in order of dependence, since each takes raw pointers to the ones before
// it. The layer matrix starts with all bits set: every layer collides with every other and with
// itself.
Physics::Physics(Device& device) : device_(device) {
    layerMatrix_.fill(0xffffffffu);
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    boxBoxTest_ = std::make_unique<BoxBoxContactTest::CreateFunc>();
    // Goes into the table for closest-point queries, which contact tests use; the table for
    // simulated contacts is left as it is. The dispatcher keeps the raw pointer, so boxBoxTest_
    // has to live as long as the dispatcher is used.
    dispatcher_->registerClosestPointsCreateFunc(BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, boxBoxTest_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get());
    filter_ = std::make_unique<PairFilter>(*this);
    // Set before any collider is added, so no pair gets in unfiltered. The cache holds a raw
    // pointer to filter_.
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    world_->setGravity(ToBt(gravity_));
    // Colliders that move by their transform update their own bounds when synced, so the world
    // need not refresh every static bound each step.
    world_->setForceUpdateAllAabbs(false);
}

Physics::~Physics() {
    // The device frees services before the world: detach every collider so that none of them
    // reaches back into a freed Bullet world.
    for (Collider* c : colliders_) {
        // Needs the world still alive, as it takes the object out of it.
        EraseObject(c);
        // With no owner, a later RemoveCollider on this collider returns at once.
        c->physics_ = nullptr;
    }
    colliders_.clear();
    transforms_.clear();
    // The world points into the solver, broadphase, dispatcher and configuration, so it goes
    // first, whatever order the members are declared in.
    world_.reset();
}

Physics& Physics::Current() {
    return Device::Current().Service<Physics>();
}

// ---- settings ----

Vector3 Physics::gravity() {
    return Current().gravity_;
}
void Physics::SetGravity(Vector3 g) {
    Current().SetGravityVector(g);
}
// Keeps a copy beside Bullet's own value, which gravity() returns without a conversion back.
void Physics::SetGravityVector(Vector3 g) {
    gravity_ = g;
    world_->setGravity(ToBt(g));
}

// Row a, bit b. Layer numbers wrap at 32, so 33 reads as layer 1 and the shift stays in range.
bool Physics::LayersCollide(int a, int b) const {
    return (layerMatrix_[a & 31] >> (b & 31)) & 1u;
}

// Writes both halves to keep the matrix symmetric, so LayersCollide gives the same answer in
// either order. Turning off 2 and 5 clears bit 5 of row 2 and bit 2 of row 5; when a equals b both
// writes hit the same bit.
void Physics::SetLayersCollide(int a, int b, bool collide) {
    a &= 31;
    b &= 31;
    if (collide) {
        layerMatrix_[a] |= 1u << b;
        layerMatrix_[b] |= 1u << a;
    } else {
        layerMatrix_[a] &= ~(1u << b);
        layerMatrix_[b] &= ~(1u << a);
    }
    // Pairs already in the cache were admitted under the old matrix.
    for (Collider* c : colliders_)
        if (c->object_ && c->object_->getBroadphaseHandle())
            broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(c->object_->getBroadphaseHandle(),
                                                                        dispatcher_.get());
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    Current().SetLayersCollide(a, b, !ignore);
}
bool Physics::GetIgnoreLayerCollision(int a, int b) {
    return !Current().LayersCollide(a, b);
}

// ---- colliders in the world ----

void Physics::AddCollider(Collider* c) {
    // A collider already owned by a Physics, this or another, is left alone.
    if (c->physics_) return;
    c->physics_ = this;
    // Each add hands out a new, higher id. Contact keys, kept overlaps and the order of query
    // results rest on it, so a collider that is removed and added again can't be taken for its
    // former self.
    c->id_ = nextId_++;
    c->moving_ = false;
    colliders_.push_back(c);
    // Parallel to colliders_: index i in both means the same collider, which lets SyncTransforms
    // test the changed flag without touching the collider. Every add and erase must treat both
    // alike.
    transforms_.push_back(c->transform());
    InsertObject(c);
}

void Physics::RemoveCollider(Collider* c, bool notify) {
    if (c->physics_ != this) return;
    // Before the shape is released below, because the Bullet object still points to it.
    EraseObject(c);
    // A set physics_ means the collider is in the list, so the search finds it.
    auto at = std::find(colliders_.begin(), colliders_.end(), c) - colliders_.begin();
    colliders_.erase(colliders_.begin() + at);
    transforms_.erase(transforms_.begin() + at);
    c->physics_ = nullptr;
    c->shape_.reset();
    // Contacts leave the table before anyone is told, so handlers find the contact over. The
    // copies keep the told flags that Deliver needs.
    std::vector<Contact> leaves;
    for (auto it = contacts_.begin(); it != contacts_.end();) {
        if (it->first.first == c->id_ || it->first.second == c->id_) {
            leaves.push_back(it->second);
            it = contacts_.erase(it);
        } else {
            ++it;
        }
    }
    // Last, when the lists agree again, since a handler may add or remove colliders itself. During
    // a scene unload the contacts are dropped in silence.
    if (notify && !unloading_) Deliver(leaves, {});
}

// Puts the collider back with a new shape under the same id. Its contacts stay, so a rebuild alone
// sends neither leave nor enter; the next collection decides whether they still hold.
void Physics::RebuildCollider(Collider* c) {
    if (c->physics_ != this) return;
    EraseObject(c);
    InsertObject(c);
}

void Physics::InsertObject(Collider* c) {
    Transform* t = c->transform();
    // The scale built into the shape. SyncCollider compares against it to see when a new shape is
    // needed.
    c->shapeScale_ = t->lossyScale();
    c->shape_ = c->MakeShape(c->shapeScale_);
    // Part of what kept overlap answers are compared by: a new shape at the same pose must not get
    // the old shape's answer.
    ++c->builds_;
    Vector3 pos;
    Quaternion rot;
    c->WorldPose(pos, rot);
    // A character controller gets a plain kinematic object even when its game object has a
    // rigidbody.
    bool controller = IsTypeOrDerived(c->Type(), CharacterController::StaticType());
    Rigidbody* rb = controller ? nullptr : c->gameObject()->GetComponent<Rigidbody>();
    // A rigidbody takes one collider. If it already has one, or isn't live, this collider becomes
    // a separate collision object.
    if (rb && rb->live_ && !rb->collider_) {
        rb->Build(*c, ToBt(pos, rot));
        c->body_ = rb;
        c->object_ = rb->body();
        world_->addRigidBody(rb->body(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
        // After the add, because addRigidBody itself sets the gravity of a non-static body and
        // could overwrite earlier settings.
        rb->ApplySettings();
    } else {
        c->static_ = std::make_unique<btCollisionObject>();
        c->object_ = c->static_.get();
        c->object_->setCollisionShape(c->shape_.get());
        c->object_->setWorldTransform(ToBt(pos, rot));
        // The way back from a Bullet object to its collider.
        c->object_->setUserPointer(c);
        if (c->isTrigger_ && !controller)
            c->object_->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // Before the object enters the world: adding it can create pairs at once, and the pair
        // filter reads these flags. moving_ outlives a rebuild, so a collider that has moved
        // before stays kinematic.
        SetMoving(c, controller || c->moving_);
        world_->addCollisionObject(c->object_, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    }
}

// A collider that never moves sleeps, so the world leaves its bounds alone. One that has moved by
// its transform becomes kinematic: it stays awake and wakes the bodies it runs into.
void Physics::SetMoving(Collider* c, bool moving) {
    // Which colliders count as fixed changes here, so the mobile and nearby lists have to be made
    // again.
    ++layout_;
    btCollisionObject* o = c->object_;
    // Clears just the two motion flags; a trigger keeps its no-response flag.
    int flags = o->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (moving) {
        o->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        // The forced form is used because Bullet's ordinary setter won't leave the state that
        // disables deactivation.
        o->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        o->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
        o->forceActivationState(ISLAND_SLEEPING);
    }
}

void Physics::EraseObject(Collider* c) {
    // The lists of mobile colliders, triggers and nearby fixed colliders hold raw pointers.
    // Raising the counter makes each of them rebuild before its next use, so none reaches a
    // collider that is gone.
    ++layout_;
    c->near_.clear();
    c->nearLayout_ = 0;
    // A collider is in the world either through its rigidbody, which takes its own body out, or
    // through the plain object it owns.
    if (c->body_) {
        c->body_->Release(*world_);
        c->body_ = nullptr;
    } else if (c->static_) {
        world_->removeCollisionObject(c->static_.get());
        c->static_.reset();
    }
    // Null marks a collider without a Bullet object; syncing and contact collection skip it.
    c->object_ = nullptr;
}

// Brings Bullet up to date with a transform that changed. Returns false when there was nothing to
// do. The changed flag is shared by all colliders of the object, so they are handled together.
bool Physics::SyncCollider(Collider* c) {
    Transform* t = c->transform();
    if (!t->hasChanged()) return false;
    // Every collider of the object follows before the flag is cleared.
    c->gameObject()->GetComponents(syncScratch_);
    for (Collider* each : syncScratch_) {
        if (each->physics_ != this || !each->object_) continue;
        Vector3 scale = t->lossyScale();
        // Scale is baked into the shape, so a change means a rebuild. That reads the current pose
        // too, hence nothing is left to do for this one.
        if (!(scale == each->shapeScale_)) {
            RebuildCollider(each);
            continue;
        }
        Vector3 pos;
        Quaternion rot;
        each->WorldPose(pos, rot);
        btTransform wt = ToBt(pos, rot);
        if (Rigidbody* rb = each->body_) {
            rb->Teleport(wt);
        } else {
            btTransform& current = each->object_->getWorldTransform();
            // Writing the same pose again is no movement: the comparison is exact, and a static
            // collider stays static and asleep.
            if (current.getOrigin() == wt.getOrigin() && current.getBasis() == wt.getBasis()) continue;
            // The first real move makes the collider kinematic. moving_ is not reset until it is
            // added anew, so one that moves now and then doesn't switch back and forth and spoil
            // the lists each time.
            if (!each->moving_) {
                each->moving_ = true;
                SetMoving(each, true);
            }
            each->object_->setWorldTransform(wt);
        }
        // The world doesn't refresh sleeping objects, and queries between steps need the new
        // bounds at once.
        world_->updateSingleAabb(each->object_);
    }
    t->ClearChanged();
    return true;
}

// Cheap when called before every query: if no transform has changed and the layout is the same
// since the last pass, it returns without looking at a collider.
void Physics::SyncTransforms() {
    if (syncedTick_ == Transform::changeTick() && syncedLayout_ == layout_) return;
    for (size_t i = 0; i < colliders_.size(); ++i)
        if (transforms_[i]->hasChanged()) SyncCollider(colliders_[i]);
    // Both are stored after the loop. SyncCollider may raise layout_ itself, and a value taken
    // earlier would force another full pass on the next call.
    syncedTick_ = Transform::changeTick();
    syncedLayout_ = layout_;
}

// ---- the step ----

void Physics::OnPhysicsStep(float dt) {
    SyncTransforms();
    // Zero sub-steps: exactly one step of `dt`, the device's fixed step, with no interpolation.
    world_->stepSimulation(dt, 0, dt);
    // Before the contacts are handed out, so handlers see the transforms where the step left them.
    WriteBackBodies();

    CollectTouches();
    // Both are in key order: one walk finds the leaves and the enters, and contacts that go on
    // stay as they are.
    std::vector<Contact> leaves;
    std::vector<PairKey> enters;
    // With old contacts 1-2 and 1-5 and touches 1-3 and 1-5: 1-2 sorts before 1-3 and leaves, 1-3
    // is inserted and enters, 1-5 matches and is passed over, keeping its told flags.
    auto it = contacts_.begin();
    for (const Touch& t : touches_) {
        while (it != contacts_.end() && it->first < t.key) {
            leaves.push_back(it->second);
            it = contacts_.erase(it);
        }
        if (it != contacts_.end() && it->first == t.key) {
            ++it;
            continue;
        }
        // The new key belongs right before `it`, so the hint is exact and `it` stays valid for the
        // next touch.
        contacts_.emplace_hint(it, t.key, Contact{t.a, t.b});
        enters.push_back(t.key);
    }
    // What sorts after the last touch was not found again either.
    while (it != contacts_.end()) {
        leaves.push_back(it->second);
        it = contacts_.erase(it);
    }
    // Not during the walk: a handler may change contacts_ and invalidate `it`.
    Deliver(leaves, enters);
}

// Two overlapping triggers each report their pair, so a key can come twice; after sorting, the
// copies are neighbours and one is kept.
void Physics::SortTouches(std::vector<Touch>& touches) {
    std::sort(touches.begin(), touches.end());
    touches.erase(std::unique(touches.begin(), touches.end(),
                              [](const Touch& x, const Touch& y) { return x.key == y.key; }),
                  touches.end());
}

void Physics::WriteBackBodies() {
    for (Collider* c : colliders_) {
        Rigidbody* rb = c->body_;
        // Sleeping bodies have not moved, and bodies that aren't dynamic take their pose from the
        // transform, not the other way round.
        if (!rb || !rb->dynamic() || !rb->body()->isActive()) continue;
        const btTransform& wt = rb->body()->getWorldTransform();
        Quaternion rot = FromBt(wt.getRotation());
        Transform* t = c->transform();
        // The body's origin is the collider's centre, not the object's. With centre (0, 1, 0),
        // scale 1 and no rotation, a body at height 5 puts the object at height 4.
        Vector3 pos = FromBt(wt.getOrigin()) - rot * Scale(c->center_, c->shapeScale_);
        t->SetPositionAndRotation(pos, rot);
        // Setting the pose marks the transform as changed. Left so, the next sync would take it
        // for a move by game code and teleport the body.
        t->ClearChanged();
    }
}

// Does for one collider what the step does for all, so a move between steps gives its enters and
// leaves at once. Contacts it has no part in stay as they are.
void Physics::UpdateContactsOf(Collider* c) {
    if (c->physics_ != this) return;
    // A move may run inside another collider's contact callback: a list of its own.
    std::vector<Touch> now = std::move(moveTouches_);
    now.clear();
    CollectContacts(c, now);
    SortTouches(now);
    auto found = [&](const PairKey& key) {
        // A search by key alone, which needs `now` sorted; the null colliders are just filler.
        auto at = std::lower_bound(now.begin(), now.end(), Touch{key, nullptr, nullptr});
        return at != now.end() && at->key == key;
    };
    std::vector<Contact> leaves;
    std::vector<PairKey> enters;
    for (auto it = contacts_.begin(); it != contacts_.end();) {
        bool mine = it->first.first == c->id_ || it->first.second == c->id_;
        if (mine && !found(it->first)) {
            leaves.push_back(it->second);
            it = contacts_.erase(it);
        } else {
            ++it;
        }
    }
    // emplace inserts nothing for a contact that is already there, so ongoing ones give no second
    // enter.
    for (const Touch& t : now)
        if (contacts_.emplace(t.key, Contact{t.a, t.b}).second) enters.push_back(t.key);
    // Handed back before the handlers run, so a move started by one of them can use the buffer
    // again.
    moveTouches_ = std::move(now);
    Deliver(leaves, enters);
}

namespace {

// Nine floats of the basis row by row, then the origin in 9 to 11; row 2, column 1 lands in 7.
// Bullet's vectors carry a fourth component, left out here so that a byte comparison sees
// meaningful values only.
void PoseOf(const btCollisionObject* o, float out[12]) {
    const btTransform& t = o->getWorldTransform();
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) out[r * 3 + k] = t.getBasis()[r][k];
    for (int k = 0; k < 3; ++k) out[9 + k] = t.getOrigin()[k];
}

}  // namespace

// Overlaps of one collider with the colliders it can have trigger contacts with. A pair whose two
// objects stand where they stood when last asked keeps its answer; the others go to Bullet.
struct Physics::TriggerContacts : btCollisionWorld::ContactResultCallback {
    // The lists are the physics' own, reused: a pass asks this for every trigger each step.
    TriggerContacts(Physics& p, Collider* s) : physics(p), self(s), asked(p.askedScratch_), found(p.foundScratch_) {
        // The lists are shared through Physics, so one TriggerContacts may be in use at a time.
        // CollectContacts is done with it before any handler runs, which keeps nested moves from
        // overwriting it.
        asked.clear();
        found.clear();
        PoseOf(s->object(), selfPose);
    }
    // Whether the pair goes to Bullet: a trigger pair on colliding layers whose answer is not kept.
    bool Wants(Collider* other) {
        if (!other || other == self || other->gameObject() == self->gameObject()) return false;
        if (!self->isTrigger() && !other->isTrigger()) return false;
        if (!physics.LayersCollide(self->gameObject()->layer(), other->gameObject()->layer())) return false;
        // The pair's current state: both poses and both build counts. If all of it matches the
        // kept entry byte for byte, the old answer stands. A difference that means nothing, such
        // as 0 against -0, merely costs another test.
        CachedOverlap now;
        std::memcpy(now.poses[0], selfPose, sizeof selfPose);
        PoseOf(other->object(), now.poses[1]);
        now.builds[0] = self->builds_;
        now.builds[1] = other->builds_;
        now.overlap = false;
        if (const CachedOverlap* kept = Kept(self, other->id_);
            kept && std::memcmp(kept->poses, now.poses, sizeof now.poses) == 0 &&
            std::memcmp(kept->builds, now.builds, sizeof now.builds) == 0) {
            // A kept yes counts as found without a test; a kept no needs nothing.
            if (kept->overlap) found.push_back(other);
            return false;
        }
        // Noted as not overlapping for now; Remember fills in the answer after Bullet has been
        // asked.
        asked.push_back({other, now});
        return true;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Faces that only touch (a trigger volume standing on the floor) are not inside each other.
        if (cp.getDistance() > -kTouchTolerance) return 0;
        // Bullet may report the two objects in either order.
        const btCollisionObject* o =
            w0->getCollisionObject() == self->object() ? w1->getCollisionObject() : w0->getCollisionObject();
        if (Collider* other = ColliderOf(o)) found.push_back(other);
        return 0;
    }
    // What Bullet answered, kept for the next step.
    void Remember() {
        // A pair answers once per contact point: one entry each.
        std::sort(found.begin(), found.end());
        // The binary search below relies on this order.
        found.erase(std::unique(found.begin(), found.end()), found.end());
        auto& kept = self->overlaps_;
        // Colliders that came and went leave answers no one asks for again.
        if (kept.size() > kMaxCachedOverlaps) kept.clear();
        // Just the pairs that were tested get new answers. If the list was emptied above, pairs
        // answered from it in this pass are tested again when next needed.
        for (auto& [other, pair] : asked) {
            pair.overlap = std::binary_search(found.begin(), found.end(), other);
            if (CachedOverlap* slot = Kept(self, other->id_))
                *slot = pair;
            else
                kept.emplace_back(other->id_, pair);
        }
    }
    // The pointer goes into overlaps_ and is good until that list grows or is cleared, so use it
    // at once.
    static CachedOverlap* Kept(Collider* self, uint64_t other) {
        for (auto& [id, pair] : self->overlaps_)
            if (id == other) return &pair;
        return nullptr;
    }
    static constexpr size_t kMaxCachedOverlaps = 256;
    Physics& physics;
    Collider* self;
    float selfPose[12];
    std::vector<std::pair<Collider*, CachedOverlap>>& asked;
    std::vector<Collider*>& found;  // a trigger meets few: a list, where a set would allocate
};

namespace {

// An object with a rigidbody may start to move at any time and never counts as fixed, even where
// its Bullet object is static.
bool IsFixed(const Collider* c, const btCollisionObject* o) {
    return !c->attachedRigidbody() && o->isStaticObject();
}

// Computed from shape and pose, not read from the broadphase, whose boxes carry a margin.
void AabbOf(const btCollisionObject* o, btVector3& lo, btVector3& hi) {
    o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
}

// Bounds that just touch count as meeting; the exact test decides later.
bool Meet(const btVector3& lo, const btVector3& hi, const btCollisionObject* o) {
    btVector3 a, b;
    AabbOf(o, a, b);
    return TestAabbAgainstAabb2(lo, hi, a, b);
}

// The colliders that never move whose bounds meet the given ones.
struct FixedAround : btBroadphaseAabbCallback {
    FixedAround(const Collider* s, const btVector3& l, const btVector3& h, std::vector<Collider*>& o)
        : self(s), lo(l), hi(h), out(o) {}
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        Collider* other = ColliderOf(o);
        // The broadphase offers candidates by its wider boxes, so the tight bounds are checked
        // again.
        if (other && other != self && other->object() == o && IsFixed(other, o) && Meet(lo, hi, o))
            out.push_back(other);
        return true;
    }
    const Collider* self;
    btVector3 lo, hi;
    std::vector<Collider*>& out;
};

}  // namespace

// Does nothing while the layout is unchanged. A moving trigger is in both lists, a fixed solid
// collider in neither.
void Physics::RefreshLists() {
    if (listsLayout_ == layout_) return;
    listsLayout_ = layout_;
    mobile_.clear();
    triggers_.clear();
    for (Collider* c : colliders_) {
        if (!c->object_) continue;
        if (!IsFixed(c, c->object_)) mobile_.push_back(c);
        if (c->isTrigger_) triggers_.push_back(c);
    }
}

// Instead of a broadphase query per trigger and step: what never moves is looked up once for a
// trigger that stays put, and the few colliders that move are checked by their bounds. A solid
// collider only needs the triggers.
template <class F, class G>
void Physics::ForEachCandidate(Collider* c, F&& f, G&& still) {
    RefreshLists();
    btVector3 lo, hi;
    AabbOf(c->object_, lo, hi);
    auto meets = [&](Collider* other) { return Meet(lo, hi, other->object_); };
    if (!c->isTrigger_) {
        // Two solids make no trigger contact, so the triggers are all there is to look at.
        for (Collider* other : triggers_)
            if (other != c && meets(other)) f(other);
        return;
    }
    // The stored bounds are valid during CollectTouches alone. Outside it, as when a single
    // collider moves, they are computed afresh.
    if (mobileBoundsTaken_) {
        for (size_t i = 0; i < mobile_.size(); ++i) {
            const auto& b = mobileBounds_[i];
            // Entries 0 to 2 are the low corner, 3 to 5 the high one. The boxes meet when they
            // overlap on all three axes, touching included.
            if (mobile_[i] != c && lo.x() <= b[3] && hi.x() >= b[0] && lo.y() <= b[4] && hi.y() >= b[1] &&
                lo.z() <= b[5] && hi.z() >= b[2])
                f(mobile_[i]);
        }
    } else {
        for (Collider* other : mobile_)
            if (other != c && meets(other)) f(other);
    }
    const float bounds[6] = {lo.x(), lo.y(), lo.z(), hi.x(), hi.y(), hi.z()};
    // The nearby list holds while no object was erased or changed its kind and the trigger's own
    // bounds are the same to the bit. A trigger that moves therefore looks again each time.
    if (c->nearLayout_ != layout_ || std::memcmp(c->nearBounds_, bounds, sizeof bounds) != 0) {
        c->nearLayout_ = layout_;
        std::memcpy(c->nearBounds_, bounds, sizeof bounds);
        c->near_.clear();
        FixedAround collect(c, lo, hi, c->near_);
        broadphase_->aabbTest(lo, hi, collect);
        // -1 stands for not known yet, 0 for apart, 1 for overlapping. Entry i belongs to
        // near_[i].
        c->nearAnswers_.assign(c->near_.size(), -1);
    }
    // The answer is passed by reference so the caller can fill it in.
    for (size_t i = 0; i < c->near_.size(); ++i) still(c->near_[i], c->nearAnswers_[i]);
}

void Physics::CollectTouches() {
    touches_.clear();
    // Nothing moves during the pass: the bounds of what may move are taken once, not per trigger.
    RefreshLists();
    mobileBounds_.resize(mobile_.size());
    for (size_t i = 0; i < mobile_.size(); ++i) {
        btVector3 lo, hi;
        AabbOf(mobile_[i]->object_, lo, hi);
        mobileBounds_[i] = {lo.x(), lo.y(), lo.z(), hi.x(), hi.y(), hi.z()};
    }
    mobileBoundsTaken_ = true;
    // Asking from the triggers' side is enough, since every contact here involves at least one.
    for (Collider* c : colliders_)
        if (c->isTrigger_) CollectContacts(c, touches_);
    // Must be cleared before any handler runs: a later move would otherwise be checked against old
    // bounds.
    mobileBoundsTaken_ = false;
    SortTouches(touches_);
}

// Appends the touches of one collider, unsorted. Candidates come by bounds, Wants drops those that
// can't count or have a kept answer, and Bullet tests the rest.
void Physics::CollectContacts(Collider* c, std::vector<Touch>& out) {
    if (!c->object_) return;
    TriggerContacts cb(*this, c);
    auto test = [&](Collider* other) {
        if (cb.Wants(other)) world_->contactPairTest(c->object_, other->object_, cb);
    };
    // Two colliders that never move keep their answer until one of them changes, which moves the
    // layout on; only the layers are asked again each step.
    const bool stays = IsFixed(c, c->object_);
    // Pointers into nearAnswers_, which doesn't change size until the next search for candidates.
    std::vector<std::pair<Collider*, int8_t*>>& unknown = unknownAnswers_;
    unknown.clear();
    ForEachCandidate(c, test, [&](Collider* other, int8_t& answer) {
        // Between two fixed colliders a known answer replaces even the comparison of poses.
        if (stays && answer >= 0) {
            if (answer && LayersCollide(c->gameObject()->layer(), other->gameObject()->layer()))
                cb.found.push_back(other);
            return;
        }
        test(other);
        if (stays) unknown.emplace_back(other, &answer);
    });
    // Before the loop below, which reads the answers it stores.
    cb.Remember();
    for (auto& [other, answer] : unknown) {
        if (other->gameObject() == c->gameObject() || (!c->isTrigger_ && !other->isTrigger_) ||
            !LayersCollide(c->gameObject()->layer(), other->gameObject()->layer()))
            continue;  // not asked: no answer to keep
        // No entry, as after the kept list was emptied, leaves the answer at -1, and the pair is
        // asked again next time.
        if (const CachedOverlap* kept = TriggerContacts::Kept(c, other->id_)) *answer = kept->overlap ? 1 : 0;
    }
    for (Collider* other : cb.found) {
        // The lower id comes first, so a pair has one key whichever side found it. For collider 7
        // meeting 3 the key is 3-7, with 3 as a and 7 as b.
        bool first = c->id_ < other->id_;
        PairKey key = first ? PairKey{c->id_, other->id_} : PairKey{other->id_, c->id_};
        out.push_back(first ? Touch{key, c, other} : Touch{key, other, c});
    }
}

// Enter or leave reaches every running component of the object, with the other collider. An enter
// stops as soon as a handler has ended the contact.
void Physics::SendContact(GameObject* go, Collider* other, bool enter, const PairKey& key) {
    // A list of references, since a handler may add or destroy components while it is walked;
    // destroyed ones read as null below.
    std::vector<Ref<Component>> receivers;
    for (auto& comp : go->components()) receivers.emplace_back(comp.get());
    Ref<Collider> otherRef(other);
    for (auto& r : receivers) {
        Component* comp = r.get();
        // Checked before each call, as the previous handler may have destroyed the other collider.
        // A leave doesn't look in contacts_, because its entry is already gone.
        if (!otherRef || (enter && !contacts_.count(key))) return;
        if (!comp || !comp->isActiveAndEnabled()) continue;
        if (enter)
            go->world().SafeCall(comp, "OnTriggerEnter", [&] { comp->OnTriggerEnter(other); });
        else
            go->world().SafeCall(comp, "OnTriggerExit", [&] { comp->OnTriggerExit(other); });
    }
}

// Leaves come as copies, being erased already; enters come as keys and are looked up again,
// because handlers can end contacts still waiting in the list.
void Physics::Deliver(const std::vector<Contact>& leaves, const std::vector<PairKey>& enters) {
    for (const Contact& k : leaves) {
        Collider* a = k.a.get();
        Collider* b = k.b.get();
        if (!a || !b) continue;
        PairKey key{a->id_, b->id_};
        // Only a side that was told of the enter hears of the leave. If a's enter handler removes
        // b's collider, a gets a leave, but b, not told yet, gets neither.
        if (k.toldA) SendContact(a->gameObject(), b, false, key);
        // The first call may have destroyed either collider, so both are checked again.
        if (k.toldB && k.a && k.b) SendContact(b->gameObject(), a, false, key);
    }
    for (const PairKey& key : enters) {
        // An earlier callback may have ended the contact already.
        auto it = contacts_.find(key);
        if (it == contacts_.end() || !it->second.a || !it->second.b) continue;
        Collider* a = it->second.a.get();
        Collider* b = it->second.b.get();
        // Set before the call, so that a contact ended inside the handler still sends this side
        // its leave.
        it->second.toldA = true;
        SendContact(a->gameObject(), b, true, key);
        // The handler may have erased the entry, and with it the iterator, so the contact is
        // looked up anew.
        it = contacts_.find(key);
        if (it == contacts_.end() || !it->second.a || !it->second.b) continue;
        it->second.toldB = true;
        SendContact(b->gameObject(), a, true, key);
    }
}

void Physics::OnSceneUnloading() {
    unloading_ = true;
}

void Physics::OnSceneLoaded() {
    unloading_ = false;
    // Drops the answers about colliders of the former scene; the first pass afterwards fills them
    // again.
    for (Collider* c : colliders_) c->overlaps_.clear();
    // Contacts whose colliders are gone are removed without a callback, as nobody is left to pair
    // them with.
    for (auto it = contacts_.begin(); it != contacts_.end();)
        it = (it->second.a && it->second.b) ? std::next(it) : contacts_.erase(it);
}

// ---- queries ----

namespace {

// A ray on the layers of the mask that skips every collider its origin lies in.
template <class Base>
struct MaskedRay : Base {
    MaskedRay(const btVector3& from, const btVector3& to, Vector3 o, int mask)
        : Base(from, to), origin(o), layerMask(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        Collider* c = ColliderOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        // Takes the place of the base class's group test. Triggers are not excluded, so rays can
        // hit them.
        return c && InMask(c->gameObject()->layer(), layerMask) && !c->ContainsPoint(origin);
    }
    Vector3 origin;
    int layerMask;
};
using NearestRay = MaskedRay<btCollisionWorld::ClosestRayResultCallback>;
using EveryRay = MaskedRay<btCollisionWorld::AllHitsRayResultCallback>;

// Expects a collider that isn't null. The caller works out the distance as fraction times query
// length: 0.25 of 40 is 10.
void FillHit(RaycastHit& hit, Collider* c, const btVector3& point, const btVector3& normal, float distance) {
    hit.collider = c;
    hit.gameObject = c->gameObject();
    hit.transform = c->transform();
    hit.rigidbody = c->attachedRigidbody();
    hit.point = FromBt(point);
    hit.normal = FromBt(normal).Normalized();
    hit.distance = distance;
}

}  // namespace

bool Physics::RaycastIn(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit* hit,
                        int layerMask) {
    Vector3 dir = direction.Normalized();
    // A zero direction gives no ray. The negated comparison also turns away NaN, which
    // `maxDistance <= 0` would let through.
    if (dir == Vector3::Zero() || !(maxDistance > 0)) return false;
    // With the option off, a query sees the poses of the last sync.
    if (autoSyncTransforms) SyncTransforms();
    float len = QueryLength(maxDistance);
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * len);
    NearestRay cb(from, to, origin, layerMask);
    world_->rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    // On a miss the caller's hit is left untouched.
    if (hit)
        FillHit(*hit, ColliderOf(cb.m_collisionObject), cb.m_hitPointWorld, cb.m_hitNormalWorld,
                cb.m_closestHitFraction * len);
    return true;
}

std::vector<RaycastHit> Physics::RaycastAllIn(Vector3 origin, Vector3 direction, float maxDistance,
                                              int layerMask) {
    std::vector<RaycastHit> out;
    Vector3 dir = direction.Normalized();
    if (dir == Vector3::Zero() || !(maxDistance > 0)) return out;
    if (autoSyncTransforms) SyncTransforms();
    float len = QueryLength(maxDistance);
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * len);
    EveryRay cb(from, to, origin, layerMask);
    world_->rayTest(from, to, cb);
    for (int i = 0; i < cb.m_collisionObjects.size(); ++i) {
        RaycastHit h;
        FillHit(h, ColliderOf(cb.m_collisionObjects[i]), cb.m_hitPointWorld[i], cb.m_hitNormalWorld[i],
                cb.m_hitFractions[i] * len);
        out.push_back(h);
    }
    // Bullet reports hits in the order of its tree. Nearest comes first, and equal distances go by
    // id, so the order is repeatable.
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.collider->id() < b.collider->id();
    });
    return out;
}

namespace {

// Colliders overlapping a shape placed somewhere, triggers included.
struct Overlaps : btCollisionWorld::ContactResultCallback {
    Overlaps(const Physics& p, int mask) : physics(p), layerMask(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        Collider* c = ColliderOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return c && InMask(c->gameObject()->layer(), layerMask);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Touching counts here, unlike for trigger contacts, which must reach the tolerance.
        if (cp.getDistance() > 0) return 0;
        // The probe can be on either side, so both are tried. The set absorbs the several contact
        // points of one pair.
        if (Collider* c = ColliderOf(w0->getCollisionObject())) found.insert(c);
        if (Collider* c = ColliderOf(w1->getCollisionObject())) found.insert(c);
        return 0;
    }
    const Physics& physics;
    int layerMask;
    std::set<Collider*> found;
};

std::set<Collider*> OverlapsOf(btCollisionWorld& world, const Physics& p, const btCollisionShape& shape,
                               const btTransform& pose, int layerMask) {
    // Never added to the world; it lends the shape a pose for this one test.
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btCollisionShape*>(&shape));
    probe.setWorldTransform(pose);
    Overlaps cb(p, layerMask);
    world.contactTest(&probe, cb);
    return std::move(cb.found);
}

// Leaves out what the shape overlaps at its start, as rays do with their origin. The set is held
// by reference and must outlive the sweep.
struct NearestSweep : btCollisionWorld::ClosestConvexResultCallback {
    NearestSweep(const btVector3& from, const btVector3& to, int mask, const std::set<Collider*>& skip)
        : ClosestConvexResultCallback(from, to), layerMask(mask), startOverlaps(skip) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        Collider* c = ColliderOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return c && InMask(c->gameObject()->layer(), layerMask) && !startOverlaps.count(c);
    }
    int layerMask;
    const std::set<Collider*>& startOverlaps;
};

}  // namespace

std::vector<Collider*> Physics::OverlapSphereIn(Vector3 center, float radius, int layerMask) {
    if (autoSyncTransforms) SyncTransforms();
    // A negative radius is treated as a point.
    btSphereShape sphere(std::max(radius, 0.0f));
    auto found = OverlapsOf(*world_, *this, sphere, ToBt(center, Quaternion::Identity()), layerMask);
    std::vector<Collider*> out(found.begin(), found.end());
    // The set is ordered by address, which differs from run to run; ids give a stable order.
    std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->id() < b->id(); });
    return out;
}

// Moves the shape in a straight line without turning it. The distance in the hit is how far the
// shape travelled, not how far the contact point lies from the start.
bool Physics::ConvexCastIn(const btConvexShape& shape, Vector3 from, const Quaternion& rot, Vector3 direction,
                           float maxDistance, RaycastHit* hit, int layerMask) {
    Vector3 dir = direction.Normalized();
    if (dir == Vector3::Zero() || !(maxDistance > 0)) return false;
    if (autoSyncTransforms) SyncTransforms();
    float len = QueryLength(maxDistance);
    btTransform start = ToBt(from, rot), end = ToBt(from + dir * len, rot);
    // After the sync, so that start overlaps and sweep see the same poses.
    auto skip = OverlapsOf(*world_, *this, shape, start, layerMask);
    NearestSweep cb(start.getOrigin(), end.getOrigin(), layerMask, skip);
    world_->convexSweepTest(&shape, start, end, cb, 0);
    if (!cb.hasHit()) return false;
    if (hit)
        FillHit(*hit, ColliderOf(cb.m_hitCollisionObject), cb.m_hitPointWorld, cb.m_hitNormalWorld,
                cb.m_closestHitFraction * len);
    return true;
}

// ---- the static forms, on the current device ----

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit, int layerMask) {
    return Current().RaycastIn(origin, direction, maxDistance, &hit, layerMask);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask) {
    return Current().RaycastIn(origin, direction, maxDistance, nullptr, layerMask);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    return Current().RaycastIn(ray.origin, ray.direction, maxDistance, &hit, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            int layerMask) {
    return Current().RaycastAllIn(origin, direction, maxDistance, layerMask);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         int layerMask) {
    btSphereShape sphere(std::max(radius, 0.0f));
    return Current().ConvexCastIn(sphere, origin, Quaternion::Identity(), direction, maxDistance, &hit,
                                  layerMask);
}

bool Physics::CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, RaycastHit& hit,
                          float maxDistance, int layerMask) {
    Vector3 axis = point2 - point1;
    float length = axis.Magnitude();
    // Bullet's capsule lies along Y; turn Y onto the axis between the two end spheres.
    Quaternion rot = Quaternion::Identity();
    // Two equal points leave a sphere, for which any rotation will do.
    if (length > 1e-6f) {
        Vector3 a = axis / length;
        // The cross product and 1 + d form the shortest rotation from Y to the axis once
        // normalized. For an axis along +X they give (0, 0, -1, 1), a quarter turn about Z.
        // Straight down all four would be zero, so a half turn about X is used instead; straight
        // up keeps the identity.
        Vector3 c = Cross(Vector3::Up(), a);
        float d = Dot(Vector3::Up(), a);
        if (c.SqrMagnitude() > 1e-12f)
            rot = Quaternion(c.x, c.y, c.z, 1 + d).Normalized();
        else if (d < 0)
            rot = Quaternion(1, 0, 0, 0);
    }
    // Bullet takes the height between the sphere centres, without the caps: points 2 apart with
    // radius 0.5 make a capsule 3 long.
    btCapsuleShape capsule(std::max(radius, 0.0f), length);
    return Current().ConvexCastIn(capsule, (point1 + point2) * 0.5f, rot, direction, maxDistance, &hit,
                                  layerMask);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask) {
    return Current().OverlapSphereIn(center, radius, layerMask);
}

}  // namespace tv
