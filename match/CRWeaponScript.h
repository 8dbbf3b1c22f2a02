#pragma once
// One first-person hand-held item (hand, club, sword, bow, ladder, valve wheel, bomb). The active
// item swings when the fire flag is up: a ray from the centre of the screen decides what it hits;
// hits on other players go to their devices, hits on prop boxes open them.
#include <cstdint>
#include <string>
#include <string_view>

#include "match/CRTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace tv {
class Animation;
class Camera;
class CharacterController;
class UILabel;
}  // namespace tv

class CRWeaponScript : public tv::Component {
    TV_COMPONENT(CRWeaponScript)
public:
    // Not the order of the prop table: items are matched across by name.
    enum class weaponType : int32_t { SWORD = 0, BOW = 1, CLUB = 2, HAND = 3, LADDER = 4, VALVE = 5, BOMB = 6 };

    // The settings of a swung item; every item carries one per kind and uses its own.
    struct Sword {
        tv::Ref<tv::Transform> bullet;
        std::string fireSound;
        float fireRate = 0.5f;  // seconds between swings
        float delayTime = 0;
        float damage = 60;
        static void DescribeRecord(tv::RecordBuilder<Sword>& b);
    };
    struct Bow {
        std::string fireSound;
        std::string reloadSound;
        float initialSpeed = 20;
        float shotDelay = 0;
        float waitBeforeReload = 0.5f;
        float reloadTime = 0.5f;  // seconds between shots
        int32_t ammoCount = 100;
        float damage = 60;
        static void DescribeRecord(tv::RecordBuilder<Bow>& b);
    };
    struct CRAimVariable {
        tv::Vector3 aimPosition;
        float smoothTime = 5;
        float toFov = 45;
        float aimBobbingAmount = 0;
        bool playAnimation = false;
        static void DescribeRecord(tv::RecordBuilder<CRAimVariable>& b);
    };
    struct CRRotationReal {
        float RotationAmplitude = 2;
        float smooth = 7;
        static void DescribeRecord(tv::RecordBuilder<CRRotationReal>& b);
    };
    struct CRSmoothMov {
        float maxAmount = 0.5f;
        float Smooth = 3;
        static void DescribeRecord(tv::RecordBuilder<CRSmoothMov>& b);
    };
    struct CRcameraRecoil {
        float recoilPower = 0.5f;
        float shakeAmount = 6;
        float smooth = 3;
        static void DescribeRecord(tv::RecordBuilder<CRcameraRecoil>& b);
    };

    bool aimed = false;
    // Makes the bow shoot by itself every frame it may; nothing in the match sets it.
    bool fire = false;
    bool canAim = false;
    bool isReload = false;
    bool noBullets = false;
    bool Recoil = false;
    bool canFire = false;
    bool singleFire = false;
    tv::Ref<tv::GameObject> player;
    tv::Ref<tv::CharacterController> controller;
    tv::Ref<tv::Camera> cam;
    tv::Ref<tv::GameObject> mainCamera;
    float defaultBobbingAmount = 0;
    tv::Ref<tv::GameObject> managerObject;
    weaponType WeaponType = weaponType::HAND;
    // "hand", "club", "sword", "bow", "ladder", "valve" or "bomb".
    std::string weaponName = "hand";
    bool playerDieFlag = false;
    // Its forward axis is the aim.
    tv::Ref<tv::GameObject> goDirection;
    CRAimVariable Aim;
    float defaultFov = 60;
    tv::Vector3 defaultPosition;
    float currentFov = 60;
    tv::Vector3 currentPosition;
    tv::Ref<tv::Transform> firePoint;
    // The bow's next shot time (s).
    float nextFireTime = 0;
    // Engine time of the last swing (s).
    float lastShot = -10;
    Sword sword;
    std::string Attack;  // swing sound clip
    Bow bow;
    tv::TemplateRef arrow;
    std::string bowAttack;
    tv::Ref<tv::UILabel> arrowLabel;
    Sword club{{}, {}, 0.5f, 0, 40};
    Sword hand{{}, {}, 0.4f, 0, 20};
    Sword ladder{{}, {}, 0.6f, 0, 30};
    Sword valve{{}, {}, 0.5f, 0, 30};
    Sword bomb{{}, {}, 0.4f, 0, 25};
    float copToRobberDamageRate = 1;
    float robberToRobberDamageRate = 0.5f;
    float robberToCopDamageRate = 0.2f;
    CRRotationReal RotRealism;
    float currentAnglex = 0;
    float currentAngley = 0;
    float m = 0;
    CRSmoothMov SmoothMovement;
    tv::Vector3 DefaultPos;
    CRcameraRecoil CameraRecoil;
    tv::Quaternion camDefaultRotation;
    tv::Quaternion camPos;
    tv::Ref<tv::Animation> attackAnimation;

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

    void swordOneShot();
    void clubOneShot();
    void handOneShot();
    void ladderOneShot();
    void valveOneShot();
    void bombOneShot();
    void bowFIre();
    void bowOneShot();
    void bowReload();
    tv::Routine initArrow(float time);
    void firePointSetup();
    // Sends `floatdamage`, truncated, to the player `id` ("DamageToPlayerStrOnline").
    void damageOnline(const std::string& id, float floatdamage);
    void selectWeapon();
    void deselectWeapon();
    void PlayerDie() { playerDieFlag = true; }
    void PlayerRebirth() { playerDieFlag = false; }
    void swordAwake() { Wake(false); }
    void bowAwake() { Wake(true); }
    void clubAwake() { Wake(false); }
    void handAwake() { Wake(false); }
    void ladderAwake() { Wake(false); }
    void valveAwake() { Wake(false); }
    void bombAwake() { Wake(false); }
    void Aiming() {}
    void RotationRealism() {}
    void SmoothMove() {}

    // The held-item number of the player record for an item name: "club" 1 ... "bomb" 6, else 0.
    static int32_t HandheldStatusOf(std::string_view name);
    // The largest damage this item can send: its damage at the strongest role factor, plus the
    // pirate point where it applies.
    float MaxHit() const;
    static float DefaultMaxHit();

    // The last damage this item sent, for the HUD's hit marker and for checks.
    struct SentHit {
        std::string id;
        int32_t damage = -1;
    };
    const SentHit& lastSentHit() const { return lastSent_; }

private:
    void Wake(bool aim) {
        canAim = aim;
        canFire = true;
    }
    // One swing of a melee kind within `reach`; `clip` plays on the hand.
    void Swing(const Sword& kind, float reach, const char* clip, bool pirateBonus);
    // The ray and its effect, shared by swings and arrows.
    void Strike(float damage, float reach, bool pirateBonus);
    tv::Vector3 firePoint_;
    SentHit lastSent_;  // where the last ray started, when the scene gives no fire point
};

template <>
struct tv::EnumNames<CRWeaponScript::weaponType> {
    static constexpr std::array<const char*, 7> names = {"SWORD", "BOW", "CLUB", "HAND", "LADDER", "VALVE", "BOMB"};
};
