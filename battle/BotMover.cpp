/*
 * Steers a bot from its Update, frame by frame. Update reads the target from the enemyLogic on the
 * same object, chooses between a path to it and a short side step, walks along path_, turns the
 * body and measures headway. Repath fills path_ and sets next_, the corner being walked to, so a
 * new destination goes through it. A target on the object is enough to drive all this, and a dead
 * or paused bot leaves before the timers move.
 */
#include "battle/BotMover.h"

#include <cmath>

#include "battle/BattleNavigation.h"
#include "battle/Game.h"
#include "battle/enemyLogic.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

TV_DEFINE_COMPONENT(BotMover)
void BotMover::Describe(tv::TypeBuilder<BotMover>& t) {
    t.Field("speed", &BotMover::speed)
        .Field("fightDistance", &BotMover::fightDistance)
        .Field("arriveDistance", &BotMover::arriveDistance)
        .Field("repathSeconds", &BotMover::repathSeconds)
        .Field("turnSpeed", &BotMover::turnSpeed);
}

namespace {
float Flat(tv::Vector3 a, tv::Vector3 b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}
}  // namespace

void BotMover::Start() {
    bot_ = gameObject()->GetComponent<enemyLogic>();
    progressFrom_ = transform()->position();
}

// On failure path_ is left empty, which Update reads as a finished path, so it asks again on the
// next frame without waiting for repathSeconds.
bool BotMover::Repath(tv::Vector3 goal) {
    const tv::nav::NavMesh* mesh = BattleNavigation::Current();
    sinceRepath_ = 0;
    lastGoal_ = goal;
    if (!mesh || !mesh->FindPath(transform()->position(), goal, path_)) {
        path_.clear();
        return false;
    }
    // A path of several points is entered at index 1, since its first point is taken as the place
    // where the bot already stands.
    next_ = path_.size() > 1 ? 1 : 0;
    return true;
}

bool BotMover::Sees(tv::Vector3 from, tv::Vector3 to) const {
    // Lifts the start of the ray only; the ray then slopes to the target's own position.
    from.y += 1.3f;
    tv::Vector3 d = to - from;
    float dist = d.Magnitude();
    // Also keeps the division by dist below away from zero.
    if (dist < 0.01f) return true;
    for (const tv::RaycastHit& hit : tv::Physics::RaycastAll(from, d / dist, dist)) {
        if (hit.collider->isTrigger()) continue;
        // Only these two tags block the view; other bots, props and triggers do not.
        if (hit.gameObject->CompareTag("City") || hit.gameObject->CompareTag("City2")) return false;
    }
    return true;
}

tv::Vector3 BotMover::PickSideStep(tv::Vector3 around) {
    tv::Random& r = tv::GameRandom();
    // Any direction, 2.5 to 5 m out: an angle of 0 with a distance of 3 gives the point 3 m along
    // +x at the same height.
    float a = r.Range(0.0f, 6.2831853f), d = r.Range(2.5f, 5.0f);
    return around + tv::Vector3{std::cos(a) * d, 0, std::sin(a) * d};
}

void BotMover::Update() {
    enemyLogic* bot = bot_.get();
    Game* game = Game::mInstance.get();
    if (!bot || bot->bDead || (game && game->PauseState)) return;
    tv::Transform* target = bot->target.get();
    if (!target) {
        still_ = 0;
        return;
    }
    float dt = tv::GameTime().deltaTime();
    tv::Vector3 here = transform()->position();
    tv::Vector3 goal = target->position();
    float toGoal = Flat(here, goal);
    bool covering = bot->bEscape;
    sinceRepath_ += dt;

    // Far away, out of sight or running for cover: a path to the goal. Close enough to fight and in
    // sight: side steps.
    sinceSight_ += dt;
    // The ray test runs about four times a second and sees_ holds its answer in between. The huge
    // starting value of sinceSight_ forces a test on the first frame with a target.
    if (sinceSight_ >= 0.25f) {
        sinceSight_ = 0;
        sees_ = Sees(here, goal);
    }
    // When covering, the target is the cover point, so 2 m is near enough and sight does not
    // matter.
    bool wantSide = !covering ? toGoal <= fightDistance && sees_ : toGoal <= 2;
    bool pathDone = path_.empty() || next_ >= path_.size();
    if (wantSide) {
        // A side step is walked to its end before another is drawn. In cover the points lie around
        // the goal, so the bot does not wander away from it.
        if (!sideStepping_ || pathDone) {
            sideStepping_ = true;
            Repath(PickSideStep(covering ? goal : here));
        }
    } else {
        // While the path lasts, it is replaced only after repathSeconds and once the goal has
        // moved over 1 m: a target that shifted 0.8 m keeps the old path.
        if (sideStepping_ || pathDone || (sinceRepath_ >= repathSeconds && Flat(goal, lastGoal_) > 1.0f)) {
            sideStepping_ = false;
            Repath(goal);
        }
    }

    // Follow the corners.
    float stepLeft = speed * dt;
    tv::Vector3 pos = here;
    tv::Vector3 heading = goal - here;
    // One frame may pass several corners. With 1 m to walk and corners 0.4 m and then 0.9 m apart,
    // it reaches the first and goes 0.6 m towards the second. A corner at distance 0 is consumed
    // here, so d is above zero in the divisions below.
    while (stepLeft > 0 && next_ < path_.size()) {
        tv::Vector3 c = path_[next_];
        float d = Flat(pos, c);
        if (d <= stepLeft) {
            pos = {c.x, c.y, c.z};
            stepLeft -= d;
            ++next_;
            continue;
        }
        tv::Vector3 dir{(c.x - pos.x) / d, 0, (c.z - pos.z) / d};
        pos = pos + dir * stepLeft;
        pos.y = tv::Lerp(pos.y, c.y, stepLeft / d);
        heading = dir;
        stepLeft = 0;
    }
    transform()->SetPosition(pos);

    // Face the target while fighting, the way ahead while walking.
    tv::Vector3 face = (sideStepping_ && !covering) ? goal - pos : heading;
    face.y = 0;
    if (face.SqrMagnitude() > 1e-4f) {
        // Yaw is measured from +z towards +x, hence x before z: a face of (1, 0, 0) gives 90
        // degrees.
        float want = std::atan2(face.x, face.z) * 57.2957795f;
        float yaw = transform()->eulerAngles().y;
        float delta = tv::DeltaAngle(yaw, want);
        float maxTurn = turnSpeed * dt;
        // At 540 degrees per second and a 0.02 s frame the turn is at most 10.8 degrees.
        yaw += tv::Clamp(delta, -maxTurn, maxTurn);
        transform()->SetRotation(tv::Quaternion::Euler(0, yaw, 0));
    }

    // Headway: a bot that covered less than 0.3 m in a second takes a fresh path.
    progressTimer_ += dt;
    if (Flat(pos, progressFrom_) > 0.3f) {
        progressFrom_ = pos;
        progressTimer_ = 0;
        still_ = 0;
    } else {
        // still_ keeps growing through the forced new paths, while progressTimer_ restarts with
        // each one; only real movement clears still_.
        still_ += dt;
        if (progressTimer_ > 1.0f) {
            progressTimer_ = 0;
            sideStepping_ = true;
            Repath(PickSideStep(pos));
        }
    }
}
