/*
 * Coroutines and method calls by name wait here until the device's clock, its frame count or a
 * predicate releases them. Each awaitable writes its condition into the coroutine's promise; Run
 * tests it through Due, continues the coroutine through Resume, then fires the delayed calls that
 * have come due. Stopping or cancelling first sets a flag, because user code may be running in the
 * middle of a list, and Sweep frees flagged entries once depth_ is back to zero. Entries sit
 * behind unique_ptr, so references to them survive when user code adds more.
 */
#include "platform/core/Scheduler.h"

#include <algorithm>
#include <exception>

#include "platform/core/Device.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace tv {

namespace {
// The handle is ignored: deadlines are taken from the current device's clock, which must be the
// one Due later compares them with.
Device& OwnerDevice(Routine::Handle) { return Device::Current(); }
}  // namespace

void WaitSeconds::await_suspend(Routine::Handle h) const {
    auto& w = h.promise().wait;
    w.kind = WaitState::Seconds;
    w.until = OwnerDevice(h).time().time() + seconds;
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const {
    auto& w = h.promise().wait;
    w.kind = WaitState::RealSeconds;
    w.until = OwnerDevice(h).time().unscaledTime() + seconds;
}

void WaitFrames::await_suspend(Routine::Handle h) const {
    auto& w = h.promise().wait;
    w.kind = WaitState::Frames;
    // Waits at least one frame: asked in frame 10, a count of 0 gives 11 and a count of 3 gives
    // 13.
    w.untilFrame = OwnerDevice(h).time().frameCount() + std::max(1, frames);
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    auto& w = h.promise().wait;
    w.kind = WaitState::Until;
    w.predicate = predicate;
}

Scheduler::~Scheduler() { StopEverything(); }

// The entry takes ownership of the coroutine handle. It is listed before its first run, so the
// body can already be found and stopped by name.
void Scheduler::Start(Component* owner, Routine routine, std::string_view name) {
    auto e = std::make_unique<Entry>();
    e->owner = Ref<Component>(owner);
    e->ownerRaw = owner;
    e->name = std::string(name);
    e->handle = routine.release();
    e->startFrame = device_.time().frameCount();
    Entry& ref = *e;
    entries_.push_back(std::move(e));
    // A routine runs at once up to its first wait, as the caller expects.
    Resume(ref);
}

void Scheduler::Resume(Entry& e) {
    if (e.stopped || !e.handle || e.handle.done()) return;
    e.running = true;
    ++depth_;
    // Cleared first, so a suspension that records no condition counts as due.
    e.handle.promise().wait = WaitState{};
    e.handle.resume();
    --depth_;
    e.running = false;
    // An exception ends this routine alone and goes to the log; the pass continues with the
    // others.
    if (auto err = e.handle.promise().error) {
        e.handle.promise().error = nullptr;
        std::string what = "unknown exception";
        try {
            std::rethrow_exception(err);
        } catch (const std::exception& ex) {
            what = ex.what();
        } catch (...) {
        }
        device_.log().Error("Exception in routine '" + e.name + "': " + what);
        e.stopped = true;
    }
    if (e.handle.done()) e.stopped = true;
}

bool Scheduler::Due(const Entry& e) const {
    const auto& w = e.handle.promise().wait;
    const Time& t = device_.time();
    // Never in the frame the routine was started or last resumed from a wait.
    switch (w.kind) {
        case WaitState::None: return true;
        // The slack absorbs floating-point rounding: a wait of 0.5 begun at 2.0 is due at 2.5 even
        // if the clock reads a hair less.
        case WaitState::Seconds: return t.time() + 1e-9 >= w.until;
        case WaitState::RealSeconds: return t.unscaledTime() + 1e-9 >= w.until;
        case WaitState::Frames: return t.frameCount() >= w.untilFrame;
        case WaitState::Until: return !w.predicate || w.predicate();
    }
    return true;
}

void Scheduler::Run() {
    int64_t frame = device_.time().frameCount();
    ++depth_;  // nothing is freed while we walk the lists
    // Routines started during this pass wait for the next frame.
    for (size_t i = 0, n = entries_.size(); i < n; ++i) {
        Entry& e = *entries_[i];
        if (e.stopped) continue;
        Component* owner = e.owner.get();
        if (!owner || !owner->gameObject()->activeInHierarchy()) {
            e.stopped = true;
            continue;
        }
        if (e.startFrame == frame) continue;
        if (Due(e)) Resume(e);
    }

    // The count is taken after the routines ran, so a call they schedule without delay can fire in
    // this pass, while one scheduled by an invoked method waits for the next.
    for (size_t i = 0, n = invokes_.size(); i < n; ++i) {
        InvokeEntry& v = *invokes_[i];
        if (v.cancelled) continue;
        Component* owner = v.owner.get();
        if (!owner) {
            v.cancelled = true;
            continue;
        }
        double now = device_.time().time();
        if (now + 1e-9 < v.due) continue;
        // The next time follows from the due time, not from now: due at 1.0 with a repeat of 0.5
        // and reached at 1.2, it is next due at 1.5. A single call is used up here even if its
        // object is inactive, and is then lost.
        if (v.repeat > 0) v.due += v.repeat;
        else v.cancelled = true;
        // A repeating call keeps its schedule while its object is inactive, but does not fire.
        if (owner->gameObject()->activeInHierarchy()) {
            std::string method = v.method;  // the callee may cancel and so free this entry's text
            if (!owner->CallMethod(method))
                device_.log().Warning("Trying to invoke method " + owner->Type().name + "." + method +
                                      " couldn't be called.");
        }
    }
    --depth_;
    Sweep();
}

void Scheduler::Sweep() {
    if (depth_ > 0) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const std::unique_ptr<Entry>& e) {
                                      if (!e->stopped || e->running) return false;
                                      // Destroying the handle also destroys the locals of a
                                      // routine stopped in the middle of a wait.
                                      if (e->handle) e->handle.destroy();
                                      return true;
                                  }),
                   entries_.end());
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(),
                                  [](const std::unique_ptr<InvokeEntry>& v) { return v->cancelled; }),
                   invokes_.end());
}

// ownerRaw serves only for comparison. The extra test of the live reference keeps out entries
// whose component is gone, even if a new one has the same address.
void Scheduler::Stop(const Component* owner, std::string_view name) {
    for (auto& e : entries_)
        if (e->ownerRaw == owner && e->name == name && e->owner) e->stopped = true;
    Sweep();
}

void Scheduler::StopAll(const Component* owner) {
    for (auto& e : entries_)
        if (e->ownerRaw == owner) e->stopped = true;
    Sweep();
}

void Scheduler::StopAllOn(const GameObject* go) {
    for (auto& e : entries_) {
        Component* c = e->owner.get();
        // Entries whose component no longer exists are ended too, whichever object they were on.
        // Delayed calls are not touched.
        if (!c || c->gameObject() == go) e->stopped = true;
    }
    Sweep();
}

void Scheduler::StopEverything() {
    for (auto& e : entries_) e->stopped = true;
    if (depth_ == 0) {
        for (auto& e : entries_)
            if (e->handle && !e->running) e->handle.destroy();
        entries_.clear();
    }
}

size_t Scheduler::running() const {
    size_t n = 0;
    for (auto& e : entries_)
        if (!e->stopped && e->owner) ++n;
    return n;
}

void Scheduler::Invoke(Component* owner, std::string_view method, double first, double repeat) {
    auto v = std::make_unique<InvokeEntry>();
    v->owner = Ref<Component>(owner);
    v->ownerRaw = owner;
    v->method = std::string(method);
    // A negative delay counts as zero, and even then the call waits for Run.
    v->due = device_.time().time() + std::max(0.0, first);
    v->repeat = repeat;
    invokes_.push_back(std::move(v));
}

void Scheduler::CancelInvoke(const Component* owner, std::string_view method) {
    for (auto& v : invokes_)
        if (v->ownerRaw == owner && (method.empty() || v->method == method)) v->cancelled = true;
}

// Cancelled entries stay listed until a Sweep, so they are skipped. A single call is already
// flagged while its method runs and no longer counts.
bool Scheduler::IsInvoking(const Component* owner, std::string_view method) const {
    for (auto& v : invokes_)
        if (!v->cancelled && v->ownerRaw == owner && v->owner && (method.empty() || v->method == method)) return true;
    return false;
}

}  // namespace tv
