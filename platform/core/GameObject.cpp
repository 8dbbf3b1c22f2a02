/*
 * Implements the object hierarchy, switching objects and components on and off, and calls by name.
 * A Transform stores its pose relative to the parent and computes world values by walking up the
 * parents on each request, so moving a parent moves its children without writing to them. The
 * setters skip equal values and otherwise end in MarkChanged, whose counters record movement.
 * GameObject owns its components and reports changes to the World after storing them; Component
 * hands coroutines and timed calls to the device's scheduler.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Device.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Text.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace tv {

// ---- Transform ----

const std::shared_ptr<LifeToken>& Transform::lifeToken() const { return gameObject_->lifeToken(); }

void Transform::MarkChanged() {
    changedAt_ = ++changeTick_;
    ++ownChanges_;
}

Transform* Transform::GetChild(int i) const {
    if (i < 0 || i >= childCount()) return nullptr;
    return children_[static_cast<size_t>(i)];
}

// A root has no parent list, so its place among the world's roots counts instead. 0 is also the
// answer for a root that is not in that list.
int Transform::GetSiblingIndex() const {
    if (!parent_) {
        auto roots = gameObject_->world().Roots();
        auto it = std::find(roots.begin(), roots.end(), gameObject_);
        return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
    }
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// The walk starts at this transform, so a transform counts as a child of itself. A null argument
// gives false.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

// Descends one level per part, through inactive children too. Empty parts are skipped, so "/A//B"
// equals "A/B", and an empty path gives null, not this transform. The first child with a matching
// name is final: if two are called A and just the second has a B, "A/B" finds nothing.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    for (std::string_view part : Split(path, '/')) {
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject_->name() == part && !c->gameObject_->destroyRequested()) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return cur == this ? nullptr : const_cast<Transform*>(cur);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    // The world pose depends on the chain of parents, so it has to be read before the links
    // change.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    bool wasRoot = parent_ == nullptr;
    const uint64_t changes = changeCount();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    // The count goes on from where it stood under the old parent, for this subtree too.
    const uint64_t above = parent_ ? parent_->changeCount() : 0;
    // With a count of 10 and a new parent at 4, this keeps 6 of its own, and MarkChanged below
    // makes it 7. Against a parent already at 12 the unsigned difference would wrap, so it starts
    // from 0.
    ownChanges_ = changes > above ? changes - above : 0;
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::One();
        // A world scale of 2 under a parent scaled by 4 becomes 0.5. On an axis where the parent's
        // scale is 0 no local value could restore the size, so the world scale is kept as it is.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    }
    // Needed even if the setters found equal local values or were skipped, because the new parent
    // alone can move the object in the world. The world is told last, when both child lists and
    // the pose are in place.
    MarkChanged();
    gameObject_->world().OnReparent(gameObject_, wasRoot);
}

// A write of the value already there is no change: the bodies and triggers under the object keep
// their sleep, and nothing below is walked.
void Transform::SetLocalPosition(Vector3 p) {
    if (p == localPosition_) return;
    localPosition_ = p;
    MarkChanged();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    // Normalizing a unit quaternion may move its last bits: the stored value itself is no change.
    if (q == localRotation_) return;
    Quaternion n = q.Normalized();
    if (n == localRotation_) return;
    localRotation_ = n;
    MarkChanged();
}
void Transform::SetLocalScale(Vector3 s) {
    if (s == localScale_) return;
    localScale_ = s;
    MarkChanged();
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 m = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorldMatrix() * m : m;
}

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
    return parent_ ? (parent_->rotation() * localRotation_).Normalized() : localRotation_;
}

// World rotation is parent times local, so local is the parent's inverse times world. The early
// test for a root compares the raw value, since normalizing could alter its last bits and look
// like a change.
void Transform::SetRotation(const Quaternion& q) {
    if (!parent_ && q == localRotation_) return;
    Quaternion n = q.Normalized();
    Quaternion lr = parent_ ? (parent_->rotation().Inverse() * n).Normalized() : n;
    if (lr == localRotation_) return;
    localRotation_ = lr;
    MarkChanged();
}

// Works out both local values before storing either, and counts one change where two separate
// setters could count two.
void Transform::SetPositionAndRotation(Vector3 p, const Quaternion& q) {
    Vector3 lp = parent_ ? parent_->InverseTransformPoint(p) : p;
    Quaternion n = parent_ || !(q == localRotation_) ? q.Normalized() : q;
    Quaternion lr = parent_ ? (parent_->rotation().Inverse() * n).Normalized() : n;
    if (lp == localPosition_ && lr == localRotation_) return;
    localPosition_ = lp;
    localRotation_ = lr;
    MarkChanged();
}

// Multiplies the scales axis by axis and leaves rotation out, so under a rotated child of an
// unevenly scaled parent it is an approximation.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) s = Scale(s, t->localScale_);
    return s;
}

Vector3 Transform::TransformPoint(Vector3 p) const {
    Vector3 local = localRotation_ * Scale(p, localScale_) + localPosition_;
    return parent_ ? parent_->TransformPoint(local) : local;
}

// Undoes TransformPoint in reverse order, from the root down: translation, then rotation, then
// scale. With position 1 and scale 2 on an axis and no rotation, 3 maps to 7, and back by (7 - 1)
// / 2 = 3. An axis scaled to 0 has lost its coordinate, so 0 is returned for it.
Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    Vector3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
    Vector3 v = localRotation_.Inverse() * (inParent - localPosition_);
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {div(v.x, localScale_.x), div(v.y, localScale_.y), div(v.z, localScale_.z)};
}

Vector3 Transform::TransformVector(Vector3 v) const {
    Vector3 local = localRotation_ * Scale(v, localScale_);
    return parent_ ? parent_->TransformVector(local) : local;
}

void Transform::Translate(Vector3 d, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(d) : d));
}

// Multiplying on the right turns about the object's own axes, on the left about the world's.
void Transform::Rotate(Vector3 eulers, Space space) {
    Quaternion q = Quaternion::Euler(eulers);
    if (space == Space::Self) SetLocalRotation(localRotation_ * q);
    else SetRotation(q * rotation());
}

void Transform::Rotate(Vector3 axis, float degrees, Space space) {
    if (space == Space::Self) SetLocalRotation(localRotation_ * Quaternion::AngleAxis(degrees, axis));
    else SetRotation(Quaternion::AngleAxis(degrees, axis) * rotation());
}

void Transform::LookAt(Vector3 p, Vector3 up) {
    Vector3 d = p - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays.
    if (d.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, up));
}

void Transform::LookAt(const Transform* target, Vector3 up) {
    if (target) LookAt(target->position(), up);
}

// ---- GameObject ----

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {
    transform_.gameObject_ = this;
}

GameObject::~GameObject() = default;

void GameObject::SetName(std::string name) {
    if (name == name_) return;
    std::string old = std::move(name_);
    name_ = std::move(name);
    world_->OnRename(this, old);
}

void GameObject::SetTag(std::string tag) {
    if (tag == tag_) return;
    std::string old = std::move(tag_);
    tag_ = std::move(tag);
    world_->OnRetag(this, old);
}

void GameObject::SetLayer(int layer) { layer_ = std::clamp(layer, 0, 31); }

// Stores the object's own setting, then derives the effective one: active under an inactive parent
// is remembered but does not take effect yet. The same holds while pending_ is set.
void GameObject::SetActive(bool active) {
    if (active == activeSelf_) return;
    activeSelf_ = active;
    bool parentActive = !transform_.parent_ || transform_.parent_->gameObject_->activeInHierarchy_;
    world_->SetActiveInHierarchy(this, active && parentActive && !pending_);
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.create) {
        LogError("Cannot add component " + type.name + ": it is abstract or unregistered");
        return nullptr;
    }
    auto c = type.create();
    Component* raw = c.get();
    // The owner is set before the world hears of the component, since most Component methods go
    // through gameObject_. The raw pointer stays valid when the vector grows, because the vector
    // moves the unique_ptr and not the component.
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    world_->ComponentAdded(raw);
    return raw;
}

// Also finds derived types, in the order the components were added. Destroyed ones can still be in
// the list and are passed over.
Component* GameObject::GetComponent(const TypeInfo& type) const {
    for (auto& c : components_)
        if (!c->destroyed_ && IsTypeOrDerived(c->Type(), type)) return c.get();
    return nullptr;
}

Component* GameObject::GetComponent(std::string_view typeName) const {
    for (auto& c : components_) {
        if (c->destroyed_) continue;
        for (const TypeInfo* t = &c->Type(); t; t = t->base)
            if (t->name == typeName) return c.get();
    }
    return nullptr;
}

// Returns how many components took the call. The size is read again on each turn, so components
// added by a receiver get the message as well.
int GameObject::SendMessage(std::string_view method, const Value& arg) {
    if (!activeInHierarchy_) return 0;
    int n = 0;
    // Index loop: a receiver may add components while we call.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->destroyed_ && c->CallMethod(method, arg)) ++n;
    }
    return n;
}

int GameObject::SendMessageUpwards(std::string_view method, const Value& arg) {
    int n = 0;
    // A receiver may destroy this object; the walk then stops, as t may no longer point at
    // anything valid. Inactive objects on the way add 0 but do not end the walk.
    Ref<GameObject> self(this);
    for (Transform* t = &transform_; t; t = t->parent_) {
        n += t->gameObject_->SendMessage(method, arg);
        if (!self) break;
    }
    return n;
}

int GameObject::BroadcastMessage(std::string_view method, const Value& arg) {
    if (!activeInHierarchy_) return 0;
    int n = SendMessage(method, arg);
    // The children are copied as Refs after this object's own receivers have run, because a call
    // may reparent or destroy some of them. Those that are gone by their turn test false and are
    // skipped.
    std::vector<Ref<GameObject>> kids;
    for (Transform* c : transform_.children_) kids.emplace_back(c->gameObject_);
    for (auto& k : kids)
        if (k) n += k->BroadcastMessage(method, arg);
    return n;
}

bool IsTypeOrDerived(const TypeInfo& type, const TypeInfo& base) {
    for (const TypeInfo* t = &type; t; t = t->base)
        if (t == &base) return true;
    return false;
}

const TypeInfo& TypeOf(const Component& c) { return c.Type(); }

// ---- Component ----

Component::~Component() = default;

Transform* Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view t) const { return gameObject_->CompareTag(t); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_ || destroyed_) return;
    enabled_ = enabled;
    if (enabled) gameObject_->world().EnableComponent(this);
    else gameObject_->world().DisableComponent(this);
}

// An invalid routine is dropped silently, one on an inactive object or destroyed component with a
// warning.
void Component::StartCoroutine(Routine routine, std::string_view name) {
    if (!routine.valid()) return;
    if (destroyed_ || !gameObject_->activeInHierarchy()) {
        LogWarning("Coroutine '" + std::string(name) + "' couldn't be started because the object '" +
                   gameObject_->name() + "' is inactive");
        return;
    }
    gameObject_->world().device().scheduler().Start(this, std::move(routine), name);
}

// True means that the name was found and the argument could be converted. The start itself may
// still be refused with a warning if the object is inactive.
bool Component::StartCoroutine(std::string_view name, const Value& arg) {
    const RoutineInfo* r = Type().FindRoutine(name);
    if (!r) return false;
    auto a = ConvertArg(arg, r->arg);
    if (!a) return false;
    StartCoroutine(r->start(*this, *a), name);
    return true;
}

void Component::StopCoroutine(std::string_view name) { gameObject_->world().device().scheduler().Stop(this, name); }
void Component::StopAllCoroutines() { gameObject_->world().device().scheduler().StopAll(this); }

void Component::Invoke(std::string_view method, float time) {
    gameObject_->world().device().scheduler().Invoke(this, method, time, -1);
}
// A rate of 0 or less is passed as -1, the value Invoke uses, so the call is then treated like a
// plain Invoke.
void Component::InvokeRepeating(std::string_view method, float time, float repeatRate) {
    gameObject_->world().device().scheduler().Invoke(this, method, time, repeatRate > 0 ? repeatRate : -1);
}
void Component::CancelInvoke(std::string_view method) {
    gameObject_->world().device().scheduler().CancelInvoke(this, method);
}
bool Component::IsInvoking(std::string_view method) const {
    return gameObject_->world().device().scheduler().IsInvoking(this, method);
}

// An unknown name returns false without a warning, because SendMessage offers each message to
// components that may not have the method. A known method with an unsuitable argument does warn.
// True means the call was handed to SafeCall, not that the method succeeded.
bool Component::CallMethod(std::string_view method, const Value& arg) {
    const MethodInfo* m = Type().FindMethod(method);
    if (!m) return false;
    auto a = ConvertArg(arg, m->arg);
    if (!a) {
        LogWarning("Method " + Type().name + "." + std::string(method) + " takes " + ArgKindName(m->arg) +
                   ", not " + ArgKindName(KindOf(arg)));
        return false;
    }
    gameObject_->world().SafeCall(this, m->name.c_str(), [&] { m->call(*this, *a); });
    return true;
}

}  // namespace tv
