/*
 * Tracks the live hub and raises the static world events only while there is one. Awake fills
 * mInstance, OnDestroy and Disable empty it, and the Gen functions all pass through
 * RaiseThroughHub, which tests it. The slot and the events are thread_local, so a raise on another
 * thread sees neither this hub nor its subscribers.
 */
#include "match_net/CRSynEvent.h"

#include "platform/core/Fields.h"

TV_DEFINE_COMPONENT(CRSynEvent)
void CRSynEvent::Describe(tv::TypeBuilder<CRSynEvent>& t) {
    t.Method("Disable", &CRSynEvent::Disable);
}

void CRSynEvent::Awake() {
    mInstance = this;
}

void CRSynEvent::OnDestroy() {
    // A newer hub may already have taken the slot in its Awake; the late destruction of an older
    // one must not clear it.
    if (mInstance == this) mInstance = nullptr;
}

void CRSynEvent::Disable() {
    mInstance = nullptr;
}

namespace {
template <class... Args>
void RaiseThroughHub(const tv::Event<Args...>& event, Args... args) {
    if (CRSynEvent::mInstance) event.Raise(args...);
}
}  // namespace

void CRSynEvent::GenBombInstall(bool bInstall) {
    RaiseThroughHub(OnBombInstall, bInstall);
}
void CRSynEvent::GenValveEnableEvent(int32_t vId) {
    RaiseThroughHub(OnValveEnable, vId);
}
void CRSynEvent::GenValveKnockEvent(int32_t vId) {
    RaiseThroughHub(OnValveKnock, vId);
}
void CRSynEvent::GenLadderEnableEvent(int32_t lId) {
    RaiseThroughHub(OnLadderEnable, lId);
}
void CRSynEvent::GenProbBoxOpenEvent(int32_t pbId) {
    RaiseThroughHub(OnPropBoxOpen, pbId);
}
void CRSynEvent::GenPropCreateEvent(CRProp* prop) {
    RaiseThroughHub(OnPropCreate, prop);
}
void CRSynEvent::GenPropDestroyEvent(CRProp* prop) {
    RaiseThroughHub(OnPropDestroy, prop);
}
