/*
 * Translates between the live objects of the prison and the match-state text, with state_ as the
 * buffer for both directions. To send, GatherState copies the world into it and the text is
 * written from there. To receive, GatherState runs first, the text is applied on top, then
 * WriteBack updates the fixed objects and ApplyProps creates, moves or destroys loose props. Fixed
 * objects are matched by list position and loose props by dynamic index, so the order of the fixed
 * lists must agree between devices. World event effects are mostly handed on to CRWorldState.
 */
#include "match/CRGameInfo.h"

#include <algorithm>

#include "match/CRDoor.h"
#include "match/CRLadder.h"
#include "match/CRProp.h"
#include "match/CRPropBox.h"
#include "match/CRValve.h"
#include "match/CRWorldState.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "profile/Growth.h"

TV_DEFINE_COMPONENT(CRGameInfo)
void CRGameInfo::Describe(tv::TypeBuilder<CRGameInfo>& t) {
    t.Field("goPropClub", &CRGameInfo::goPropClub)
        .Field("goPropSword", &CRGameInfo::goPropSword)
        .Field("goPropBow", &CRGameInfo::goPropBow)
        .Field("goPropLadder", &CRGameInfo::goPropLadder)
        .Field("goPropValve", &CRGameInfo::goPropValve)
        .Field("goPropGift1", &CRGameInfo::goPropGift1)
        .Field("goPropBomb1", &CRGameInfo::goPropBomb1)
        .Field("goChritmasPropClub", &CRGameInfo::goChritmasPropClub)
        .Field("goChritmasPropSword", &CRGameInfo::goChritmasPropSword)
        .Field("goChritmasPropBow", &CRGameInfo::goChritmasPropBow)
        .Field("goPiratePropClub", &CRGameInfo::goPiratePropClub)
        .Field("goPiratePropSword", &CRGameInfo::goPiratePropSword)
        .Field("goPiratePropBow", &CRGameInfo::goPiratePropBow)
        .Field("mrBombOne", &CRGameInfo::mrBombOne)
        .Method("ParseStringToGameInfo", &CRGameInfo::ParseStringToGameInfo);
}

void CRGameInfo::Awake() {
    mInstance = this;
    // When the map has no such object, mrBombOne keeps the value it already had, and the other
    // methods check it before use.
    if (tv::GameObject* tnt = tv::Find("Bomb/TNT")) mrBombOne = tnt->GetComponent<tv::MeshRenderer>();
    Init();
}

void CRGameInfo::OnDestroy() {
    // The comparison keeps a newer instance that has already registered itself from being cleared
    // by the old one going away.
    if (mInstance == this) mInstance = nullptr;
}

void CRGameInfo::Init() {
    // Copies one way only, and a theme without its own template keeps the normal one.
    auto swap = [](tv::TemplateRef& normal, const tv::TemplateRef& themed) {
        if (themed) normal = themed;
    };
    // The normal fields are overwritten in place, so TemplateFor and everything that clones props
    // need not know about themes.
    switch (static_cast<CRThemeType>(GrowthManagerKit::GetCurTheme())) {
        case CRThemeType::ThemeChristmas:
            swap(goPropClub, goChritmasPropClub);
            swap(goPropSword, goChritmasPropSword);
            swap(goPropBow, goChritmasPropBow);
            break;
        case CRThemeType::ThemePirate:
            swap(goPropClub, goPiratePropClub);
            swap(goPropSword, goPiratePropSword);
            swap(goPropBow, goPiratePropBow);
            break;
        default:  // normal, and an unknown stored theme
            break;
    }
}

const tv::TemplateRef* CRGameInfo::TemplateFor(int32_t type) const {
    const tv::TemplateRef* t = nullptr;
    switch (static_cast<CRPropType>(type)) {
        case CRPropType::PropClub: t = &goPropClub; break;
        case CRPropType::PropSword: t = &goPropSword; break;
        case CRPropType::PropBow: t = &goPropBow; break;
        case CRPropType::PropLadder: t = &goPropLadder; break;
        case CRPropType::PropValve: t = &goPropValve; break;
        case CRPropType::PropBomb: t = &goPropBomb1; break;
        case CRPropType::PropGift1NotUse: t = &goPropGift1; break;
        default: return nullptr;
    }
    // An unset template is reported as null, just like an unknown type, so callers need a single
    // check.
    return *t ? t : nullptr;
}

CRProp* CRGameInfo::CreateAPropObj(int32_t type, tv::Vector3 pos) {
    const tv::TemplateRef* t = TemplateFor(type);
    if (!t) return nullptr;
    tv::GameObject* go = tv::Instantiate(*t, pos, tv::Quaternion::Identity());
    if (!go) return nullptr;
    CRProp* prop = go->GetComponentInChildren<CRProp>(true);
    if (!prop) tv::Destroy(go);  // a template without a prop is no loose prop
    return prop;
}

CRWorldState* CRGameInfo::World() const {
    return CRWorldState::mInstance.get();
}

// --- The text ------------------------------------------------------------------------------------

void CRGameInfo::GatherState(CRWorldState& w, bool withProps) {
    // An entry whose object is gone keeps its slot and the value state_ had there. Skipping it
    // would shift the rest: if the second of three valves is gone, the third must still be entry
    // 2.
    auto valves = [](const std::vector<tv::Ref<CRValve>>& from, std::vector<CRValveSyncState>& to) {
        to.resize(from.size());
        for (size_t i = 0; i < from.size(); ++i)
            if (const CRValve* v = from[i].get()) to[i] = {static_cast<int32_t>(v->m_Doorvalvestate), v->isVisible};
    };
    valves(w.staticValves, state_.staticValves);
    valves(w.dynamicValves, state_.dynamicValves);
    state_.ladders.resize(w.dynamicLadders.size());
    for (size_t i = 0; i < w.dynamicLadders.size(); ++i)
        if (const CRLadder* l = w.dynamicLadders[i].get()) state_.ladders[i] = l->isVisible;
    state_.probBoxs.resize(w.probBoxs.size());
    for (size_t i = 0; i < w.probBoxs.size(); ++i)
        if (const CRPropBox* b = w.probBoxs[i].get()) state_.probBoxs[i] = static_cast<int32_t>(b->PropBoxLifeState);
    state_.doors.resize(w.doors.size());
    for (size_t i = 0; i < w.doors.size(); ++i)
        if (const CRDoor* d = w.doors[i].get()) state_.doors[i] = static_cast<int32_t>(d->m_Doorstate);
    // Unlike the lists above, this one is rebuilt from nothing and leaves out dead references,
    // since props are found by index and not by position. Without withProps it stays empty for a
    // received text to fill.
    state_.props.clear();
    if (withProps)
        for (const auto& r : w.props)
            if (const CRProp* p = r.get())
                state_.props.push_back({p->m_DynamicIndex, p->transform()->position(),
                                        static_cast<int32_t>(p->m_Proptype), p->transform()->rotation()});
    state_.PropDynamicIndexCount = w.PropDynamicIndexCount;
    // The renderer wins over the world's flag when the map has a bomb model.
    state_.BombOne = mrBombOne ? mrBombOne->enabled() : w.BombOne;
}

// Appends to what the caller already has in out, and adds nothing when there is no prison world.
void CRGameInfo::AppendGameInfoString(std::string& out) {
    CRWorldState* w = World();
    if (!w) return;
    GatherState(*w, true);
    state_.AppendGameInfoString(out);
}

std::string CRGameInfo::ParseGameInfoToString() {
    std::string out;
    AppendGameInfoString(out);
    return out;
}

// This entry point discards the outcome; ApplyGameInfoText also returns whether the text was
// taken.
void CRGameInfo::ParseStringToGameInfo(const std::string& str) {
    ApplyGameInfoText(str);
}

bool CRGameInfo::ApplyGameInfoText(std::string_view str) {
    CRWorldState* w = World();
    if (!w) return false;
    // Must come before the text is applied: it gives the lists the length of this map's objects
    // and their present values, and empties the prop list.
    GatherState(*w, false);
    // A refused text may have touched state_, but the return comes before WriteBack, so the world
    // itself stays as it was.
    if (!state_.ApplyGameInfoString(str)) {
        tv::LogWarning("match-state text dropped: it does not have eight sections");
        return false;
    }
    WriteBack(*w);
    ApplyProps(*w);
    return true;
}

// Entries are read by the world's list positions without a bounds check. This relies on the lists
// in state_ being at least as long, as GatherState sized them just before, so do not call it on
// its own.
void CRGameInfo::WriteBack(CRWorldState& w) {
    auto valves = [](const std::vector<CRValveSyncState>& from, std::vector<tv::Ref<CRValve>>& to) {
        for (size_t i = 0; i < to.size(); ++i)
            if (CRValve* v = to[i].get()) {
                v->m_Doorvalvestate = static_cast<CRDoorValveState>(from[i].m_Doorvalvestate);
                v->isVisible = from[i].isVisible;
            }
    };
    valves(state_.staticValves, w.staticValves);
    valves(state_.dynamicValves, w.dynamicValves);
    for (size_t i = 0; i < w.dynamicLadders.size(); ++i)
        if (CRLadder* l = w.dynamicLadders[i].get()) l->isVisible = state_.ladders[i];
    for (size_t i = 0; i < w.probBoxs.size(); ++i)
        if (CRPropBox* b = w.probBoxs[i].get()) b->PropBoxLifeState = static_cast<CRLifeState>(state_.probBoxs[i]);
    for (size_t i = 0; i < w.doors.size(); ++i)
        if (CRDoor* d = w.doors[i].get()) d->m_Doorstate = static_cast<CRDoorState>(state_.doors[i]);
    w.PropDynamicIndexCount = state_.PropDynamicIndexCount;
    w.BombOne = state_.BombOne;
}

// Brings the loose props in line with the received list in two passes, removal first and then
// update or creation. With 3 and 5 here and 5 and 8 received, prop 3 is destroyed, 5 is moved and
// 8 is created.
void CRGameInfo::ApplyProps(CRWorldState& w) {
    auto received = [&](int32_t index) {
        for (const CRPropSyncState& p : state_.props)
            if (p.m_DynamicIndex == index) return true;
        return false;
    };
    // Gone from the server's list: gone here too, wherever it stood in ours.
    std::erase_if(w.props, [&](const tv::Ref<CRProp>& r) {
        CRProp* p = r.get();
        // References to props that were destroyed elsewhere are dropped in the same pass.
        if (!p) return true;
        if (received(p->m_DynamicIndex)) return false;
        tv::Destroy(p->gameObject());
        return true;
    });
    for (const CRPropSyncState& s : state_.props) {
        if (CRProp* p = FindProp(s.m_DynamicIndex)) {
            p->transform()->SetRotation(s.rotation);
            p->transform()->SetPosition(s.position);
            continue;
        }
        // New here: at the server's place, unrotated until the next text.
        if (CRProp* p = CreateAPropObj(s.m_Proptype, s.position)) {
            // CreateAPropObj leaves the index unset, and without it the next text could not match
            // this prop and would destroy it.
            p->m_DynamicIndex = s.m_DynamicIndex;
            w.props.emplace_back(p);
        }
    }
}

// --- The server's effects ------------------------------------------------------------------------

void CRGameInfo::ApplyBombInstall(bool install) {
    // World flag and model are switched together, because GatherState reads the bomb's state back
    // from the model when there is one.
    if (CRWorldState* w = World()) w->ApplyBombInstall(install);
    if (mrBombOne) mrBombOne->SetEnabled(install);
}
void CRGameInfo::ApplyValveEnable(int32_t vId) {
    if (CRWorldState* w = World()) w->ApplyValveEnable(vId);
}
void CRGameInfo::ApplyValveKnock(int32_t vId) {
    if (CRWorldState* w = World()) w->ApplyValveKnock(vId);
}
void CRGameInfo::ApplyLadderEnable(int32_t lId) {
    if (CRWorldState* w = World()) w->ApplyLadderEnable(lId);
}
void CRGameInfo::ApplyPropBoxOpen(int32_t pbId) {
    if (CRWorldState* w = World()) w->ApplyPropBoxOpen(pbId);
}
void CRGameInfo::ApplyPropCreate(CRProp* prop) {
    if (CRWorldState* w = World()) w->ApplyPropCreate(prop);
}
// False can also mean that there is no prison world, not just that the world did not remove the
// prop.
bool CRGameInfo::ApplyPropDestroy(CRProp* prop) {
    CRWorldState* w = World();
    return w && w->ApplyPropDestroy(prop);
}
CRProp* CRGameInfo::FindProp(int32_t dynamicIndex) const {
    CRWorldState* w = World();
    return w ? w->FindProp(dynamicIndex) : nullptr;
}
CRPropFacts CRGameInfo::FactsOf(const CRProp& prop) const {
    return {prop.m_DynamicIndex, static_cast<int32_t>(prop.m_Proptype), prop.transform()->position()};
}
// Destroys the object only; the entry in the world's list is not touched here.
void CRGameInfo::DestroyPropObject(CRProp* prop) {
    if (prop) tv::Destroy(prop->gameObject());
}
