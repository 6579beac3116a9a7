/*
 * Turns the rolling of vehicles' wheels into fading strips on fields. update() first stores the
 * scene and time and refreshes the component lists, because the later steps read them; roll() then
 * compares each wheel's contact point with its last one and has lay() write marks into a ring of
 * slots. turnUnder() empties slots whose ground has changed, and the marks left that are unfaded
 * and in sight become the quads in seen_.
 */
#include "platform/render/wheel_tracks.h"

#include <algorithm>

#include "platform/render/culling.h"
#include "platform/render/field_surface.h"
#include "platform/vehicle/vehicle_controller.h"

namespace fw {

namespace {

constexpr float kJump = 3.f;    // metres in one frame: set down elsewhere, not rolled there
constexpr float kLift = 0.07f;  // over the field's top, just above the worked ground drawn there

// Where each wheel touches the ground, front left, front right, rear left, rear right.
std::array<Vec3, 4> contacts(const VehicleController& v) {
    const GameObject& o = v.object();
    const float rear = v.rearWheelRadius > 0 ? v.rearWheelRadius : v.wheelRadius;
    const float hx = v.trackWidth * 0.5f, hz = v.wheelBase * 0.5f;
    const Vec3 local[4] = {{-hx, 0, hz}, {hx, 0, hz}, {-hx, 0, -hz}, {hx, 0, -hz}};
    // With fewer than four wheel objects, or a null among the first four, the contacts come from
    // the body's pose, track width and wheel base instead.
    const bool placed =
        v.wheels.size() >= 4 && std::all_of(v.wheels.begin(), v.wheels.begin() + 4,
                                            [](const GameObject* w) { return w != nullptr; });
    std::array<Vec3, 4> out;
    for (size_t i = 0; i < 4; ++i) {
        const float r = i < 2 ? v.wheelRadius : rear;
        out[i] = placed ? v.wheels[i]->position() - Vec3(0, r, 0)
                        : o.position() + o.rotation() * local[i];
    }
    return out;
}

}  // namespace

void WheelTracks::update(const Scene& scene, double now, const Frustum& sight) {
    // Marks and wheel entries hold pointers into the old scene, and a mark born later than `now`
    // would have a negative age.
    if (scene.serial() != serial_ || now < now_) {
        std::fill(pool_.begin(), pool_.end(), Mark{});
        wheels_.clear();
        serial_ = scene.serial();
    }
    scene_ = &scene;
    now_ = now;
    parts_.update(scene);
    for (auto& [v, w] : wheels_) w.seen = false;
    for (const VehicleController* v : parts_.of<VehicleController>()) {
        if (!v->isLive()) continue;
        Wheels& w = wheels_[v];
        w.seen = true;
        roll(*v, w);
    }
    // A vehicle that stops being live loses its entry, so on its return it starts afresh instead
    // of joining a strip to its old place.
    std::erase_if(wheels_, [](const auto& e) { return !e.second.seen; });
    turnUnder();
    seen_.clear();
    for (const Mark& m : pool_) {
        const float age = float(now - m.born);
        if (m.born < 0 || age >= kFade) continue;
        const Vec3 mid = (m.from + m.to) * 0.5f;
        if (!sight.mayContain({mid, glm::distance(m.from, m.to) * 0.5f + kWidth})) continue;
        Vec3 along = m.to - m.from;
        along.y = 0;
        // The direction has a length to normalize: roll() lays only between points at least kStep
        // apart on the ground plane.
        const Vec3 side = glm::normalize(glm::cross(Vec3(0, 1, 0), along)) * (kWidth * 0.5f);
        seen_.push_back(
            {{m.from - side, m.from + side, m.to + side, m.to - side}, 1.f - age / kFade});
    }
}

void WheelTracks::roll(const VehicleController& v, Wheels& w) {
    const std::array<Vec3, 4> at = contacts(v);
    for (size_t i = 0; i < 4; ++i) {
        // Below kStep the last point stays put, so slow rolling adds up: at 0.15 m a frame, the
        // third frame lays a strip of 0.45 m.
        Vec3 d = at[i] - w.last[i];
        d.y = 0;
        const float moved = glm::length(d);
        if (!w.placed || moved > kJump) {
            w.last[i] = at[i];
        } else if (moved >= kStep) {
            float top = 0;
            const FieldSurface* f = soft(w.last[i], top);
            // Both ends must lie on the same field; a step across its edge lays nothing, yet the
            // last point still moves on.
            if (f && soft(at[i], top) == f)
                lay(Vec3(w.last[i].x, top, w.last[i].z), Vec3(at[i].x, top, at[i].z), *f);
            w.last[i] = at[i];
        }
    }
    w.placed = true;
}

const FieldSurface* WheelTracks::soft(const Vec3& at, float& top) const {
    for (const FieldSurface* f : parts_.of<FieldSurface>())
        if (f->isLive() && f->covers(at)) {
            top = (f->object().worldMatrix() * Vec4(0, 0.5f, 0, 1)).y + kLift;
            return f;
        }
    return nullptr;
}

void WheelTracks::lay(const Vec3& from, const Vec3& to, const FieldSurface& on) {
    const bool worked = on.cellAt((from + to) * 0.5f) == FieldSurface::Cell::Worked;
    pool_[next_] = {from, to, now_, &on, worked};
    next_ = (next_ + 1) % pool_.size();
}

void WheelTracks::turnUnder() {
    const auto& fields = parts_.of<FieldSurface>();
    const bool recheck = listed_ != scene_->componentStamp();
    listed_ = scene_->componentStamp();
    for (Mark& m : pool_) {
        if (m.born < 0) continue;
        // Tested before m.on is followed, which may point to a field that no longer exists. Marks
        // laid on worked ground are exempt below, or they would vanish at once.
        const bool gone = recheck && std::find(fields.begin(), fields.end(), m.on) == fields.end();
        if (gone ||
            (!m.onWorked && m.on->cellAt((m.from + m.to) * 0.5f) == FieldSurface::Cell::Worked))
            m = Mark{};
    }
}

int WheelTracks::alive() const {
    return int(std::count_if(pool_.begin(), pool_.end(), [this](const Mark& m) {
        return m.born >= 0 && now_ - m.born < double(kFade);
    }));
}

std::vector<WheelTracks::Mark> WheelTracks::marks() const {
    std::vector<Mark> out;
    for (size_t k = 0; k < pool_.size(); ++k) {
        // Once the ring has wrapped, next_ is the oldest slot; before that it is empty and
        // skipped.
        const Mark& m = pool_[(next_ + k) % pool_.size()];
        if (m.born >= 0 && now_ - m.born < double(kFade)) out.push_back(m);
    }
    return out;
}

}  // namespace fw
