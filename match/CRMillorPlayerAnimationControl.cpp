/*
 * Maps actionState to clips on each Update and starts a clip only when the body is not already
 * playing it, so a state held for many frames does not restart its animation. Attacks split the
 * two: the body keeps idling or walking while the hand plays the weapon's clip, and a bow also
 * starts the delayed arrow. Start has to find both animations first; a missing one is skipped.
 */
#include "match/CRMillorPlayerAnimationControl.h"

#include "match/CRMillorPlayerWeaponSelect.h"
#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"

TV_DEFINE_COMPONENT(CRMillorPlayerAnimationControl)
void CRMillorPlayerAnimationControl::Describe(tv::TypeBuilder<CRMillorPlayerAnimationControl>& t) {
    t.Field("crPlayerInfo", &CRMillorPlayerAnimationControl::crPlayerInfo)
        .Field("bodyAnimation", &CRMillorPlayerAnimationControl::bodyAnimation)
        .Field("handAnimation", &CRMillorPlayerAnimationControl::handAnimation)
        .Field("actionState", &CRMillorPlayerAnimationControl::actionState)
        .Field("millorPlayerWeaponSelect", &CRMillorPlayerAnimationControl::millorPlayerWeaponSelect)
        .Field("lastfirebowtime", &CRMillorPlayerAnimationControl::lastfirebowtime)
        .Field("pInfo", &CRMillorPlayerAnimationControl::pInfo)
        .Field("arrow", &CRMillorPlayerAnimationControl::arrow)
        .Field("firePoint", &CRMillorPlayerAnimationControl::firePoint)
        .Field("i", &CRMillorPlayerAnimationControl::i)
        .Routine("delayInitArrow", &CRMillorPlayerAnimationControl::delayInitArrow);
}

namespace {
using S = playerActionState;
float Now() {
    return static_cast<float>(tv::GameTime().time());
}
}  // namespace

void CRMillorPlayerAnimationControl::Start() {
    if (tv::Transform* body = transform()->Find("Capsule/handother"))
        bodyAnimation = body->gameObject()->GetComponent<tv::Animation>();
    crPlayerInfo = gameObject()->GetComponent<CRPlayerInfo>();
    const int theme = crPlayerInfo ? crPlayerInfo->mThemeType : 0;
    if (tv::Transform* set = CRMillorPlayerWeaponSelect::HandSet(transform(), theme)) {
        handAnimation = set->gameObject()->GetComponent<tv::Animation>();
        if (tv::Transform* fp = set->Find("bow/firePoint")) firePoint = fp;
    }
    // Absolute speeds, so 0.5 makes a clip last twice as long. Body and hand get the same values
    // to stay in step.
    const std::pair<const char*, float> speeds[] = {{"Idle_yotate", 0.7f}, {"Sitdown", 0.5f}, {"Crouch", 0.5f},
                                                    {"Pushup", 0.25f},     {"Dance", 0.8f},   {"Happy", 0.25f},
                                                    {"Hug", 0.25f}};
    for (auto [clip, speed] : speeds) {
        if (tv::Animation* a = bodyAnimation.get()) a->SetSpeed(clip, speed);
        if (tv::Animation* a = handAnimation.get()) a->SetSpeed(clip, speed);
    }
    millorPlayerWeaponSelect = gameObject()->GetComponent<CRMillorPlayerWeaponSelect>();
    // Counts as a shot just made, so no arrow appears in the first half second.
    lastfirebowtime = Now();
}

bool CRMillorPlayerAnimationControl::BodyPlays(const char* clip) const {
    tv::Animation* a = bodyAnimation.get();
    return a && a->IsPlaying(clip);
}

void CRMillorPlayerAnimationControl::PlayBoth(const char* clip) {
    if (tv::Animation* a = bodyAnimation.get()) a->Play(clip);
    if (tv::Animation* a = handAnimation.get()) a->Play(clip);
}

// The body alone is asked, and the hand is started along with it.
void CRMillorPlayerAnimationControl::Hold(const char* clip) {
    if (!BodyPlays(clip)) PlayBoth(clip);
}

void CRMillorPlayerAnimationControl::Attack() {
    tv::Animation* hand = handAnimation.get();
    if (!hand) return;
    CRMillorPlayerWeaponSelect* held = millorPlayerWeaponSelect.get();
    const std::string& name = held ? held->weaponSelectName : std::string();
    // Any name other than hand and bow plays Attack_1.
    const char* clip = name == "hand" ? "Attack" : name == "bow" ? "BowAttack" : "Attack_1";
    // Update calls this on every frame of an attack; returning here gives one swing, and at most
    // one arrow routine, per run of the clip.
    if (hand->IsPlaying(clip)) return;
    hand->Play(clip);
    if (name == "bow") StartCoroutine(delayInitArrow(), "delayInitArrow");
}

void CRMillorPlayerAnimationControl::Update() {
    switch (actionState) {
        case S::idle:
            if (!BodyPlays("Idle") && !BodyPlays("Idle_yotate")) {
                // Drawn only when neither idle clip is playing. Of the 50 values just 0 picks
                // Idle_yotate, a chance of 2 percent.
                i = tv::GameRandom().RangeInclusive(0, 49);
                PlayBoth(i > 0 ? "Idle" : "Idle_yotate");
            }
            break;
        case S::walk:
            if (!BodyPlays("Walk") && !BodyPlays("Walk_obscene")) {
                const bool robber = crPlayerInfo && crPlayerInfo->mTeam == static_cast<int32_t>(CRTeamType::Robber);
                if (robber) i = tv::GameRandom().RangeInclusive(0, 9);
                // Robbers get Walk_obscene once in ten draws on average. The robber test is needed
                // again because i may still be 0 from an earlier draw.
                PlayBoth(robber && i == 0 ? "Walk_obscene" : "Walk");
            }
            break;
        case S::idleattack:
        case S::walkattack: {
            const char* body = actionState == S::idleattack ? "Idle" : "Walk";
            // Starts the body alone; PlayBoth would cut off the hand's attack clip.
            if (!BodyPlays(body))
                if (tv::Animation* a = bodyAnimation.get()) a->Play(body);
            Attack();
            break;
        }
        case S::sitDown:
            if (!BodyPlays("Sitdown")) PlayBoth("Sitdown");
            break;
        // Held every frame; a clip already playing goes on rather than rewinding.
        case S::crouch: Hold("Crouch"); break;
        case S::pushup: Hold("Pushup"); break;
        case S::dance: Hold("Dance"); break;
        case S::happy: Hold("Happy"); break;
        case S::hug: Hold("Hug"); break;
        // Other states, such as jump and the Complete ones, start nothing, and whatever is playing
        // goes on.
        default: break;
    }
}

// Waits 0.2 s into the bow clip, then drops the arrow if the last one is no more than 0.5 s old:
// after one at 10.0 s, 10.4 is dropped and 10.6 is shown.
tv::Routine CRMillorPlayerAnimationControl::delayInitArrow() {
    co_await tv::WaitSeconds{0.2f};
    const float now = Now();
    if (now - lastfirebowtime <= 0.5f) co_return;
    lastfirebowtime = now;
    if (!arrow) co_return;
    // Without a firePoint the arrow starts at the avatar's own position.
    tv::Transform* from = firePoint ? firePoint.get() : transform();
    tv::GameObject* shot = tv::Instantiate(arrow, from->position(), from->rotation());
    if (!shot) co_return;
    // Flies along the avatar's forward axis, whatever way firePoint is turned. At 160 units per
    // second and a life of 0.5 s it covers about 80 units if nothing slows it.
    if (auto* body = shot->GetComponent<tv::Rigidbody>()) body->SetVelocity(transform()->rotation() * tv::Vector3{0, 0, 160});
    tv::Destroy(shot, 0.5f);
}
