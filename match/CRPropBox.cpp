/*
 * A box goes from Live to Died in GenProp, which draws whether a prop comes out. Update looks at
 * the state alone, so setting PropBoxLifeState to Died is enough to give a box its open look and
 * switch its collider off on the next frame. Reveal leaves the state as it is, so on a box that is
 * already Died the next Update undoes it.
 */
#include "match/CRPropBox.h"

#include "match/CRProp.h"
#include "match_net/CRSynEvent.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/physics/Collider.h"
#include "platform/render/RenderComponents.h"

TV_DEFINE_COMPONENT(CRPropBox)
void CRPropBox::Describe(tv::TypeBuilder<CRPropBox>& t) {
    t.Field("goPropClub", &CRPropBox::goPropClub)
        .Field("goPropSword", &CRPropBox::goPropSword)
        .Field("goPropBow", &CRPropBox::goPropBow)
        .Field("goPropLadder", &CRPropBox::goPropLadder)
        .Field("goPropValve", &CRPropBox::goPropValve)
        .Field("goPropGift1NotUse", &CRPropBox::goPropGift1NotUse)
        .Field("PropBoxID", &CRPropBox::PropBoxID)
        .Field("PropBoxLifeState", &CRPropBox::PropBoxLifeState)
        .Method("GenProp", &CRPropBox::GenProp)
        .Method("Reveal", &CRPropBox::Reveal);
}

namespace {
// Switches the renderer and leaves the child object active; a missing child or renderer is skipped
// silently.
void ShowChild(tv::Transform* t, const char* child, bool on) {
    if (tv::Transform* c = t->Find(child))
        if (auto* r = c->gameObject()->GetComponent<tv::MeshRenderer>()) r->SetEnabled(on);
}
void SetBoxCollider(tv::GameObject* go, bool on) {
    if (auto* c = go->GetComponent<tv::BoxCollider>()) c->SetEnabled(on);
}
}  // namespace

void CRPropBox::OnDestroy() {
    if (mInstance == this) mInstance = nullptr;
}

void CRPropBox::Update() {
    if (PropBoxLifeState != CRLifeState::Died) return;
    SetBoxCollider(gameObject(), false);
    if (IsChestBox()) {
        ShowChild(transform(), "BeginLooking", false);
        ShowChild(transform(), "EndLooking", true);
    }
}

void CRPropBox::GenProp() {
    // Striking an open box again must not farm props.
    if (PropBoxLifeState == CRLifeState::Died) return;
    // Only a 2 out of 1 to 4 passes, and the second draw then picks one of four templates, so each
    // kind has a chance of 1 in 16. An empty template yields nothing.
    if (tv::GameRandom().RangeInclusive(1, 4) == 2) {
        const tv::TemplateRef* pick[] = {&goPropClub, &goPropSword, &goPropLadder, &goPropValve};
        const tv::TemplateRef& t = *pick[tv::GameRandom().RangeInclusive(1, 4) - 1];
        if (t) {
            tv::GameObject* go = tv::Instantiate(t, transform()->position(), tv::Quaternion::Identity());
            if (CRProp* prop = go ? go->GetComponent<CRProp>() : nullptr) CRSynEvent::GenPropCreateEvent(prop);
        }
    }
    // Reached after a losing draw too, so a box that gave nothing is spent as well.
    PropBoxLifeState = CRLifeState::Died;
    SetBoxCollider(gameObject(), false);
}

void CRPropBox::Reveal() {
    SetBoxCollider(gameObject(), true);
    ShowChild(transform(), "BeginLooking", true);
    ShowChild(transform(), "EndLooking", false);
}
