/*
 * Loose props, from the starting batch or from the timed calls, pass through Create, which makes
 * the object and hands its CRProp to CRSynEvent. Chest boxes already stand in the scene and are
 * just revealed. Update checks the server role itself, but GenBombProp and GenValveProp do not, so
 * their caller must. The counters set the limits and the next chest box, and Init clears them.
 */
#include "match/CRSpwanProp.h"

#include <string>

#include "match/CRPlayer.h"
#include "match/CRProp.h"
#include "match/CRPropBox.h"
#include "match/CRSession.h"
#include "match_net/CRSynEvent.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

TV_DEFINE_COMPONENT(CRSpwanProp)
void CRSpwanProp::Describe(tv::TypeBuilder<CRSpwanProp>& t) {
    t.Field("goPropLadder", &CRSpwanProp::goPropLadder)
        .Field("goPropValve", &CRSpwanProp::goPropValve)
        .Field("goPropSword", &CRSpwanProp::goPropSword)
        .Field("goPropClub", &CRSpwanProp::goPropClub)
        .Field("goPropBomb", &CRSpwanProp::goPropBomb)
        .Field("m_CRPlayer", &CRSpwanProp::m_CRPlayer)
        .Field("bGenProp", &CRSpwanProp::bGenProp)
        .Field("m_PropChestBoxReference", &CRSpwanProp::m_PropChestBoxReference)
        .Field("m_PropBombReference", &CRSpwanProp::m_PropBombReference)
        .Field("m_PropValveReference", &CRSpwanProp::m_PropValveReference)
        .Method("Init", &CRSpwanProp::Init)
        .Method("GenBombProp", &CRSpwanProp::GenBombProp)
        .Method("GenValveProp", &CRSpwanProp::GenValveProp)
        .Method("GenChestBoxProp", &CRSpwanProp::GenChestBoxProp);
}

namespace {
// A missing point logs a warning and gives the origin, and the caller still puts its prop there.
tv::Vector3 PointOf(const std::string& prefix, int count) {
    const std::string path = prefix + std::to_string(tv::GameRandom().RangeInclusive(1, count));
    if (tv::GameObject* go = tv::Find(path)) return go->transform()->position();
    tv::LogWarning("no prop point " + path);
    return {};
}
// Their order of reveal.
constexpr int kChestBoxOrder[CRSpwanProp::kChestBoxes] = {1, 8, 6, 7, 5, 3, 4, 2};
}  // namespace

void CRSpwanProp::OnDestroy() {
    if (mInstance == this) mInstance = nullptr;
}

// Clearing bGenProp lets Update make a batch again, so a call in mid-round on the server brings in
// 17 more props.
void CRSpwanProp::Init() {
    bGenProp = false;
    m_PropChestBoxReference = 0;
    m_PropBombReference = 0;
    m_PropValveReference = 0;
    if (tv::GameObject* me = tv::Find("ExampleCharacter")) m_CRPlayer = me->GetComponent<CRPlayer>();
}

tv::Vector3 CRSpwanProp::getRandomPropPosition() const {
    return PointOf("SpawnPosition/PropPosition/Position", 26);
}
// Timed valves share the prop points but stop at number 20; those of the starting batch use
// getRandomPropPosition and can land on all 26.
tv::Vector3 CRSpwanProp::getRandomValvePosition() const {
    return PointOf("SpawnPosition/PropPosition/Position", 20);
}
tv::Vector3 CRSpwanProp::GetRandomBombPropPosition() const {
    return PointOf("SpawnPosition/PropPosition/BombPosition/BombPosition", 8);
}

// An object whose template carries no CRProp is still made here, but no create event is raised for
// it.
void CRSpwanProp::Create(const tv::TemplateRef& t, tv::Vector3 at) {
    if (!t) return;
    tv::GameObject* go = tv::Instantiate(t, at, tv::Quaternion::Identity());
    if (CRProp* prop = go ? go->GetComponent<CRProp>() : nullptr) CRSynEvent::GenPropCreateEvent(prop);
}

void CRSpwanProp::Update() {
    // The server player (the cop) makes the batch: on every other device the props arrive with the
    // match-state text.
    if (bGenProp || !crsession::IsServer() || crsession::RoundTimeRest() - 15 <= 0) return;
    // Stays false while this device is not the server, so one that gets the role later still makes
    // the batch, provided more than 15 seconds are left.
    bGenProp = true;
    // Six ladders, three valves, four swords and four clubs; repeating an entry is how a kind gets
    // its share.
    const tv::TemplateRef* batch[] = {&goPropLadder, &goPropValve,  &goPropSword,  &goPropClub, &goPropLadder,
                                      &goPropLadder, &goPropValve,  &goPropClub,   &goPropLadder, &goPropSword,
                                      &goPropClub,   &goPropLadder, &goPropSword,  &goPropLadder, &goPropValve,
                                      &goPropClub,   &goPropSword};
    // Points are drawn independently, so two props may land on the same one.
    for (const tv::TemplateRef* t : batch) Create(*t, getRandomPropPosition());
}

void CRSpwanProp::GenBombProp() {
    // Counts tries, not bombs still lying about: one picked up does not free a place.
    if (m_PropBombReference >= kMaxTimedProps) return;
    Create(goPropBomb, GetRandomBombPropPosition());
    ++m_PropBombReference;
}

void CRSpwanProp::GenValveProp() {
    if (m_PropValveReference >= kMaxTimedProps) return;
    Create(goPropValve, getRandomValvePosition());
    ++m_PropValveReference;
}

void CRSpwanProp::GenChestBoxProp() {
    if (m_PropChestBoxReference < kChestBoxes) {
        const std::string path = "PropBoxs/PropChestBox" + std::to_string(kChestBoxOrder[m_PropChestBoxReference]);
        tv::GameObject* go = tv::Find(path);
        if (CRPropBox* box = go ? go->GetComponent<CRPropBox>() : nullptr)
            box->Reveal();
        else
            tv::LogWarning("no chest box " + path);
    }
    // Moves on even when the box was not found, so a missing one costs its turn and does not block
    // the rest. Counts 0, 1 and 2 stand for boxes 1, 8 and 6.
    ++m_PropChestBoxReference;
}
