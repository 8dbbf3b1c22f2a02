#pragma once
// The device's objects: creation, lookup, activation, the lifecycle hooks and deferred destruction.
#include <algorithm>
#include <exception>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"

namespace tv {

class Device;

class World {
public:
    explicit World(Device& device);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Device& device() const { return device_; }

    // A new root object, active, in the world at once (no hooks run until components are added).
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);

    // Global lookups see active objects only (objects kept across loads included).
    // A name or a path "A/B/C"; a path may begin below a root, and "/A/B" must begin at a root.
    GameObject* Find(std::string_view nameOrPath) const;
    GameObject* FindWithTag(std::string_view tag) const;
    // Creation order.
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    // First enabled camera-like component lookups are left to their subsystems; this finds by type.
    template <class T>
    T* FindObjectOfType() const;
    template <class T>
    std::vector<T*> FindObjectsOfType() const;

    // Roots in scene order (pending objects of a loading scene excluded).
    std::vector<GameObject*> Roots() const;
    size_t objectCount() const { return objects_.size(); }
    // Moves on whenever an object or component is made, freed, activated, deactivated or moved to
    // another parent: a lookup through the hierarchy keyed on it need not walk it again until then.
    uint64_t hierarchyVersion() const { return hierarchyVersion_; }
    size_t componentCount() const;

    // Deferred to the end of the frame (or after `delay` seconds of game time).
    void Destroy(GameObject* go, float delay = 0);
    void Destroy(Component* c, float delay = 0);
    void DestroyImmediate(GameObject* go);
    void DestroyImmediate(Component* c);
    void DontDestroyOnLoad(GameObject* go);

    // Frame phases, called by the device.
    void RunFixedUpdate();
    void RunStartAndUpdate();
    void RunLateUpdate();
    void RunOnGUI();
    void ProcessDestroyQueue(double now);
    void ApplicationQuit();
    void ApplicationPause(bool paused);

    // Scene support, used by the scene loader.
    void MarkPending(GameObject* root, bool pending);
    void ActivateTree(GameObject* root);
    // Wakes a whole loaded scene: all flags first, then the creation hooks in scene order.
    void ActivateScene(const std::vector<GameObject*>& roots);
    // Destroys everything with hooks (the device is closing).
    void DestroyAll();
    // Destroys every root not kept across loads, with disable and destroy hooks.
    void UnloadSceneObjects();
    // Destroys a tree that never became part of the world (no hooks ran).
    void DiscardPending(GameObject* root);

    // Calls a hook safely: an exception is logged and the frame goes on.
    template <class F>
    void SafeCall(Component* c, const char* hook, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            ReportHookFailure(c, hook, e.what());
        } catch (...) {
            ReportHookFailure(c, hook, "unknown exception");
        }
    }
    void ReportHookFailure(Component* c, const char* hook, const char* what);

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    enum List { kUpdate = 0, kLate = 1, kFixed = 2, kGUI = 3, kListCount = 4 };

    void Index(GameObject* go);
    void Unindex(GameObject* go);
    void OnRename(GameObject* go, const std::string& oldName);
    void OnRetag(GameObject* go, const std::string& oldTag);
    void OnReparent(GameObject* go, bool wasRoot);

    void ComponentAdded(Component* c);
    void EnableComponent(Component* c);   // OnEnable and hook lists, if the object is active
    void DisableComponent(Component* c);  // OnDisable and out of the hook lists
    void SetActiveInHierarchy(GameObject* go, bool active);
    void Activate(GameObject* go);
    void MarkActive(GameObject* root, std::vector<Ref<GameObject>>& woke);
    void RunActivationHooks(const std::vector<Ref<GameObject>>& woke);
    void Deactivate(GameObject* go);
    void AddToLists(Component* c);
    void RemoveFromLists(Component* c);
    void Compact(List l);
    template <class F>
    void RunList(List l, const char* hook, F&& call);
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void CollectTree(GameObject* go, std::vector<GameObject*>& out) const;
    bool MatchesPath(const GameObject* go, const std::vector<std::string_view>& parts, bool rooted) const;
    template <class F>
    void ForEachComponent(F&& f) const;

    Device& device_;
    std::vector<std::unique_ptr<GameObject>> objects_;  // unordered; each knows its slot
    std::vector<GameObject*> roots_;                    // scene order
    std::unordered_map<std::string, std::vector<GameObject*>> byName_;
    std::unordered_map<std::string, std::vector<GameObject*>> byTag_;
    uint64_t nextCreation_ = 1;
    uint64_t hierarchyVersion_ = 1;

    std::vector<Component*> lists_[kListCount];
    bool dirty_[kListCount] = {};
    int iterating_[kListCount] = {};
    std::vector<Ref<Component>> pendingStart_;

    struct PendingDestroy {
        Ref<GameObject> go;
        Ref<Component> component;
        double due;
    };
    std::vector<PendingDestroy> destroyQueue_;

    // FindObjectsOfType's answers, each good while hierarchyVersion_ stands.
    struct TypeLookup {
        uint64_t version = 0;
        std::vector<Component*> components;
    };
    mutable std::unordered_map<const TypeInfo*, TypeLookup> byType_;
};

template <class F>
void World::ForEachComponent(F&& f) const {
    for (const auto& o : objects_)
        if (!o->pending_ && o->activeInHierarchy_)
            for (const auto& c : o->components_)
                if (!c->destroyed_) f(c.get());
}

template <class T>
T* World::FindObjectOfType() const {
    T* best = nullptr;
    uint64_t bestIndex = UINT64_MAX;
    for (const auto& o : objects_)
        if (!o->pending_ && o->activeInHierarchy_ && o->creationIndex_ < bestIndex)
            if (T* c = o->template GetComponent<T>()) {
                best = c;
                bestIndex = o->creationIndex_;
            }
    return best;
}

template <class T>
std::vector<T*> World::FindObjectsOfType() const {
    // Game code asks every frame; the answer holds until the hierarchy changes.
    TypeLookup& found = byType_[&T::StaticType()];
    if (found.version != hierarchyVersion_) {
        found.version = hierarchyVersion_;
        std::vector<std::pair<uint64_t, Component*>> all;
        for (const auto& o : objects_)
            if (!o->pending_ && o->activeInHierarchy_)
                for (auto& c : o->components_)
                    if (!c->destroyed_ && IsTypeOrDerived(c->Type(), T::StaticType()))
                        all.emplace_back(o->creationIndex_, c.get());
        std::stable_sort(all.begin(), all.end(), [](auto& a, auto& b) { return a.first < b.first; });
        found.components.clear();
        for (auto& f : all) found.components.push_back(f.second);
    }
    std::vector<T*> out;
    out.reserve(found.components.size());
    for (Component* c : found.components) out.push_back(static_cast<T*>(c));
    return out;
}

}  // namespace tv
