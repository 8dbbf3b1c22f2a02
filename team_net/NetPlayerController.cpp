/*
 * Drives the figure of another player from the record in pInfo. On each Update, UpdateMySelf
 * copies weapon, status, rotation and position out of the record, and the rest of Update compares
 * mCurStatus with mOldStatus to start the death and revival clips. Weapon changes, tag and gun
 * levels go as messages to the object in myWeaponManager, so Awake has to find that before it
 * sends. OnDamaged runs the other way and reports a hit to the player the figure stands for.
 */
#include "team_net/NetPlayerController.h"

#include <algorithm>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Animation.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "team_net/ZarnMultiplayerManager.h"

TV_DEFINE_COMPONENT(NetPlayerController)
void NetPlayerController::Describe(tv::TypeBuilder<NetPlayerController>& t) {
    t.Field("bodyTransform", &NetPlayerController::bodyTransform)
        .Field("gunTransform", &NetPlayerController::gunTransform)
        .Field("baseRotation", &NetPlayerController::baseRotation)
        .Field("AnimationObject", &NetPlayerController::AnimationObject)
        .Field("handAnimationObject", &NetPlayerController::handAnimationObject)
        .Field("pInfo", &NetPlayerController::pInfo)
        .Field("mOldWeapon", &NetPlayerController::mOldWeapon)
        .Field("mCurWeapon", &NetPlayerController::mCurWeapon)
        .Field("goIsOnfireOnline", &NetPlayerController::goIsOnfireOnline)
        .Field("synFirePoint", &NetPlayerController::synFirePoint)
        .Field("mOldStatus", &NetPlayerController::mOldStatus)
        .Field("mCurStatus", &NetPlayerController::mCurStatus)
        .Field("myWeaponManager", &NetPlayerController::myWeaponManager)
        .Field("handDefaultRotation", &NetPlayerController::handDefaultRotation)
        .Method("OnDamaged", &NetPlayerController::OnDamaged)
        .Method("SetWeaponType", &NetPlayerController::SetWeaponType)
        .Method("SetPlayerStatus", &NetPlayerController::SetPlayerStatus)
        .Method("UpdateMySelf", &NetPlayerController::UpdateMySelf);
}

namespace {
tv::Animation* AnimationOf(const tv::Ref<tv::Transform>& t) {
    return t ? t->gameObject()->GetComponent<tv::Animation>() : nullptr;
}
void Loop(tv::Animation* a, const char* clip) {
    // Called on every Update while the state lasts, so Play is issued only when the clip is not
    // already running.
    if (a && !a->IsPlaying(clip)) a->Play(clip);
}
void Stop(tv::Animation* a) {
    if (a) a->Stop();
}
void Play(tv::Animation* a, const char* clip) {
    if (a) a->Play(clip);
}
// The first object of that name below `t`, depth first.
tv::Transform* FindBelow(tv::Transform* t, const std::string& name) {
    for (tv::Transform* c : t->children()) {
        if (c->gameObject()->name() == name) return c;
        if (tv::Transform* deeper = FindBelow(c, name)) return deeper;
    }
    return nullptr;
}
}  // namespace

int NetPlayerController::WeaponSlot(int32_t weaponType) {
    // Slots mostly sit one below the type, but types 7 and 8 map to slots 7 and 6. Type 1 and
    // unknown values fall to slot 0.
    switch (weaponType) {
        case 2: return 1;  // M67
        case 3: return 2;  // STW_25
        case 4: return 3;  // M87T
        case 5: return 4;  // MP5KA4
        case 6: return 5;  // RPG
        case 7: return 7;  // AWP
        case 8: return 6;  // BallisticKnife
        default: return 0;
    }
}

bool NetPlayerController::online() const {
    auto* mgr = ZarnMultiplayerManager::mInstance.get();
    // Without a manager the figure counts as online, so SetPosition glides instead of jumping.
    return !mgr || mgr->online();
}

tv::Transform* NetPlayerController::ArmRig() const {
    tv::Transform* hand = handAnimationObject.get();
    tv::Transform* parent = hand ? hand->parent() : nullptr;
    // The rig is two levels above the hand object; null when either level is missing.
    return parent ? parent->parent() : nullptr;
}

void NetPlayerController::Awake() {
    goIsOnfireOnline = tv::Find("IsFireOnline");
    if (tv::GameObject* fire = goIsOnfireOnline.get())
        if (tv::Component* r = fire->GetComponent("MeshRenderer")) r->SetEnabled(false);
    // A holder already set through the field wins over the search. This must come before
    // SendTagAndLevels, because SendToWeapons silently drops messages while there is no holder.
    if (!myWeaponManager)
        if (tv::Transform* holder = FindBelow(transform(), "WeaponManager")) myWeaponManager = holder->gameObject();
    if (tv::Transform* rig = ArmRig()) handDefaultRotation = rig->localRotation();
    SendTagAndLevels();
}

void NetPlayerController::Start() {
    if (tv::Transform* gun = gunTransform.get()) baseRotation = gun->localRotation();
    // Sent again because pInfo may have been filled since Awake.
    SendTagAndLevels();
}

void NetPlayerController::SendToWeapons(const char* method, const tv::Value& arg) {
    if (tv::GameObject* holder = myWeaponManager.get()) holder->SendMessage(method, arg);
}

void NetPlayerController::SendTagAndLevels() {
    SendToWeapons("SetMyTag", tv::Value(pInfo.mId));
    // The receiver gets the levels by position alone: MP5KA4 1, STW25 2, Deagle 3 and M87T 4 give
    // "1_2_3_4".
    std::string levels = std::to_string(pInfo.mGunLv_MP5KA4) + "_" + std::to_string(pInfo.mGunLv_STW25) + "_" +
                         std::to_string(pInfo.mGunLv_Deagle) + "_" + std::to_string(pInfo.mGunLv_M87T);
    SendToWeapons("SetGunLv", tv::Value(levels));
}

void NetPlayerController::SetBodyRotation(const tv::Quaternion& rotate) {
    tv::Transform* body = bodyTransform.get();
    if (!body) return;
    float received = rotate.Normalized().EulerAngles().y;
    tv::Vector3 e = transform()->eulerAngles();
    // Turns the root so that a body below it ends up facing the received yaw less 90 degrees. With
    // root 30, body 50 and received 200 the root goes to 90, and the body, still 20 ahead, to 110.
    e.y = e.y - body->eulerAngles().y + received - 90.0f;
    transform()->SetEulerAngles(e);
}

void NetPlayerController::SetGunRotation(const tv::Quaternion& rotate) {
    tv::Transform* gun = gunTransform.get();
    if (!gun) return;
    float pitch = rotate.Normalized().EulerAngles().x;
    tv::Vector3 e = gun->localEulerAngles();
    // Only the pitch is taken, with its sign turned: a received 10 becomes a local -10, while the
    // other two angles stay.
    e.x = -pitch;
    gun->SetLocalEulerAngles(e);
}

void NetPlayerController::SetPosition(tv::Vector3 pos) {
    tv::Transform* body = bodyTransform.get();
    tv::Transform* root = transform();
    // Makes the body, not the root, land on the received point, raised by 0.233. A body 1 above
    // the root and a received height of 5 give the root 4.233 and the body 5.233.
    tv::Vector3 offset = body ? root->position() - body->position() : tv::Vector3{};
    tv::Vector3 target = pos + offset + tv::Vector3{0, 0.233f, 0};
    if (mCurStatus == kDead) return;
    // mOldStatus still holds the previous frame's state here, so a revived player jumps to the new
    // place rather than sliding there from where they died.
    if (!online() || mOldStatus == kDead) {
        root->SetPosition(target);
        return;
    }
    // Covers a share of the remaining way per frame: 0.02 s gives 0.16. From 0.125 s on the share
    // is held at 1, so a slow frame cannot overshoot.
    float t = std::min(1.0f, std::max(0.0f, tv::GameTime().deltaTime() * 8.0f));
    root->SetPosition(root->position() + (target - root->position()) * t);
}

void NetPlayerController::UpdateMySelf() {
    mCurWeapon = pInfo.mWeaponType;
    // Tests the status of the previous pass, as mCurStatus is renewed only below. SetPosition
    // comes after that renewal and so sees the new status.
    if (mCurStatus != kDead) {
        SetGunRotation(pInfo.mGunRotation);
        SetBodyRotation(pInfo.mBodyRotation);
    }
    mCurStatus = pInfo.mStatus;
    SetPosition(pInfo.mPosition);
}

void NetPlayerController::Update() {
    UpdateMySelf();
    // Repeated every 16th frame, so a changed id reaches the weapons without a message per frame.
    if (tv::GameTime().frameCount() % 16 == 0) SendToWeapons("SetMyTag", tv::Value(pInfo.mId));
    tv::Animation* body = AnimationOf(AnimationObject);
    tv::Animation* hand = AnimationOf(handAnimationObject);
    if (mCurStatus == kWalk || mCurStatus == kFire || mCurStatus == kKnifeFire) Loop(body, "walkway");
    if (mCurStatus == kKnifeFire) Loop(hand, "Fire_dao_1");
    // True only in the frame where the status turns to dead, so the clips and the sound start
    // once. The branch after it catches the return to life in the same way.
    if (mOldStatus != kDead && mCurStatus == kDead) {
        Stop(body);
        Stop(hand);
        Play(body, "dead");
        if (tv::Transform* rig = ArmRig()) rig->SetRotation(handDefaultRotation * transform()->rotation());
        Play(hand, "dead");
        if (auto* cry = gameObject()->GetComponent<tv::AudioSource>()) cry->Play();
    } else if (mOldStatus == kDead && mCurStatus != kDead) {
        Stop(body);
        Stop(hand);
        Play(body, "pushuphand");
        Play(hand, "deadtoalive");
    }
    if (pInfo.mStatus == kFire) gameObject()->BroadcastMessage("FireOnline");
    SendToWeapons("SwitchWeaponOnline", tv::Value(WeaponSlot(mCurWeapon)));
    mOldWeapon = mCurWeapon;
    if (tv::Transform* muzzle = synFirePoint.get()) muzzle->SetPosition(pInfo.mFirePointPos);
    // Has to come last: set any earlier, it would hide the change of status from the tests above.
    mOldStatus = mCurStatus;
}

void NetPlayerController::OnDamaged(int damage) {
    auto* mgr = ZarnMultiplayerManager::mInstance.get();
    if (!mgr) return;
    // The damage is not applied to this figure but sent to its player, with the local player's id
    // in front, so a hit of 25 ends in "@25".
    mgr->sendMessageToPeersAdapt({pInfo.mId}, "ExampleCharacter", "PlayerDamageStrOnline",
                                 mgr->myPlayerInfo.mId + "@" + std::to_string(damage), false);
}
