/*
 * Poses a ship part picked by its object name, when either the local record or the local CRPlayer
 * says the post is held. Init has to run first, as the lever is set to the two rotations it
 * stores.
 */
#include "match/CRRotation.h"

#include "match/CRPlayer.h"
#include "match/CRSession.h"
#include "match_net/CRPlayerInfo.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

TV_DEFINE_COMPONENT(CRRotation)
void CRRotation::Describe(tv::TypeBuilder<CRRotation>& t) {
    t.Field("rotateSpeed", &CRRotation::rotateSpeed)
        .Field("m_UpRotation", &CRRotation::m_UpRotation)
        .Field("m_DownRotation", &CRRotation::m_DownRotation)
        .Method("Init", &CRRotation::Init);
}

void CRRotation::Init() {
    tv::Transform* t = transform();
    m_UpRotation = t->rotation();
    // Really turned for a moment so the transform works out the down rotation, then put back
    // before Init returns.
    t->Rotate(tv::Vector3{0, 0, 1}, 90, tv::Space::World);
    m_DownRotation = t->rotation();
    t->SetRotation(m_UpRotation);
}

void CRRotation::Update() {
    const CRPlayerInfo* info = crsession::MyInfo();
    const CRPlayer* me = CRPlayer::mInstance.get();
    if (name() == "duo") {
        // At the default speed this is 190 * 0.25 = 47.5 degrees per second.
        if ((info && info->mPilotReady) || (me && me->m_PilotReady))
            transform()->Rotate(tv::Vector3{1, 0, 0}, rotateSpeed * tv::GameTime().deltaTime() * 0.25f, tv::Space::World);
    } else if (name() == "k" && tv::GameTime().frameCount() % 15 == 0) {
        // Checked every 15th frame, so the lever may follow the post a few frames late.
        const bool captain = (info && info->mCaptainReady) || (me && me->m_CaptainReady);
        transform()->SetRotation(captain ? m_DownRotation : m_UpRotation);
    }
}
