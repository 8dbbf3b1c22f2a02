/*
 * Collects the prison's objects into lists when the world awakes, then finds them again by id to
 * carry out events on them. Scene objects keep the ids they carry, while loose props get theirs
 * from a running counter as they are listed. The lists hold references that may have gone empty,
 * so the searches test each one before reading it.
 */
#include "match/CRWorldState.h"

#include <algorithm>

#include "match/CRDoor.h"
#include "match/CRLadder.h"
#include "match/CRProp.h"
#include "match/CRPropBox.h"
#include "match/CRValve.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/render/RenderComponents.h"

TV_DEFINE_COMPONENT(CRWorldState)
void CRWorldState::Describe(tv::TypeBuilder<CRWorldState>& t) {
    t.Field("staticValves", &CRWorldState::staticValves)
        .Field("dynamicValves", &CRWorldState::dynamicValves)
        .Field("dynamicLadders", &CRWorldState::dynamicLadders)
        .Field("probBoxs", &CRWorldState::probBoxs)
        .Field("doors", &CRWorldState::doors)
        .Field("props", &CRWorldState::props)
        .Field("PropDynamicIndexCount", &CRWorldState::PropDynamicIndexCount)
        .Field("BombOne", &CRWorldState::BombOne)
        .Method("ApplyBombInstall", &CRWorldState::ApplyBombInstall)
        .Method("ApplyValveEnable", &CRWorldState::ApplyValveEnable)
        .Method("ApplyValveKnock", &CRWorldState::ApplyValveKnock)
        .Method("ApplyLadderEnable", &CRWorldState::ApplyLadderEnable)
        .Method("ApplyPropBoxOpen", &CRWorldState::ApplyPropBoxOpen);
}

namespace {
// A missing root gives an empty list, not an error. When except is null nothing is filtered out,
// so a map without that branch keeps all it finds.
template <class T>
std::vector<tv::Ref<T>> Under(const char* path, tv::GameObject* except = nullptr) {
    std::vector<tv::Ref<T>> out;
    tv::GameObject* root = tv::Find(path);
    if (!root) return out;
    for (T* c : root->GetComponentsInChildren<T>())
        if (!except || !c->transform()->IsChildOf(except->transform())) out.emplace_back(c);
    return out;
}
}  // namespace

void CRWorldState::Awake() {
    mInstance = this;
    BuildLists();
}

void CRWorldState::OnDestroy() {
    // Clears the pointer only if it still names this object, so a world that has already taken
    // over stays registered.
    if (mInstance == this) mInstance = nullptr;
}

void CRWorldState::BuildLists() {
    // Maps keep the sockets apart from the building, but a misplaced "ValveStaticBox" must still not
    // put its valves in both lists.
    staticValves = Under<CRValve>("Skookum-house1", tv::Find("ValveStaticBox"));
    for (auto& v : staticValves) v->isVisible = true;
    dynamicValves = Under<CRValve>("ValveStaticBox");
    for (auto& v : dynamicValves) v->isVisible = false;
    probBoxs = Under<CRPropBox>("PropBoxs");
    dynamicLadders = Under<CRLadder>("LadderStaticBox");
    doors = Under<CRDoor>("Skookum-house1/doors");
    // Forgets the listed props without destroying them and restarts the numbering. Doing this
    // during a match would hand out indexes that props still in the scene already carry.
    props.clear();
    PropDynamicIndexCount = 0;
    BombOne = false;
}

bool CRWorldState::IsBombInstalled() {
    CRWorldState* w = mInstance.get();
    return w && w->BombOne;
}

// The flag is set even when the model or its renderer is missing, so the rules do not depend on
// the visual.
void CRWorldState::ApplyBombInstall(bool install) {
    if (tv::GameObject* tnt = tv::Find("Bomb/TNT"))
        if (auto* r = tnt->GetComponent<tv::MeshRenderer>()) r->SetEnabled(install);
    BombOne = install;
}

namespace {
// The member pointer names the id field to compare, so one search serves valves, ladders and
// boxes. The cast lets that field have another integer or enum type.
template <class T, class Id>
T* First(const std::vector<tv::Ref<T>>& list, Id T::*field, int32_t id) {
    for (const auto& r : list)
        if (r && static_cast<int32_t>((*r).*field) == id) return r.get();
    return nullptr;
}
}  // namespace

void CRWorldState::ApplyValveEnable(int32_t vId) {
    if (CRValve* v = First(dynamicValves, &CRValve::m_ValveID, vId)) v->isVisible = true;
}

// Static valves are searched first, so a dynamic valve with the same id is reached only when no
// static one matches.
void CRWorldState::ApplyValveKnock(int32_t vId) {
    CRValve* v = First(staticValves, &CRValve::m_ValveID, vId);
    if (!v) v = First(dynamicValves, &CRValve::m_ValveID, vId);
    if (v) v->SetDoorValveState();
}

void CRWorldState::ApplyLadderEnable(int32_t lId) {
    if (CRLadder* l = First(dynamicLadders, &CRLadder::m_LadderID, lId)) l->isVisible = true;
}

void CRWorldState::ApplyPropBoxOpen(int32_t pbId) {
    if (CRPropBox* b = First(probBoxs, &CRPropBox::PropBoxID, pbId)) {
        b->GenProp();
        b->PropBoxLifeState = CRLifeState::Died;
    }
}

// The counter only goes up, so an index is not reused after a removal: with 0, 1 and 2 created and
// 1 destroyed, the next prop gets 3.
void CRWorldState::ApplyPropCreate(CRProp* prop) {
    if (!prop) return;
    prop->m_DynamicIndex = PropDynamicIndexCount++;
    props.emplace_back(prop);
}

// The object is destroyed whether or not it was listed; only the result tells the two cases apart.
// It is unlisted first, so the list does not keep a reference to it.
bool CRWorldState::ApplyPropDestroy(CRProp* prop) {
    if (!prop) return false;
    auto it = std::find_if(props.begin(), props.end(), [&](const tv::Ref<CRProp>& p) { return p.get() == prop; });
    const bool listed = it != props.end();
    if (listed) props.erase(it);
    tv::Destroy(prop->gameObject());
    return listed;
}

// Compares the stored index and not the position, since the two drift apart: once prop 1 is
// removed, prop 2 sits at position 1.
CRProp* CRWorldState::FindProp(int32_t dynamicIndex) const {
    for (const auto& p : props)
        if (p && p->m_DynamicIndex == dynamicIndex) return p.get();
    return nullptr;
}
