/*
 * Start sets up three repeating calls, and each passes its tick to CRSpwanProp if there is one.
 * The strings are the method names registered in Describe, so a rename has to change both.
 */
#include "match/CRTimer.h"

#include "match/CRSession.h"
#include "match/CRSpwanProp.h"
#include "platform/core/Fields.h"

TV_DEFINE_COMPONENT(CRTimer)
void CRTimer::Describe(tv::TypeBuilder<CRTimer>& t) {
    t.Method("GenChestBoxProp", &CRTimer::GenChestBoxProp)
        .Method("GenRandomBombProp", &CRTimer::GenRandomBombProp)
        .Method("GenRandomValveProp", &CRTimer::GenRandomValveProp);
}

void CRTimer::Start() {
    InvokeRepeating("GenChestBoxProp", 5, 60);
    // On a device that is the server throughout, the fifth and last bomb comes at 120 + 4 * 180 =
    // 840 s.
    InvokeRepeating("GenRandomBombProp", 120, 180);
    InvokeRepeating("GenRandomValveProp", 180, 30);
}

void CRTimer::GenChestBoxProp() {
    if (CRSpwanProp* s = CRSpwanProp::mInstance.get()) s->GenChestBoxProp();
}
void CRTimer::GenRandomBombProp() {
    if (!crsession::IsServer()) return;
    if (CRSpwanProp* s = CRSpwanProp::mInstance.get()) s->GenBombProp();
}
void CRTimer::GenRandomValveProp() {
    if (!crsession::IsServer()) return;
    if (CRSpwanProp* s = CRSpwanProp::mInstance.get()) s->GenValveProp();
}
