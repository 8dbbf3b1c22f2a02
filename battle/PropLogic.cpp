/*
 * Drops a pick-up at a randomly chosen spot on a fixed beat. Start looks the spots up in the
 * scene, and Update compares two level-time stamps to keep the beat, then instantiates the
 * template and schedules its removal.
 */
#include "battle/PropLogic.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

TV_DEFINE_COMPONENT(PropLogic)
void PropLogic::Describe(tv::TypeBuilder<PropLogic>& t) {
    t.Field("go1Position", &PropLogic::go1Position)
        .Field("go2Position", &PropLogic::go2Position)
        .Field("go3Position", &PropLogic::go3Position)
        .Field("go4Position", &PropLogic::go4Position)
        .Field("goPropBullet", &PropLogic::goPropBullet)
        .Field("mOldTime", &PropLogic::mOldTime)
        .Field("mCurTime", &PropLogic::mCurTime);
}

void PropLogic::Start() {
    tv::Ref<tv::Transform>* slots[] = {&go1Position, &go2Position, &go3Position, &go4Position};
    // The scene numbers the spots from 1, so i = 0 looks up "PropBullet/1/PropBulletPosition". A
    // spot that is not found leaves its slot as it was.
    for (int i = 0; i < 4; ++i)
        if (tv::GameObject* p = tv::Find("PropBullet/" + std::to_string(i + 1) + "/PropBulletPosition"))
            *slots[i] = p->transform();
}

void PropLogic::Update() {
    mCurTime = static_cast<float>(tv::GameTime().timeSinceLevelLoad());
    if (mCurTime - mOldTime < 15) return;
    // Stamped before the checks below, so an empty slot or missing template skips this drop and
    // the next try comes 15 s later.
    mOldTime = mCurTime;
    tv::Ref<tv::Transform>* slots[] = {&go1Position, &go2Position, &go3Position, &go4Position};
    tv::Transform* at = slots[tv::GameRandom().RangeInclusive(1, 4) - 1]->get();
    if (!at || !goPropBullet) return;
    if (tv::GameObject* p = tv::Instantiate(goPropBullet, at->position(), at->rotation())) tv::Destroy(p, 30);
}
