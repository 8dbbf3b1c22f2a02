#pragma once
// The driver of a remote soldier's avatar: each frame it turns the soldier's latest record into the
// avatar's position, heading, gun pitch, animations and weapon, and it reports hits on the avatar
// to that soldier's own device, where the damage rules apply.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "team_net/PlayerInfo.h"

class NetPlayerController : public tv::Component {
    TV_COMPONENT(NetPlayerController)
public:
    // Soldier states and weapons as the records carry them.
    static constexpr int32_t kIdle = 1, kWalk = 2, kFire = 3, kDead = 4, kKnifeFire = 5;

    // A child of the avatar's root; its yaw is kept at the record's yaw minus 90 degrees.
    tv::Ref<tv::Transform> bodyTransform;
    tv::Ref<tv::Transform> gunTransform;
    tv::Quaternion baseRotation;  // the gun's local rotation on the first frame
    tv::Ref<tv::Transform> AnimationObject;      // its animations move the whole body
    tv::Ref<tv::Transform> handAnimationObject;  // its animations move the arms and hands
    PlayerInfo pInfo;  // handed over by the session manager every frame
    int32_t mOldWeapon = 1;
    int32_t mCurWeapon = 1;
    tv::Ref<tv::GameObject> goIsOnfireOnline;  // "IsFireOnline"; its renderer is off
    tv::Ref<tv::Transform> synFirePoint;       // follows the remote muzzle
    int32_t mOldStatus = kIdle;
    int32_t mCurStatus = kIdle;
    // The weapon holder; the child "WeaponManager" when the template sets none.
    tv::Ref<tv::GameObject> myWeaponManager;
    tv::Quaternion handDefaultRotation;  // the arm rig's local rotation at creation

    void Awake() override;
    void Start() override;
    void Update() override;

    void SetMyInfo(const PlayerInfo& pI) { pInfo = pI; }
    void SetPosition(tv::Vector3 pos);
    void SetBodyRotation(const tv::Quaternion& rotate);
    void SetGunRotation(const tv::Quaternion& rotate);
    void SetWeaponType(int32_t wType) { mCurWeapon = wType; }
    void SetPlayerStatus(int32_t status) { mCurStatus = status; }
    void UpdateMySelf();
    // Called by name by whatever hurts the avatar on this device (a blast).
    void OnDamaged(int damage);

    // The weapon holder's slot for a weapon type; AWP and the ballistic knife are out of order.
    static int WeaponSlot(int32_t weaponType);

private:
    void SendToWeapons(const char* method, const tv::Value& arg);
    void SendTagAndLevels();
    tv::Transform* ArmRig() const;
    bool online() const;
};
