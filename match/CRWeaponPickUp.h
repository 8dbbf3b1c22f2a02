#pragma once
// On the local player: puts newly picked-up kinds of props into the hands, and does what the use
// button means where the player looks (within 3 units from the centre of the screen): turn a valve
// (layer 15), fit a valve wheel into a socket (16), put a ladder up at a ladder spot (17), install
// or remove the bomb (20), or else drop the held prop. Every fifth frame it tints what the use
// button would act on. Using up the last prop of a kind takes it out of the hands.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Camera.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"

class CRWeaponScript;
class CRWeaponManager;

class CRWeaponPickUp : public tv::Component {
    TV_COMPONENT(CRWeaponPickUp)
public:
    enum class PickUpStyle : int32_t { Replace = 0, Add = 1 };
    static constexpr float kUseReach = 3;

    // Only Add puts a new kind into the hands; the scenes use Add.
    PickUpStyle pickUpStyle = PickUpStyle::Add;
    int32_t pickAmmoMultiply = 1;
    int32_t reserveAmmoLimit = 3;
    float throwForce = 150;
    // Where a dropped prop appears, in front of the player.
    tv::Ref<tv::Transform> spawnObject;
    int32_t actionsToDisplay = 5;
    float messageTimeOut = 5;
    std::vector<tv::Ref<tv::GameObject>> weapons;
    // One item per kind that the hands can hold.
    std::vector<tv::Ref<CRWeaponScript>> playerWeapons;
    std::vector<std::string> actionsList;
    std::vector<float> timer;
    std::string weapName;
    tv::Ref<tv::GameObject> weaponToThrow;
    tv::Ref<CRWeaponScript> newWeapon;
    tv::Ref<CRWeaponScript> oldWeapon;
    tv::Ref<tv::GameObject> WeaponToPick;
    tv::Ref<CRWeaponManager> weapManager;
    float color = 0;
    std::string text;
    tv::Ref<tv::CharacterController> controller;
    float prevHeight = 0;
    bool pickWeaponFlag = false;
    tv::Ref<tv::GameObject> UIRoot;
    tv::Ref<tv::Camera> cam;
    tv::Ref<tv::GameObject> jidi;
    tv::RaycastHit hit;
    tv::Ref<tv::AudioSource> toosAudioSource;
    // The kind's item is in the hands (handFlag is never set).
    bool swordFlag = false;
    bool bowFlag = false;
    bool clubFlag = false;
    bool ladderFlag = false;
    bool handFlag = false;
    bool valveFlag = false;
    bool bombFlag = false;
    // An item was added this frame.
    bool onceTime = false;
    std::string pickWeaponName;
    // The item last used up or dropped.
    std::string throwWeaponName;
    // Drops by kind and theme.
    tv::TemplateRef sword, swordChristmas, swordPirate;
    tv::TemplateRef bow, bowChristmas, bowPirate;
    tv::TemplateRef club, clubChristmas, clubPirate;
    tv::TemplateRef ladder, valve, bomb;
    tv::Ref<tv::GameObject> mainCamera;
    // Played when a valve is turned.
    std::string doorSound;
    tv::RaycastHit hitForCheck;
    tv::Vector3 tempPosForCheck;
    tv::Vector3 fwdForCheck;
    // Its forward axis is the aiming direction.
    tv::Ref<tv::Transform> weaponCameraDirection;
    // The valve, the socket's box and the bomb's model now tinted.
    tv::Ref<tv::GameObject> tempGo1, tempGo2, tempGo3;

    void Awake() override;
    void Update() override;

private:
    // False when the frame's work stops (the new item was in the hands already).
    bool AddNewItems();
    void Use();
    void Highlight();
    // The ray from the centre of the screen along the aim, at most kUseReach long.
    bool Look(tv::Vector3& from, tv::Vector3& dir, tv::RaycastHit& out) const;
    void Drop(bool rayHit);
    // One prop of the kind leaves the table; the last one leaves the hands too.
    void UseUpOne(int kind);
    void TakeOutOfHands(int kind);
    bool* FlagOf(int kind);
    CRWeaponScript* Selected() const;
    std::string SelectedName() const;
};
