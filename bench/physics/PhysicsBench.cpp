// Ray casts against a world of 500 boxes, against a brute-force ray-box test over the same boxes;
// and one physics step with 100 dynamic bodies and 20 moving controllers, against the same step
// with the bodies alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace {

using tv::Vector3;

constexpr int kBoxes = 500;
constexpr int kRays = 1000;

// An axis-aligned box held by its lowest and highest corner, the form the slab test needs.
// RayScene makes it from a centre and a size: centre 10 and size 2 on an axis give lo 9 and hi 11.
struct Box {
    Vector3 lo, hi;
};
struct Ray {
    Vector3 origin, direction;
};

// The same boxes and rays for both sides.
struct RayScene {
    // The seed is fixed, so repeated runs of one build measure the same boxes and rays. The draws
    // happen in the order written, so adding or moving one changes every value after it.
    RayScene() {
        std::mt19937 rng(12345);
        std::uniform_real_distribution<float> pos(-50, 50), height(0, 20), size(0.5f, 3), unit(-1, 1);
        for (int i = 0; i < kBoxes; ++i) {
            Vector3 c{pos(rng), height(rng), pos(rng)}, s{size(rng), size(rng), size(rng)};
            boxes.push_back({c - s * 0.5f, c + s * 0.5f});
        }
        for (int i = 0; i < kRays; ++i) {
            // The vertical part is cut to 0.3 so that the rays run mostly sideways through the
            // field of boxes. Normalizing makes distances along a ray world units, which
            // kRayLength relies on.
            Vector3 d{unit(rng), unit(rng) * 0.3f, unit(rng)};
            rays.push_back({{pos(rng), height(rng), pos(rng)}, d.Normalized()});
        }
    }
    std::vector<Box> boxes;
    std::vector<Ray> rays;
};

// Built on the first call and then shared, so its cost falls outside the timed loops and both
// sides see identical data.
const RayScene& Scene() {
    static const RayScene scene;
    return scene;
}

constexpr float kRayLength = 100;

// Slab test of every box; the nearest entry distance wins.
float NearestBruteForce(const Ray& r, const std::vector<Box>& boxes) {
    float best = std::numeric_limits<float>::infinity();
    const float o[3] = {r.origin.x, r.origin.y, r.origin.z};
    // One division per axis and ray instead of one per box. A zero component gives an infinity:
    // with the origin between the two faces the axis then sets no limit, and with the origin
    // outside them the box is rejected.
    const float inv[3] = {1 / r.direction.x, 1 / r.direction.y, 1 / r.direction.z};
    for (const Box& b : boxes) {
        const float lo[3] = {b.lo.x, b.lo.y, b.lo.z}, hi[3] = {b.hi.x, b.hi.y, b.hi.z};
        // The part of the ray still inside all slabs seen so far. For a ray from x = 0 along +x
        // and a box from 4 to 6 that the ray meets squarely, it shrinks from 0..100 to 4..6, and
        // the hit is at 4.
        float t0 = 0, t1 = kRayLength;
        for (int a = 0; a < 3; ++a) {
            float ta = (lo[a] - o[a]) * inv[a], tb = (hi[a] - o[a]) * inv[a];
            // A ray running towards lower values meets the hi face first.
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
        }
        // A box that contains the origin is skipped, as the engine's ray does.
        if (t0 <= t1 && t0 > 0 && t0 < best) best = t0;
    }
    // Infinity means that no box was hit within kRayLength.
    return best;
}

void BM_RaysBruteForce(benchmark::State& state) {
    const RayScene& s = Scene();
    for (auto _ : state)
        for (const Ray& r : s.rays) benchmark::DoNotOptimize(NearestBruteForce(r, s.boxes));
    // The rate counts kRays for each iteration and the inversion turns it into time per ray: 1000
    // rays in 2 ms are shown as 2 microseconds.
    state.counters["per_ray"] = benchmark::Counter(
        kRays, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RaysBruteForce);

// state.range(0): whether moved transforms are synced before each ray (the default).
void BM_RaysBullet(benchmark::State& state) {
    tv::RegisterPhysicsComponents();
    tv::Device dev;
    const RayScene& s = Scene();
    for (const Box& b : s.boxes) {
        auto* go = dev.world().CreateObject("Box");
        go->transform()->SetPosition((b.lo + b.hi) * 0.5f);
        go->AddComponent<tv::BoxCollider>()->SetSize(b.hi - b.lo);
    }
    tv::Physics& physics = dev.Service<tv::Physics>();
    // One sync before timing puts the boxes in place for the run with sync off. In the run with
    // sync on nothing moves any more, so the difference is the price of asking before each ray.
    physics.SyncTransforms();
    physics.autoSyncTransforms = state.range(0) != 0;
    int hits = 0;
    for (auto _ : state)
        for (const Ray& r : s.rays) {
            tv::RaycastHit hit;
            hits += physics.RaycastIn(r.origin, r.direction, kRayLength, &hit, tv::kAllLayers);
        }
    benchmark::DoNotOptimize(hits);
    state.counters["per_ray"] = benchmark::Counter(
        kRays, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RaysBullet)->ArgName("sync")->Arg(1)->Arg(0);

// 100 boxes in ten piles on a floor, kept awake; state.range(0) controllers walking in circles
// among them, moved as the game moves its player, once per step.
void BM_PhysicsStep(benchmark::State& state) {
    tv::RegisterPhysicsComponents();
    tv::Device dev;
    auto* floor = dev.world().CreateObject("Floor");
    // With a height of 1 around y = -0.5, the top of the floor lies at y = 0.
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<tv::BoxCollider>()->SetSize({200, 1, 200});
    std::vector<tv::Rigidbody*> bodies;
    for (int pile = 0; pile < 10; ++pile)
        for (int level = 0; level < 10; ++level) {
            auto* go = dev.world().CreateObject("Crate");
            // Five columns by two rows, 6 apart. Pile 7, level 3 stands at x = 2 * 6 - 12 = 0, y =
            // 3.53 and z = 3. The step of 1.01 keeps unit crates from starting in overlap.
            go->transform()->SetPosition(
                {(pile % 5) * 6.0f - 12, 0.5f + level * 1.01f, (pile / 5) * 6.0f - 3});
            go->AddComponent<tv::BoxCollider>();
            bodies.push_back(go->AddComponent<tv::Rigidbody>());
        }
    std::vector<tv::CharacterController*> walkers;
    for (int64_t i = 0; i < state.range(0); ++i) {
        auto* go = dev.world().CreateObject("Walker");
        // Walkers start at x = -9, -3, 3, 9 and 15, so between or beside the pile columns and not
        // inside a crate.
        go->transform()->SetPosition({static_cast<float>(i % 5) * 6.0f - 9, 0, (i / 5) * 3.0f - 6});
        auto* cc = go->AddComponent<tv::CharacterController>();
        cc->SetCenter({0, 1.1f, 0});
        walkers.push_back(cc);
    }
    tv::Physics& physics = dev.Service<tv::Physics>();
    const float dt = 0.02f;
    int64_t step = 0;
    auto one = [&] {
        float angle = static_cast<float>(step++) * 0.05f;
        for (size_t i = 0; i < walkers.size(); ++i) {
            tv::CharacterController* cc = walkers[i];
            // A speed of 4 whose heading turns 0.05 radians a step, so a circle takes about 126
            // steps; adding i gives each walker another heading. The fall speed is constant while
            // a walker is off the ground, not accumulated.
            Vector3 m{std::cos(angle + i) * 4, cc->isGrounded() ? 0 : -9.81f, std::sin(angle + i) * 4};
            cc->Move(m * dt);
        }
        physics.OnPhysicsStep(dt);
    };
    // Two simulated seconds pass untimed, so the piles can settle before the measurement.
    for (int i = 0; i < 100; ++i) one();
    for (auto _ : state) {
        // Settled bodies would fall asleep and leave the step little to do. The waking is inside
        // the timed part, with and without controllers alike.
        for (tv::Rigidbody* rb : bodies) rb->WakeUp();
        one();
    }
}
BENCHMARK(BM_PhysicsStep)->ArgName("controllers")->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
