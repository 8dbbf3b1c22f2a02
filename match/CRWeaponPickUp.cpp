/*
 * Carries out the player's use action and keeps the items in hand in step with the counts in
 * CRPlayer::m_STProps. Each Update lets AddNewItems hand at most one newly owned kind to
 * CRWeaponManager, then Use answers a pending m_bUse by casting a ray and acting on the layer it
 * hits. Highlight tints what the same ray finds. When the last of a kind is gone, TakeOutOfHands
 * clears its flag so that a later pickup adds it again. Valve, ladder and dropped-prop changes are
 * announced through CRSynEvent.
 */
#include "match/CRWeaponPickUp.h"

#include <algorithm>

#include "match/CRInput.h"
#include "match/CRLadder.h"
#include "match/CRPlayer.h"
#include "match/CRProp.h"
#include "match/CRSession.h"
#include "match/CRValve.h"
#include "match/CRWeaponManager.h"
#include "match/CRWeaponScript.h"
#include "match_net/CRSynEvent.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/RenderComponents.h"
#include "profile/Growth.h"

template <>
struct tv::EnumNames<CRWeaponPickUp::PickUpStyle> {
    static constexpr std::array<const char*, 2> names = {"Replace", "Add"};
};

TV_DEFINE_COMPONENT(CRWeaponPickUp)
void CRWeaponPickUp::Describe(tv::TypeBuilder<CRWeaponPickUp>& t) {
    using W = CRWeaponPickUp;
    t.Field("pickUpStyle", &W::pickUpStyle)
        .Field("pickAmmoMultiply", &W::pickAmmoMultiply)
        .Field("reserveAmmoLimit", &W::reserveAmmoLimit)
        .Field("throwForce", &W::throwForce)
        .Field("spawnObject", &W::spawnObject)
        .Field("actionsToDisplay", &W::actionsToDisplay)
        .Field("messageTimeOut", &W::messageTimeOut)
        .Field("weapons", &W::weapons)
        .Field("playerWeapons", &W::playerWeapons)
        .Field("actionsList", &W::actionsList)
        .Field("timer", &W::timer)
        .Field("weapName", &W::weapName)
        .Field("weaponToThrow", &W::weaponToThrow)
        .Field("newWeapon", &W::newWeapon)
        .Field("oldWeapon", &W::oldWeapon)
        .Field("WeaponToPick", &W::WeaponToPick)
        .Field("weapManager", &W::weapManager)
        .Field("color", &W::color)
        .Field("text", &W::text)
        .Field("controller", &W::controller)
        .Field("prevHeight", &W::prevHeight)
        .Field("pickWeaponFlag", &W::pickWeaponFlag)
        .Field("UIRoot", &W::UIRoot)
        .Field("cam", &W::cam)
        .Field("jidi", &W::jidi)
        .Field("toosAudioSource", &W::toosAudioSource)
        .Field("swordFlag", &W::swordFlag)
        .Field("bowFlag", &W::bowFlag)
        .Field("clubFlag", &W::clubFlag)
        .Field("ladderFlag", &W::ladderFlag)
        .Field("handFlag", &W::handFlag)
        .Field("valveFlag", &W::valveFlag)
        .Field("bombFlag", &W::bombFlag)
        .Field("onceTime", &W::onceTime)
        .Field("pickWeaponName", &W::pickWeaponName)
        .Field("throwWeaponName", &W::throwWeaponName)
        .Field("sword", &W::sword)
        .Field("swordChristmas", &W::swordChristmas)
        .Field("swordPirate", &W::swordPirate)
        .Field("bow", &W::bow)
        .Field("bowChristmas", &W::bowChristmas)
        .Field("bowPirate", &W::bowPirate)
        .Field("club", &W::club)
        .Field("clubChristmas", &W::clubChristmas)
        .Field("clubPirate", &W::clubPirate)
        .Field("ladder", &W::ladder)
        .Field("valve", &W::valve)
        .Field("bomb", &W::bomb)
        .Field("mainCamera", &W::mainCamera)
        .Field("doorSound", &W::doorSound)
        .Field("tempPosForCheck", &W::tempPosForCheck)
        .Field("fwdForCheck", &W::fwdForCheck)
        .Field("weaponCameraDirection", &W::weaponCameraDirection)
        .Field("tempGo1", &W::tempGo1)
        .Field("tempGo2", &W::tempGo2)
        .Field("tempGo3", &W::tempGo3);
}

namespace {
constexpr int kLayerValve = 15, kLayerSocket = 16, kLayerLadder = 17, kLayerBomb = 20;
// The position in this table is the kind number, so "bow" is 3. It also indexes m_STProps and the
// array in FlagOf and is cast to CRPropType in Drop, so these orders must stay alike.
constexpr const char* kKindNames[] = {"hand", "club", "sword", "bow", "ladder", "valve", "bomb"};
constexpr int kKinds = 7;
const tv::Color kGreen{0, 1, 0, 1}, kRed{1, 0, 0, 1}, kGrey{0.5f, 0.5f, 0.5f, 1};

// Returns 0 for the hand and also for an empty or unknown name; Drop treats 0 as nothing to drop.
int KindOf(const std::string& name) {
    for (int k = 1; k < kKinds; ++k)
        if (name == kKindNames[k]) return k;
    return 0;
}

void Tint(tv::GameObject* go, tv::Color c) {
    if (!go) return;
    if (auto* r = go->GetComponent<tv::MeshRenderer>()) r->material().color = c;
}
// Greys and forgets the tinted object.
void Untint(tv::Ref<tv::GameObject>& slot) {
    if (slot) Tint(slot.get(), kGrey);
    slot.reset();
}
// Tints the new object, first greying the one before when it is another.
void TintInto(tv::Ref<tv::GameObject>& slot, tv::GameObject* go, tv::Color c) {
    if (slot.get() != go) Untint(slot);
    slot = go;
    Tint(go, c);
}
CRValve* ValveOn(tv::GameObject* go) {
    return go ? go->GetComponentInChildren<CRValve>(true) : nullptr;
}
// Below the hit object, not on it: the socket's own wheel.
CRValve* ValveBelow(tv::GameObject* go) {
    if (!go) return nullptr;
    for (tv::Transform* c : go->transform()->children())
        if (CRValve* v = c->gameObject()->GetComponentInChildren<CRValve>(true)) return v;
    return nullptr;
}
}  // namespace

void CRWeaponPickUp::Awake() {
    toosAudioSource = gameObject()->GetComponent<tv::AudioSource>();
    if (tv::GameObject* wm = tv::FindWithTag("WeaponManager")) weapManager = wm->GetComponent<CRWeaponManager>();
    controller = gameObject()->GetComponent<tv::CharacterController>();
    // Recorded here so that the first Update does not take the starting height for a change.
    if (tv::CharacterController* c = controller.get()) prevHeight = c->height();
    UIRoot = tv::Find("UIRoot");
    jidi = tv::Find("jidi");
    mainCamera = tv::Find("Main Camera");
    // The path is relative to this object. Without this child Look fails, so Use treats a request
    // as a miss and Highlight clears its tints.
    weaponCameraDirection = transform()->Find("LookObject/Main Camera/Weapon Camera/Direction");
}

void CRWeaponPickUp::Update() {
    if (tv::CharacterController* c = controller.get(); c && c->height() != prevHeight) {
        WeaponToPick.reset();
        prevHeight = c->height();
    }
    // False means the newly flagged item was already in the hands. The rest of the frame is
    // skipped and a raised m_bUse waits; the flag is up by then, so the next call passes over that
    // kind.
    if (!AddNewItems()) return;
    Use();
    if (tv::GameTime().frameCount() % 5 == 0) Highlight();
}

// Null for the hand and for numbers out of range. handFlag fills position 0 only to keep the array
// aligned with the kind numbers.
bool* CRWeaponPickUp::FlagOf(int kind) {
    bool* flags[kKinds] = {&handFlag, &clubFlag, &swordFlag, &bowFlag, &ladderFlag, &valveFlag, &bombFlag};
    return kind > 0 && kind < kKinds ? flags[kind] : nullptr;
}

// Null when there is no manager, when its index lies outside the list or when the entry is empty.
CRWeaponScript* CRWeaponPickUp::Selected() const {
    CRWeaponManager* m = weapManager.get();
    if (!m || m->index < 0 || m->index >= static_cast<int>(m->allWeapons.size())) return nullptr;
    return m->allWeapons[m->index].get();
}
std::string CRWeaponPickUp::SelectedName() const {
    CRWeaponScript* w = Selected();
    return w ? w->weaponName : std::string();
}

namespace {
CRWeaponScript* ItemNamed(const std::vector<tv::Ref<CRWeaponScript>>& items, const std::string& name) {
    CRWeaponScript* found = nullptr;
    for (const auto& w : items)
        if (w && w->weaponName == name) found = w.get();  // the last one, as the table was walked
    return found;
}
}  // namespace

// Finds the first kind with a count other than 0 whose flag is still down, raises the flag and, in
// the Add style, puts the item in the player's hands. onceTime limits a call to one kind: a club
// and a bow gained together are added on two calls, club first. Without a player it returns true,
// so Update carries on.
bool CRWeaponPickUp::AddNewItems() {
    onceTime = false;
    CRPlayer* player = gameObject()->GetComponent<CRPlayer>();
    if (!player) return true;
    for (int kind = 1; kind < kKinds && !onceTime; ++kind) {
        bool* flag = FlagOf(kind);
        if (player->m_STProps[kind].PropNum == 0 || *flag) continue;
        *flag = true;
        onceTime = true;
        pickWeaponFlag = true;
        pickWeaponName = kKindNames[kind];
        newWeapon = ItemNamed(playerWeapons, pickWeaponName);
        // onceTime is already true, so `continue` here and below ends the loop.
        if (pickUpStyle != PickUpStyle::Add) continue;
        CRWeaponManager* m = weapManager.get();
        CRWeaponScript* item = newWeapon.get();
        if (!m || !item) continue;
        auto& all = m->allWeapons;
        if (std::any_of(all.begin(), all.end(), [&](const tv::Ref<CRWeaponScript>& w) { return w.get() == item; })) {
            pickWeaponFlag = false;
            return false;
        }
        all.emplace_back(item);
        // Selected() must still find the old item, so index moves only after the switch. With the
        // hand and a club in the list, a new bow lands at position 2 and index becomes 2.
        m->SwitchWeapons(Selected(), item);
        m->index = static_cast<int>(all.size()) - 1;
        m->SelectedWeapon = item;
        pickWeaponFlag = false;
        pickWeaponName.clear();
    }
    return true;
}

// The ray starts at the centre of the main camera's near plane but runs along the forward axis of
// the Direction object, for kUseReach at most. False means either a miss or a missing camera or
// aim; in the second case `from` and `dir` are left unset.
bool CRWeaponPickUp::Look(tv::Vector3& from, tv::Vector3& dir, tv::RaycastHit& out) const {
    tv::GameObject* camObj = mainCamera.get();
    tv::Camera* c = camObj ? camObj->GetComponent<tv::Camera>() : nullptr;
    tv::Transform* aim = weaponCameraDirection.get();
    if (!c || !aim) return false;
    from = c->ScreenCenterOnNearPlane();
    dir = aim->forward();
    return tv::Physics::Raycast(from, dir, kUseReach, out);
}

void CRWeaponPickUp::Use() {
    CRInput* input = CRInput::mInstance.get();
    if (!input || !input->m_bUse) return;
    // Taken down before the checks below, so one tap gives one attempt even when that attempt does
    // nothing.
    input->m_bUse = false;
    CRPlayer* player = gameObject()->GetComponent<CRPlayer>();
    if (!player) return;
    tv::Vector3 from, dir;
    // Cleared because Look can return before the raycast, which would leave the previous hit in
    // place.
    hit = {};
    if (!Look(from, dir, hit)) {
        Drop(false);
        return;
    }
    tv::GameObject* go = hit.gameObject;
    const std::string held = SelectedName();
    // A client that does not know its server could not tell it: nothing is used up.
    const bool canSend = crsession::ServerKnown();
    switch (go->layer()) {
        // Needs no item in hand. The valve is not turned here: its id goes out in the event, and
        // only the sound is played on the spot.
        case kLayerValve:
            if (CRValve* v = ValveOn(go)) {
                CRSynEvent::GenValveKnockEvent(static_cast<int32_t>(v->m_ValveID));
                if (tv::AudioSource* s = toosAudioSource.get(); s && !doorSound.empty()) s->PlayOneShot(doorSound);
            }
            return;
        // Fitting a wheel takes a valve in hand, a socket whose wheel is not yet visible, a known
        // server and a count above 0.
        case kLayerSocket: {
            CRValve* v = ValveBelow(go);
            const int kind = KindOf("valve");
            if (held != "valve" || !v || v->isVisible || !canSend || player->m_STProps[kind].PropNum <= 0) return;
            // Has to be set before UseUpOne, because TakeOutOfHands finds the item to remove by
            // this name. The ladder, bomb and drop paths follow the same order.
            throwWeaponName = "valve";
            CRSynEvent::GenValveEnableEvent(static_cast<int32_t>(v->m_ValveID));
            UseUpOne(kind);
            return;
        }
        case kLayerLadder: {
            CRLadder* spot = go->GetComponent<CRLadder>();
            CRProp* prop = go->GetComponent<CRProp>();
            const int kind = KindOf("ladder");
            if (held != "ladder" || !spot || !prop || prop->m_Propstate != CRPropState::PropNotInUse || !canSend ||
                player->m_STProps[kind].PropNum <= 0)
                return;
            throwWeaponName = "ladder";
            CRSynEvent::GenLadderEnableEvent(static_cast<int32_t>(spot->m_LadderID));
            // The spot is marked and its ladder shown at once, without waiting for an answer to
            // the event. The new state also makes a second use of the same spot fail the
            // PropNotInUse test above.
            prop->m_Propstate = CRPropState::PropInWall;
            if (tv::MeshRenderer* r = spot->myMeshRender.get()) r->SetEnabled(true);
            UseUpOne(kind);
            return;
        }
        case kLayerBomb:
            // A cop can act on the bomb whatever he holds, while other players need the bomb in
            // hand.
            if (player->m_Playertype == CRPlayerType::PlayerCop) {
                player->HandleBomb(static_cast<int32_t>(CRPropType::PropBomb));
            } else if (held == "bomb") {
                throwWeaponName = "bomb";
                player->HandleBomb(static_cast<int32_t>(CRPropType::PropBomb));
                // Looks at the count after HandleBomb has run and empties the hands only if it is
                // 0 by then. UseUpOne is not called, so nothing is subtracted here.
                if (player->m_STProps[KindOf("bomb")].PropNum == 0) TakeOutOfHands(KindOf("bomb"));
            }
            return;
        default:
            // Any other layer counts as a drop, like a miss, but with rayHit true, which changes
            // how a ladder is turned.
            Drop(true);
    }
}

// Puts one of the held kind into the world at spawnObject and takes it off the count. The checks
// come first, so a refused drop costs nothing; the bare hand is kind 0 and is refused too.
void CRWeaponPickUp::Drop(bool rayHit) {
    if (crsession::EntranceDoorState() != 1 || !crsession::ServerKnown()) return;
    CRPlayer* player = gameObject()->GetComponent<CRPlayer>();
    tv::Transform* at = spawnObject.get();
    const int kind = KindOf(SelectedName());
    if (!player || !at || kind == 0 || player->m_STProps[kind].PropNum <= 0) return;
    throwWeaponName = kKindNames[kind];
    const int theme = GrowthManagerKit::GetCurTheme();
    // An unknown theme drops the normal look rather than nothing.
    auto themed = [&](const tv::TemplateRef& normal, const tv::TemplateRef& christmas, const tv::TemplateRef& pirate) {
        if (theme == static_cast<int>(CRThemeType::ThemeChristmas)) return christmas;
        if (theme == static_cast<int>(CRThemeType::ThemePirate)) return pirate;
        return normal;
    };
    tv::TemplateRef t;
    switch (static_cast<CRPropType>(kind)) {
        case CRPropType::PropSword: t = themed(sword, swordChristmas, swordPirate); break;
        case CRPropType::PropBow: t = themed(bow, bowChristmas, bowPirate); break;
        case CRPropType::PropClub: t = themed(club, clubChristmas, clubPirate); break;
        case CRPropType::PropLadder: t = ladder; break;
        case CRPropType::PropValve: t = valve; break;
        // Kind 0 has returned above, so the bomb is what remains.
        default: t = bomb; break;
    }
    if (t) {
        // A ladder dropped with nothing in reach takes the player's rotation. A ladder dropped
        // against a hit object, like the other kinds, takes the rotation of the spawn point.
        const bool faceLikePlayer = kind == static_cast<int>(CRPropType::PropLadder) && !rayHit;
        tv::GameObject* go = tv::Instantiate(t, at->position(), faceLikePlayer ? transform()->rotation() : at->rotation());
        if (go) {
            // The minus sign pushes along the spawn point's own down axis for a positive
            // throwForce.
            if (auto* body = go->GetComponent<tv::Rigidbody>()) body->AddForce(-(at->up() * throwForce));
            if (CRProp* prop = go->GetComponent<CRProp>()) {
                // Set before the event is generated, so that the event is made from a prop already
                // marked as lying on the ground.
                prop->m_Propstate = CRPropState::PropInGround;
                CRSynEvent::GenPropCreateEvent(prop);
            }
        }
    }
    UseUpOne(kind);
}

// With two clubs, the first use leaves the club in hand and the second takes it out. A count of 0
// or less is left as it is, so it never goes below 0 here.
void CRWeaponPickUp::UseUpOne(int kind) {
    CRPlayer* player = gameObject()->GetComponent<CRPlayer>();
    if (!player) return;
    CRSTProp& slot = player->m_STProps[kind];
    if (slot.PropNum <= 0) return;
    slot.PropNum -= 1;
    if (slot.PropNum == 0) TakeOutOfHands(kind);
}

void CRWeaponPickUp::TakeOutOfHands(int kind) {
    // With the flag down, AddNewItems will add this kind again as soon as its count is no longer
    // 0.
    if (bool* flag = FlagOf(kind)) *flag = false;
    oldWeapon = ItemNamed(playerWeapons, throwWeaponName);
    CRWeaponManager* m = weapManager.get();
    if (!m || m->allWeapons.empty()) return;
    CRWeaponScript* hand = m->allWeapons[0].get();
    // Comes before the erase, because Selected() goes through index, which could point at another
    // item or past the end once the list is shorter.
    m->SwitchWeapons(Selected(), hand);
    auto& all = m->allWeapons;
    // Starts after position 0 so that the hand stays in the list; the check for an empty list
    // above keeps begin() + 1 valid.
    all.erase(std::remove_if(all.begin() + 1, all.end(),
                             [&](const tv::Ref<CRWeaponScript>& w) { return w.get() == oldWeapon.get(); }),
              all.end());
    m->index = 0;
    m->SelectedWeapon = hand;
}

// Three slots remember what is tinted: tempGo1 a valve, tempGo2 a socket's "Box" and tempGo3 a
// bomb's "TNT_1". Looking from a valve to a bomb greys the valve, empties its slot and turns the
// TNT red.
void CRWeaponPickUp::Highlight() {
    const bool got = Look(tempPosForCheck, fwdForCheck, hitForCheck);
    tv::GameObject* go = got ? hitForCheck.gameObject : nullptr;
    if (!go) {
        Untint(tempGo1);
        Untint(tempGo2);
        Untint(tempGo3);
        return;
    }
    if (go->layer() == kLayerValve)
        TintInto(tempGo1, go, kGreen);
    else
        Untint(tempGo1);
    // A socket without a "Box" child is handled as if no socket were in view.
    tv::Transform* box = go->layer() == kLayerSocket ? go->transform()->Find("Box") : nullptr;
    if (box)
        TintInto(tempGo2, box->gameObject(), kGreen);
    else
        Untint(tempGo2);
    if (go->layer() == kLayerBomb) {
        if (tv::Transform* tnt = go->transform()->Find("TNT_1")) TintInto(tempGo3, tnt->gameObject(), kRed);
        // Leaves before the Untint below, which would grey the TNT again in the same pass.
        return;
    }
    Untint(tempGo3);
}
