/*
 * Owns the game objects and drives their components from Awake to OnDestroy. Activation sets the
 * flags of a whole subtree before running hooks, and an enabled component waits in pendingStart_
 * until its Start has run, after which it joins the per-phase hook lists. Hooks may add, disable
 * or destroy things while a walk is under way, so walks use indices and Ref handles, and removal
 * from a hook list only nulls the slot until Compact runs. Deferred destruction collects in
 * destroyQueue_ and ends in DestroyNow or DestroyComponentNow, which run the hooks before freeing.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <exception>

#include "platform/core/Device.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Text.h"
#include "platform/core/TypeRegistry.h"

namespace tv {

namespace {
// Keeps an index list sorted by creation, so lookups return the oldest match. A new object lands
// at the end, while a renamed or retagged one may land in the middle.
void InsertByCreation(std::vector<GameObject*>& v, GameObject* go) {
    auto it = std::lower_bound(v.begin(), v.end(), go, [](GameObject* a, GameObject* b) {
        return a->creationIndex() < b->creationIndex();
    });
    v.insert(it, go);
}

void EraseFrom(std::vector<GameObject*>& v, GameObject* go) { v.erase(std::remove(v.begin(), v.end(), go), v.end()); }
}  // namespace

World::World(Device& device) : device_(device) {}

void World::ReportHookFailure(Component* c, const char* hook, const char* what) {
    device_.log().Error("Exception in " + c->Type().name + "." + hook + " on '" + c->gameObject()->name() +
                        "': " + what);
}

World::~World() {
    // The device is going away: no hooks, just free everything.
    for (auto& o : objects_) {
        for (auto& c : o->components_) c->destroyed_ = true;
        o->MarkDead();
    }
    objects_.clear();
}

GameObject* World::CreateObject(std::string name, Transform* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject* go = owned.get();
    // The creation index must be set before Index below, which sorts by it. The store index is the
    // object's slot in objects_, taken before the push.
    go->creationIndex_ = nextCreation_++;
    go->storeIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
    ++hierarchyVersion_;
    if (parent) {
        go->transform_.parent_ = parent;
        parent->children_.push_back(&go->transform_);
        GameObject* p = parent->gameObject();
        // A child made under a pending or inactive parent starts in the same state, so it stays
        // out of lookups until the parent's tree is woken.
        go->pending_ = p->pending_;
        go->activeInHierarchy_ = p->activeInHierarchy_ && go->activeSelf_;
    } else {
        roots_.push_back(go);
        go->activeInHierarchy_ = true;
    }
    Index(go);
    return go;
}

void World::Index(GameObject* go) {
    InsertByCreation(byName_[go->name_], go);
    InsertByCreation(byTag_[go->tag_], go);
}

void World::Unindex(GameObject* go) {
    // Uses the current name and tag as keys, so it must run while these still match the entries
    // the object was filed under.
    if (auto it = byName_.find(go->name_); it != byName_.end()) {
        EraseFrom(it->second, go);
        if (it->second.empty()) byName_.erase(it);
    }
    if (auto it = byTag_.find(go->tag_); it != byTag_.end()) {
        EraseFrom(it->second, go);
        if (it->second.empty()) byTag_.erase(it);
    }
}

void World::OnRename(GameObject* go, const std::string& oldName) {
    // The object already carries its new name here, so the old one has to be passed in to find the
    // list it must leave.
    if (auto it = byName_.find(oldName); it != byName_.end()) EraseFrom(it->second, go);
    InsertByCreation(byName_[go->name_], go);
}

void World::OnRetag(GameObject* go, const std::string& oldTag) {
    if (auto it = byTag_.find(oldTag); it != byTag_.end()) EraseFrom(it->second, go);
    InsertByCreation(byTag_[go->tag_], go);
}

void World::OnReparent(GameObject* go, bool wasRoot) {
    ++hierarchyVersion_;
    bool isRoot = go->transform_.parent_ == nullptr;
    if (wasRoot && !isRoot) {
        EraseFrom(roots_, go);
        // Only a root's flag is consulted when a scene unloads, so a root that becomes a child
        // gives up its own and shares the fate of its new root.
        go->keepOnLoad_ = false;
    } else if (!wasRoot && isRoot) {
        // An object that becomes a root goes to the end of the scene order, wherever it stood
        // before.
        roots_.push_back(go);
    }
    Transform* p = go->transform_.parent_;
    bool parentActive = !p || p->gameObject()->activeInHierarchy_;
    // The new parent may change whether the object is active. Hooks run only if the result differs
    // from the current state, so moving between two active parents is silent.
    SetActiveInHierarchy(go, go->activeSelf_ && parentActive && !go->pending_);
}

bool World::MatchesPath(const GameObject* go, const std::vector<std::string_view>& parts, bool rooted) const {
    const Transform* t = go->transform();
    // Compares from the last part upwards through the parents. With B under A under root R, "A/B"
    // matches because the walk may stop below R, but "/A/B" does not, since t is then R and not
    // null.
    for (size_t i = parts.size(); i-- > 0;) {
        if (!t || t->gameObject()->name() != parts[i]) return false;
        t = t->parent();
    }
    return !rooted || t == nullptr;
}

GameObject* World::Find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') == std::string_view::npos) {
        auto it = byName_.find(std::string(nameOrPath));
        if (it == byName_.end()) return nullptr;
        // The list is in creation order, so the oldest visible object wins. An object with an
        // immediate destruction queued is skipped although it still exists until the queue is
        // processed.
        for (GameObject* go : it->second)
            if (go->activeInHierarchy_ && !go->pending_ && !go->destroyRequested_) return go;
        return nullptr;
    }
    // front() is valid because the string holds at least one slash.
    bool rooted = nameOrPath.front() == '/';
    std::vector<std::string_view> parts;
    for (auto p : Split(nameOrPath, '/'))
        if (!p.empty()) parts.push_back(p);
    // Empty parts are dropped, so "A//B" reads as "A/B", and a string of slashes alone leaves
    // nothing to look for.
    if (parts.empty()) return nullptr;
    // The last part names the object itself, so the name index narrows the candidates before any
    // parents are walked.
    auto it = byName_.find(std::string(parts.back()));
    if (it == byName_.end()) return nullptr;
    for (GameObject* go : it->second)
        if (go->activeInHierarchy_ && !go->pending_ && !go->destroyRequested_ && MatchesPath(go, parts, rooted))
            return go;
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    auto it = byTag_.find(std::string(tag));
    if (it == byTag_.end()) return nullptr;
    for (GameObject* go : it->second)
        if (go->activeInHierarchy_ && !go->pending_ && !go->destroyRequested_) return go;
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    auto it = byTag_.find(std::string(tag));
    if (it == byTag_.end()) return out;
    for (GameObject* go : it->second)
        if (go->activeInHierarchy_ && !go->pending_ && !go->destroyRequested_) out.push_back(go);
    return out;
}

std::vector<GameObject*> World::Roots() const {
    std::vector<GameObject*> out;
    for (GameObject* r : roots_)
        if (!r->pending_) out.push_back(r);
    return out;
}

size_t World::componentCount() const {
    size_t n = 0;
    for (auto& o : objects_) n += o->components_.size();
    return n;
}

// ---- lifecycle ----

void World::ComponentAdded(Component* c) {
    ++hierarchyVersion_;
    GameObject* go = c->gameObject_;
    // On an inactive or pending object no hook runs now; awoken_ stays false and
    // RunActivationHooks calls Awake once the object wakes.
    if (!go->activeInHierarchy_ || go->pending_) return;
    c->awoken_ = true;
    SafeCall(c, "Awake", [&] { c->Awake(); });
    if (!c->destroyed_ && c->enabled_) EnableComponent(c);
}

void World::EnableComponent(Component* c) {
    GameObject* go = c->gameObject_;
    // enableCalled_ makes OnEnable and OnDisable alternate: a second enable without a disable
    // between them does nothing.
    if (c->destroyed_ || !c->enabled_ || !go->activeInHierarchy_ || go->pending_ || c->enableCalled_) return;
    if (!c->awoken_) {
        c->awoken_ = true;
        SafeCall(c, "Awake", [&] { c->Awake(); });
        // Awake may have disabled or destroyed the component or switched its object off, so the
        // conditions are tested again before OnEnable.
        if (c->destroyed_ || !c->enabled_ || !go->activeInHierarchy_) return;
    }
    c->enableCalled_ = true;
    SafeCall(c, "OnEnable", [&] { c->OnEnable(); });
    // OnEnable may disable its own component. DisableComponent has then cleared enableCalled_, and
    // listing the component here would leave a disabled one receiving updates.
    if (!c->enableCalled_ || c->destroyed_) return;
    // A component that has had its Start goes straight back into the hook lists; a new one waits
    // for RunStartAndUpdate.
    if (c->started_) AddToLists(c);
    else pendingStart_.emplace_back(c);
}

void World::DisableComponent(Component* c) {
    if (!c->enableCalled_) return;
    // Cleared before the hook, so a nested disable from inside OnDisable returns at once instead
    // of calling it again.
    c->enableCalled_ = false;
    RemoveFromLists(c);
    SafeCall(c, "OnDisable", [&] { c->OnDisable(); });
}

void World::AddToLists(Component* c) {
    uint32_t hooks = c->Type().hooks;
    static constexpr uint32_t bits[kListCount] = {kHookUpdate, kHookLateUpdate, kHookFixedUpdate, kHookOnGUI};
    // A slot of -1 means not listed. Testing it keeps a component from entering a list twice and
    // so being called twice a frame.
    for (int l = 0; l < kListCount; ++l)
        if ((hooks & bits[l]) && c->slots_[l] < 0) {
            c->slots_[l] = static_cast<int32_t>(lists_[l].size());
            lists_[l].push_back(c);
        }
}

void World::RemoveFromLists(Component* c) {
    for (int l = 0; l < kListCount; ++l)
        if (c->slots_[l] >= 0) {
            // The entry is nulled, not erased, because RunList may be walking this list and
            // erasing would shift components under its index.
            lists_[l][static_cast<size_t>(c->slots_[l])] = nullptr;
            c->slots_[l] = -1;
            dirty_[l] = true;
        }
}

void World::Compact(List l) {
    // Entries cannot move while a walk of this list is running; the dirty flag stays set, so the
    // holes are closed after it.
    if (!dirty_[l] || iterating_[l] > 0) return;
    auto& v = lists_[l];
    size_t w = 0;
    // Closes the holes in order: [A, null, C] becomes [A, C], and C's slot changes from 2 to 1.
    // Each slot must be rewritten, or a later removal would null another component's entry.
    for (size_t r = 0; r < v.size(); ++r)
        if (v[r]) {
            v[w] = v[r];
            v[w]->slots_[l] = static_cast<int32_t>(w);
            ++w;
        }
    v.resize(w);
    dirty_[l] = false;
}

void World::CollectTree(GameObject* go, std::vector<GameObject*>& out) const {
    // Parents come before their children; DestroyNow relies on this when it frees in reverse.
    out.push_back(go);
    for (Transform* c : go->transform_.children_) CollectTree(c->gameObject_, out);
}

void World::SetActiveInHierarchy(GameObject* go, bool active) {
    if (active == go->activeInHierarchy_) return;
    if (active) Activate(go);
    else Deactivate(go);
}

void World::Activate(GameObject* root) {
    std::vector<Ref<GameObject>> woke;
    MarkActive(root, woke);
    RunActivationHooks(woke);
}

void World::MarkActive(GameObject* root, std::vector<Ref<GameObject>>& woke) {
    // Flags first, so that hooks see the whole subtree's final state.
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        Transform* p = go->transform_.parent_;
        // A parent is popped and flagged before its children are pushed, so this reads its new
        // state. An object that fails the test is skipped with its whole subtree, as its children
        // never reach the stack.
        bool parentActive = !p || p->gameObject()->activeInHierarchy_;
        if (!go->activeSelf_ || !parentActive || go->pending_) continue;
        go->activeInHierarchy_ = true;
        ++hierarchyVersion_;
        woke.emplace_back(go);
        // Pushed in reverse so that they pop in sibling order: for children X and Y, Y goes on
        // first and X is visited first.
        for (auto it = go->transform_.children_.rbegin(); it != go->transform_.children_.rend(); ++it)
            stack.push_back((*it)->gameObject_);
    }
}

void World::RunActivationHooks(const std::vector<Ref<GameObject>>& woke) {
    for (auto& ref : woke) {
        // A hook may free this object or add components to it. The Ref is tested again on each
        // turn, and an index survives a reallocation of the vector where an iterator would not.
        for (size_t i = 0; ref && i < ref->components_.size(); ++i) {
            Component* c = ref->components_[i].get();
            // An earlier hook may have switched the object off again; its remaining components
            // then wait for the next activation.
            if (c->destroyed_ || !ref->activeInHierarchy_) continue;
            if (!c->awoken_) {
                c->awoken_ = true;
                SafeCall(c, "Awake", [&] { c->Awake(); });
            }
            if (ref && !c->destroyed_ && c->enabled_) EnableComponent(c);
        }
    }
}

void World::Deactivate(GameObject* root) {
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    std::vector<Ref<GameObject>> slept;
    // Objects that were already inactive are left out, so their components get no second round of
    // hooks.
    for (GameObject* go : tree)
        if (go->activeInHierarchy_) {
            go->activeInHierarchy_ = false;
            ++hierarchyVersion_;
            slept.emplace_back(go);
        }
    for (auto& ref : slept) {
        if (!ref) continue;
        // Routines on the object are stopped before its OnDisable hooks run.
        device_.scheduler().StopAllOn(ref.get());
        for (size_t i = 0; ref && i < ref->components_.size(); ++i) {
            Component* c = ref->components_[i].get();
            if (!c->destroyed_) DisableComponent(c);
        }
    }
}

void World::RunFixedUpdate() {
    // A count, not a flag, so that Compact holds off until the outermost walk of this list has
    // finished.
    ++iterating_[kFixed];
    RunList(kFixed, "FixedUpdate", [](Component* c) { c->FixedUpdate(); });
    --iterating_[kFixed];
    Compact(kFixed);
}

// One guard around the whole walk rather than one per call: a throwing hook is reported and the
// walk resumes with the next component.
template <class F>
void World::RunList(List l, const char* hook, F&& call) {
    auto& v = lists_[l];
    size_t i = 0;
    // The length is fixed at the start, so a component listed during the walk gets its first call
    // in the next one. Removals only null entries, so n stays within the list.
    const size_t n = v.size();
    while (i < n) {
        try {
            for (; i < n; ++i)
                if (Component* c = v[i]) call(c);
        } catch (const std::exception& e) {
            // The entry is read again because the hook may have removed its component before
            // throwing, in which case nothing is reported.
            if (Component* c = v[i]) ReportHookFailure(c, hook, e.what());
            // Steps past the component that threw; without this the outer loop would call it again
            // without end.
            ++i;
        } catch (...) {
            if (Component* c = v[i]) ReportHookFailure(c, hook, "unknown exception");
            ++i;
        }
    }
}

void World::RunStartAndUpdate() {
    // First-frame hooks, including those of components enabled by another first-frame hook.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        // Copied, because a Start hook that enables another component appends to this vector and
        // may move its storage.
        Ref<Component> ref = pendingStart_[i];
        Component* c = ref.get();
        // A component disabled and enabled again before its first frame is queued twice; started_
        // stops the second entry from running Start again.
        if (!c || c->started_ || !c->enableCalled_) continue;
        // Set before the hook, so that a component which disables and re-enables itself in Start
        // is listed directly and not queued again.
        c->started_ = true;
        SafeCall(c, "Start", [&] { c->Start(); });
        // Joining the lists here, before the Update walk below, gives the component its first
        // Update in the same frame as its Start.
        if (ref && c->enableCalled_ && !c->destroyed_) AddToLists(c);
    }
    pendingStart_.clear();

    ++iterating_[kUpdate];
    RunList(kUpdate, "Update", [](Component* c) { c->Update(); });
    --iterating_[kUpdate];
    Compact(kUpdate);
}

void World::RunLateUpdate() {
    ++iterating_[kLate];
    RunList(kLate, "LateUpdate", [](Component* c) { c->LateUpdate(); });
    --iterating_[kLate];
    Compact(kLate);
}

void World::RunOnGUI() {
    ++iterating_[kGUI];
    RunList(kGUI, "OnGUI", [](Component* c) { c->OnGUI(); });
    --iterating_[kGUI];
    Compact(kGUI);
}

void World::ApplicationQuit() {
    // Handles are gathered before any hook runs, because a hook may destroy objects and change the
    // store being walked. Components on inactive objects are not included.
    std::vector<Ref<Component>> all;
    ForEachComponent([&](Component* c) { all.emplace_back(c); });
    for (auto& r : all)
        if (Component* c = r.get()) SafeCall(c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
}

void World::ApplicationPause(bool paused) {
    std::vector<Ref<Component>> all;
    ForEachComponent([&](Component* c) { all.emplace_back(c); });
    for (auto& r : all)
        if (Component* c = r.get()) SafeCall(c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
}

// ---- destruction ----

void World::Destroy(GameObject* go, float delay) {
    if (!go) return;
    // A negative delay counts as zero. The due time is in game time, so it moves only as that
    // clock does.
    double due = device_.time().time() + std::max(0.0f, delay);
    // Hides the object from name and tag lookups at once. With a delay it stays findable until its
    // time comes.
    if (delay <= 0) go->destroyRequested_ = true;
    destroyQueue_.push_back(PendingDestroy{Ref<GameObject>(go), {}, due});
}

void World::Destroy(Component* c, float delay) {
    if (!c) return;
    double due = device_.time().time() + std::max(0.0f, delay);
    destroyQueue_.push_back(PendingDestroy{{}, Ref<Component>(c), due});
}

void World::DestroyImmediate(GameObject* go) {
    if (go) DestroyNow(go);
}

void World::DestroyImmediate(Component* c) {
    if (c) DestroyComponentNow(c);
}

void World::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    // Only a root survives a load; a child is kept with its root, as the editor does.
    go->transform_.root()->gameObject()->keepOnLoad_ = true;
}

void World::ProcessDestroyQueue(double now) {
    // Destroy hooks may queue more destructions; those that are due run in the same pass.
    for (int pass = 0; pass < 16 && !destroyQueue_.empty(); ++pass) {
        // Splits the queue by due time: at now = 2.0 an entry due at 1.5 runs and one due at 3.0
        // waits. The small tolerance absorbs rounding in summed times. After 16 passes, whatever
        // the hooks have still queued stays for the next call.
        std::vector<PendingDestroy> due, later;
        for (auto& p : destroyQueue_) (p.due <= now + 1e-9 ? due : later).push_back(std::move(p));
        // Put back before any hook runs, so that destructions queued by hooks join the waiting
        // ones and are looked at in the next pass.
        destroyQueue_ = std::move(later);
        if (due.empty()) break;
        for (auto& p : due) {
            // A handle whose target is already gone, such as a child freed with its parent, gives
            // null and is passed over.
            if (GameObject* go = p.go.get()) DestroyNow(go);
            else if (Component* c = p.component.get()) DestroyComponentNow(c);
        }
    }
}

void World::DestroyNow(GameObject* root) {
    if (!root || !root->lifeToken()->alive) return;
    root->destroyRequested_ = true;
    std::vector<GameObject*> raw;
    CollectTree(root, raw);
    // Handles replace the raw pointers, since a hook below may free any part of the tree.
    std::vector<Ref<GameObject>> tree(raw.begin(), raw.end());
    for (auto& r : tree)
        if (r) r->destroyRequested_ = true;

    // Disable hooks, then destroy hooks, then free.
    for (auto& r : tree) {
        if (!r) continue;
        device_.scheduler().StopAllOn(r.get());
        // Cleared before the hooks, so that EnableComponent refuses any attempt to switch a
        // component back on while the tree is going down.
        r->activeInHierarchy_ = false;
        ++hierarchyVersion_;
        for (size_t i = 0; r && i < r->components_.size(); ++i) {
            Component* c = r->components_[i].get();
            if (!c->destroyed_) DisableComponent(c);
        }
    }
    for (auto& r : tree) {
        for (size_t i = 0; r && i < r->components_.size(); ++i) {
            Component* c = r->components_[i].get();
            // A component that never had its Awake gets no OnDestroy either.
            if (c->destroyed_ || !c->awoken_) continue;
            // Set before the hook, so a nested destruction of the same component skips it.
            c->destroyed_ = true;
            ++hierarchyVersion_;
            SafeCall(c, "OnDestroy", [&] { c->OnDestroy(); });
        }
    }
    if (!root->lifeToken()->alive) return;  // a destroy hook freed it already

    // Only the top of the tree is unlinked from outside; the links below it vanish with the
    // objects themselves.
    if (Transform* p = root->transform_.parent_) {
        auto& sib = p->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &root->transform_), sib.end());
        root->transform_.parent_ = nullptr;
    } else {
        EraseFrom(roots_, root);
    }
    ++hierarchyVersion_;
    // Free children before parents.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* go = it->get();
        if (!go) continue;
        for (auto& c : go->components_) {
            // A component already marked destroyed was skipped by the disable pass, so its list
            // entries are nulled here, before its memory goes.
            RemoveFromLists(c.get());
            c->destroyed_ = true;
            c->MarkDead();
        }
        Unindex(go);
        go->MarkDead();
        size_t slot = go->storeIndex_;
        // The last object fills the gap, which avoids shifting the store. Freeing slot 1 of [A, B,
        // C, D] leaves [A, D, C], and D's storeIndex_ becomes 1.
        if (slot != objects_.size() - 1) {
            std::swap(objects_[slot], objects_.back());
            objects_[slot]->storeIndex_ = slot;
        }
        objects_.pop_back();  // frees the object and its components
    }
}

void World::DestroyComponentNow(Component* c) {
    if (!c || c->destroyed_ || !c->lifeToken()->alive) return;
    // Either hook below may free the component, so the handle is tested after each before c is
    // touched again.
    Ref<Component> ref(c);
    device_.scheduler().StopAll(c);
    DisableComponent(c);
    if (!ref) return;
    c->destroyed_ = true;
    ++hierarchyVersion_;
    if (c->awoken_) SafeCall(c, "OnDestroy", [&] { c->OnDestroy(); });
    if (!ref) return;
    RemoveFromLists(c);
    c->MarkDead();
    // The object owns its components, so erasing the entry frees this one.
    auto& comps = c->gameObject_->components_;
    for (auto it = comps.begin(); it != comps.end(); ++it)
        if (it->get() == c) {
            comps.erase(it);
            break;
        }
}

// ---- scenes ----

void World::MarkPending(GameObject* root, bool pending) {
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    ++hierarchyVersion_;
    for (GameObject* go : tree) {
        // Taking a tree out of the world clears its active flags without hooks. Lifting the mark
        // does not restore them; ActivateScene does that.
        go->pending_ = pending;
        if (pending) go->activeInHierarchy_ = false;
    }
}

void World::ActivateTree(GameObject* root) { ActivateScene({root}); }

void World::ActivateScene(const std::vector<GameObject*>& roots) {
    // Every object of the scene is active before the first creation hook runs, so that a lookup
    // in a creation hook finds objects that come later in the file.
    std::vector<Ref<GameObject>> woke;
    for (GameObject* r : roots) MarkPending(r, false);
    for (GameObject* r : roots) {
        // MarkActive only ever sets flags, so a root that is switched off itself must be cleared
        // here to end up inactive.
        r->activeInHierarchy_ = false;
        ++hierarchyVersion_;
        MarkActive(r, woke);
    }
    RunActivationHooks(woke);
}

void World::DestroyAll() {
    // The device is closing: every object, kept ones included, gets its disable and destroy hooks.
    std::vector<Ref<GameObject>> all;
    // A copy is needed because DestroyNow erases from roots_, and handles because one root's hooks
    // may free another.
    for (GameObject* r : roots_) all.emplace_back(r);
    for (auto& r : all)
        if (r) DestroyNow(r.get());
    destroyQueue_.clear();
}

void World::UnloadSceneObjects() {
    std::vector<Ref<GameObject>> doomed;
    // Pending roots belong to a scene still being loaded, so they are spared along with the kept
    // ones.
    for (GameObject* r : roots_)
        if (!r->keepOnLoad_ && !r->pending_) doomed.emplace_back(r);
    for (auto& r : doomed)
        if (r) DestroyNow(r.get());
    // Anything queued for later belonged to the old scene or is gone.
    std::vector<PendingDestroy> keep;
    // An entry stays if its target outlived the unload, such as a timed destruction on a kept
    // root.
    for (auto& p : destroyQueue_)
        if (p.go || p.component) keep.push_back(std::move(p));
    destroyQueue_ = std::move(keep);
}

void World::DiscardPending(GameObject* root) {
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    // Marking the components destroyed beforehand makes DestroyNow pass over them in both its
    // disable and destroy passes, so the tree is freed without hooks.
    for (GameObject* go : tree)
        for (auto& c : go->components_) c->destroyed_ = true;  // no hooks ever ran
    ++hierarchyVersion_;
    DestroyNow(root);
}

}  // namespace tv
