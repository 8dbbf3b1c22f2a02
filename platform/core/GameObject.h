#pragma once
// Game objects and their transforms. Objects belong to the device's world; references between
// objects are weak handles (tv::Ref) that read as null once the object is destroyed.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Value.h"

namespace tv {

class World;
struct TypeInfo;

enum class Space { Self, World };

class Transform {
public:
    GameObject* gameObject() const { return gameObject_; }
    const std::shared_ptr<LifeToken>& lifeToken() const;

    Transform* parent() const { return parent_; }
    // Keeps the world pose by default, as a re-parent in the editor does.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    bool IsChildOf(const Transform* other) const;
    // A child by name or relative path "A/B/C"; inactive children included.
    Transform* Find(std::string_view path) const;

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p);
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q);
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s);
    Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;
    void SetPositionAndRotation(Vector3 p, const Quaternion& q);

    Vector3 forward() const { return rotation() * Vector3::Forward(); }
    Vector3 up() const { return rotation() * Vector3::Up(); }
    Vector3 right() const { return rotation() * Vector3::Right(); }

    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    // Rotation only.
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return rotation().Inverse() * d; }
    // Rotation and scale.
    Vector3 TransformVector(Vector3 v) const;

    void Translate(Vector3 d, Space space = Space::Self);
    void Rotate(Vector3 eulers, Space space = Space::Self);
    void Rotate(Vector3 axis, float degrees, Space space = Space::Self);
    void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::Up());
    void LookAt(const Transform* target, Vector3 worldUp = Vector3::Up());

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }

    // Set by every change of this transform or of an ancestor; physics clears it after syncing.
    bool hasChanged() const {
        for (const Transform* t = this; t; t = t->parent_)
            if (t->changedAt_ > clearedAt_) return true;
        return false;
    }
    void ClearChanged() { clearedAt_ = changeTick_; }
    // Moves on with every change of any transform of this thread's device.
    static uint64_t changeTick() { return changeTick_; }
    // Counts every change of this transform or of an ancestor, for consumers that keep their own
    // last-seen value instead of sharing the flag.
    uint64_t changeCount() const {
        uint64_t n = 0;
        for (const Transform* t = this; t; t = t->parent_) n += t->ownChanges_;
        return n;
    }

private:
    friend class GameObject;
    friend class World;
    void MarkChanged();
    GameObject* gameObject_ = nullptr;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::One();
    // A change is stamped on the transform written only, and read up the parents: a move of an
    // avatar need not walk its whole skeleton. Stamps count up per device thread.
    static inline thread_local uint64_t changeTick_ = 0;
    uint64_t changedAt_ = ++changeTick_;
    uint64_t clearedAt_ = 0;
    uint64_t ownChanges_ = 0;
};

class GameObject : public Object {
public:
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name);
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag);
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int layer);

    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    World& world() const { return *world_; }
    uint64_t creationIndex() const { return creationIndex_; }

    // Components, in the order they were added.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* AddComponent(const TypeInfo& type);
    template <class T>
    T* AddComponent() {
        return static_cast<T*>(AddComponent(T::StaticType()));
    }
    Component* GetComponent(const TypeInfo& type) const;
    Component* GetComponent(std::string_view typeName) const;
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // The same into a list the caller keeps, for lookups made every frame.
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    // On this object or below it, depth-first pre-order, children in sibling order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Calls by name: every component of the object that has the method; a missing receiver is
    // skipped. Returns how many components received the call.
    int SendMessage(std::string_view method, const Value& arg = {});
    int SendMessageUpwards(std::string_view method, const Value& arg = {});
    int BroadcastMessage(std::string_view method, const Value& arg = {});

private:
    friend class World;
    friend class SceneManager;
    friend class Component;
    GameObject(World& world, std::string name);
    // The components of type T in this subtree, depth first; a false from `f` ends the walk.
    template <class T, class F>
    bool VisitPreOrder(bool includeInactive, F&& f) const;

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool pending_ = false;       // built but not yet part of the world (a scene still loading)
    bool keepOnLoad_ = false;
    uint64_t creationIndex_ = 0;
    size_t storeIndex_ = 0;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

// Type test through the registry, so component hierarchies need no RTTI.
bool IsTypeOrDerived(const TypeInfo& type, const TypeInfo& base);
const TypeInfo& TypeOf(const Component& c);

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (!c->destroyed_ && IsTypeOrDerived(c->Type(), T::StaticType())) return static_cast<T*>(c.get());
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    GetComponents(out);
    return out;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    out.clear();
    for (auto& c : components_)
        if (!c->destroyed_ && IsTypeOrDerived(c->Type(), T::StaticType())) out.push_back(static_cast<T*>(c.get()));
}

template <class T, class F>
bool GameObject::VisitPreOrder(bool includeInactive, F&& f) const {
    if (!includeInactive && !activeInHierarchy_) return true;
    for (auto& c : components_)
        if (!c->destroyed_ && IsTypeOrDerived(c->Type(), T::StaticType()))
            if (!f(static_cast<T*>(c.get()))) return false;
    // A visitor that has had enough stops the whole walk, not only this object's part of it.
    for (Transform* ch : transform_.children_)
        if (!ch->gameObject_->VisitPreOrder<T>(includeInactive, f)) return false;
    return true;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    VisitPreOrder<T>(includeInactive, [&](T* c) {
        if (!found) found = c;
        return false;
    });
    return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    VisitPreOrder<T>(includeInactive, [&](T* c) {
        out.push_back(c);
        return true;
    });
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace tv
