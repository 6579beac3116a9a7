#include "platform/render/particle_field.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/render/culling.h"
#include "platform/render/field_surface.h"
#include "platform/vehicle/vehicle_controller.h"

namespace fw {

namespace {

// How each kind moves and looks: seconds it lasts, m/s it leaves at and how widely, m/s² it
// rises (or falls), how fast the air slows it, how much of the breeze carries it, metres across
// when born and when it dies.
struct KindLook {
    float life, speed, spread, lift, drag, drift, size0, size1;
    Vec4 color;
};
constexpr KindLook kKindLooks[ParticleField::kKinds] = {
    {1.8f, 1.8f, 0.25f, 0.5f, 1.2f, 1.f, 0.25f, 1.3f, {0.26f, 0.26f, 0.27f, 0.45f}},   // exhaust
    {1.5f, 0.9f, 0.7f, 0.1f, 1.6f, 0.6f, 0.35f, 1.7f, {0.62f, 0.52f, 0.38f, 0.4f}},    // dust
    {1.1f, 2.4f, 0.4f, -1.2f, 2.0f, 0.5f, 0.15f, 0.9f, {0.9f, 0.95f, 0.98f, 0.45f}},   // mist
    {0.8f, 3.0f, 0.06f, -9.8f, 0.f, 0.f, 0.24f, 0.42f, {0.55f, 0.72f, 0.92f, 0.85f}},  // water
    {0.9f, 1.2f, 0.08f, -9.8f, 0.f, 0.f, 0.10f, 0.12f, {0.9f, 0.74f, 0.32f, 1.f}},     // grain
};
const Vec3 kBreeze{0.7f, 0.f, 0.35f};  // m/s: smoke and dust lean the same way everywhere
constexpr float kSeenWithin = 6;       // metres round an emitter that its particles may reach
constexpr float kStill = 0.5f;         // m/s a wheel must roll before it throws dust
constexpr float kFullDust = 6;         // m/s of full dust
constexpr float kRoadDust = 0.3f;      // of the dust off a field
constexpr float kJump = 3;             // metres in a frame: moved by a script, not driven
constexpr int kMostAFrame = 24;        // one emitter's particles a frame at most
constexpr double kLongestStep = 0.1;   // seconds: a longer frame moves the field this far only

}  // namespace

ParticleField::ParticleField() {
    for (Pool& p : pools_) {
        p.items.resize(kPerKind);
        p.drawn.reserve(kPerKind);
    }
}

void ParticleField::reset() {
    for (Pool& p : pools_) {
        p.count = 0;
        p.drawn.clear();
    }
    sources_.clear();
    stamp_ = 0;
}

float ParticleField::random() {
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return float(seed_ >> 8) * (1.f / 16777216.f);
}

ParticleField::Strength ParticleField::strengthOf(const Emitter& e, const Vec3& at,
                                                  float groundSpeed) const {
    switch (e.kind) {
        case EmitterKind::Exhaust: {
            const auto* v = e.object().getComponentInParent<VehicleController>();
            const float throttle =
                v && v->isLive() ? std::min(std::abs(v->lastCommand().throttle), 1.f) : 0.f;
            return {throttle, 1.f + 0.7f * throttle};
        }
        case EmitterKind::Dust: {
            if (groundSpeed < kStill) return {};
            bool field = false;
            for (const FieldSurface* f : lists_.of<FieldSurface>())
                field = field || (f->isLive() && f->covers(at));
            const float share = std::min((groundSpeed - kStill) / (kFullDust - kStill), 1.f);
            return {share * (field ? 1.f : kRoadDust), 1.f};
        }
        default:
            return {1.f, 1.f};
    }
}

void ParticleField::age(Pool& pool, EmitterKind kind, float dt) {
    const KindLook& look = kKindLooks[size_t(kind)];
    const float keep = std::exp(-look.drag * dt);
    for (int i = 0; i < pool.count;) {
        Particle& p = pool.items[size_t(i)];
        p.age += dt;
        if (p.age >= p.life) {
            p = pool.items[size_t(--pool.count)];
            continue;
        }
        p.vel.y += look.lift * dt;
        p.vel *= keep;
        p.pos += (p.vel + kBreeze * look.drift) * dt;
        ++i;
    }
}

void ParticleField::spawn(EmitterKind kind, const Vec3& at, const Vec3& dir, const Strength& st) {
    Pool& pool = pools_[size_t(kind)];
    if (pool.count >= kPerKind) return;
    const KindLook& look = kKindLooks[size_t(kind)];
    const Vec3 jitter(random() - 0.5f, random() - 0.5f, random() - 0.5f);
    Particle& p = pool.items[size_t(pool.count++)];
    p.pos = at + jitter * 0.1f;
    p.vel = (dir + jitter * (2.f * look.spread)) * (look.speed * (0.8f + 0.4f * random()));
    p.age = 0;
    p.life = look.life * (0.75f + 0.5f * random());
    p.grow = st.grow;
    // Smoke under a hard throttle is thicker.
    p.alpha = kind == EmitterKind::Exhaust ? 0.6f + 0.4f * st.share : 1.f;
}

void ParticleField::emit(Source& s, float dt, const Frustum& sight) {
    const Emitter& e = *s.emitter;
    const GameObject& o = e.object();
    const Vec3 at = Vec3(o.worldMatrix() * Vec4(e.from, 1.f));
    const Vec3 moved = s.placed ? at - s.last : Vec3(0.f);
    const float flat = glm::length(Vec2(moved.x, moved.z));
    s.last = at;
    const bool wasPlaced = s.placed;
    s.placed = true;
    if (!e.isLive() || (e.onWhile && !e.onWhile->activeInHierarchy()) || dt <= 0 || flat > kJump ||
        !sight.mayContain(Sphere{at, kSeenWithin})) {
        s.owed = 0;
        return;
    }
    const Strength st = strengthOf(e, at, wasPlaced ? flat / dt : 0.f);
    s.owed += e.rate * st.share * dt;
    const int n = std::min(int(s.owed), kMostAFrame);
    s.owed -= float(int(s.owed));
    if (n == 0) return;
    const Vec3 dir = glm::length(e.toward) > 1e-4f ? glm::normalize(o.rotation() * e.toward)
                                                   : Vec3(0.f, 1.f, 0.f);
    for (int i = 0; i < n; ++i) spawn(e.kind, at - moved * (float(i) / float(n)), dir, st);
}

void ParticleField::update(const Scene& scene, double now, const Frustum& sight) {
    if (scene.serial() != sceneSerial_ || now < last_) {
        reset();
        sceneSerial_ = scene.serial();
        last_ = now;
    }
    const auto dt = float(std::min(now - last_, kLongestStep));
    last_ = now;
    lists_.update(scene);
    if (stamp_ != scene.componentStamp()) {
        stamp_ = scene.componentStamp();
        sources_.clear();
        for (const Emitter* e : lists_.of<Emitter>()) sources_.push_back({e});
    }
    for (int k = 0; k < kKinds; ++k) age(pools_[size_t(k)], EmitterKind(k), dt);
    for (Source& s : sources_) emit(s, dt, sight);
    for (int k = 0; k < kKinds; ++k) {
        Pool& pool = pools_[size_t(k)];
        const KindLook& look = kKindLooks[size_t(k)];
        pool.drawn.clear();
        for (int i = 0; i < pool.count; ++i) {
            const Particle& p = pool.items[size_t(i)];
            const float t = p.age / p.life;
            const float size = (look.size0 + (look.size1 - look.size0) * t) * p.grow;
            if (!sight.mayContain(Sphere{p.pos, size * 0.5f})) continue;
            // In quickly, out slowly.
            const float fade = std::min(t * 8.f, 1.f) * (1.f - t);
            Vec4 c = look.color;
            c.w *= p.alpha * fade;
            pool.drawn.push_back({Vec4(p.pos, size), c});
        }
    }
}

}  // namespace fw
