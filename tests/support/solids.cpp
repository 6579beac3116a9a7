/*
 * Answers two geometric questions: which live solid collider holds a point, and whether a segment
 * meets a box. solidAt hands each candidate collider to inside, which moves the point into the
 * object's frame and tests it by shape. segmentCrossesBox uses no collider, only the object's
 * pose.
 */
#include "support/solids.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/collider.h"

namespace fw::test {
namespace {

Vec3 worldScale(const GameObject& o) {
    // The first three columns are the object's axes in world space, so their lengths are the
    // scale; a mirrored axis still gives a positive one.
    const Mat4 m = o.worldMatrix();
    return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

bool insideBox(const Vec3& local, const Vec3& half, const Vec3& scale, float margin) {
    // Both sides are scaled so that margin stays in world units: with half 1, scale 3 and margin
    // 0.01, a local 0.99 is inside because 2.97 does not exceed 2.99.
    for (int i = 0; i < 3; ++i)
        if (std::abs(local[i]) * scale[i] > std::abs(half[i]) * scale[i] - margin) return false;
    return true;
}

// The point in the collider's own frame, scale left in: the shapes are given before scaling.
bool inside(const Collider& c, const Vec3& world, float margin) {
    const GameObject& o = c.object();
    const Vec3 p = Vec3(o.worldInverse() * Vec4(world, 1.f)) - c.center;
    const Vec3 scale = worldScale(o);
    if (dynamic_cast<const GroundCollider*>(&c)) return p.y * scale.y < -margin;
    if (const auto* b = dynamic_cast<const BoxCollider*>(&c))
        return insideBox(p, b->size * 0.5f, scale, margin);
    if (const auto* s = dynamic_cast<const SphereCollider*>(&c))
        return glm::length(p * scale) < s->radius * scale.x - margin;
    if (const auto* k = dynamic_cast<const CapsuleCollider*>(&c)) {
        Vec3 q = p * scale;
        const int axis = std::clamp(k->direction, 0, 2);
        // Half the straight part between the caps; a height under twice the radius gives 0, and
        // the shape is tested as a sphere.
        const float half = std::max(0.f, k->height * 0.5f - k->radius);
        // Leaves the offset from the nearest point of the core line: with half 0.5, 0.8 along the
        // axis becomes 0.3, and 0.4 becomes 0.
        q[axis] -= std::clamp(q[axis], -half, half);
        return glm::length(q) < k->radius - margin;
    }
    // A collider of another type never counts as holding the point.
    return false;
}

}  // namespace

std::string solidAt(const Scene& scene, const Vec3& point, float margin) {
    for (const auto& o : scene.objects()) {
        if (!o->activeInHierarchy()) continue;
        for (const auto& comp : o->components()) {
            const auto* c = dynamic_cast<const Collider*>(comp.get());
            if (c && c->enabled() && !c->isTrigger && inside(*c, point, margin)) return o->path();
        }
    }
    return "";
}

bool segmentCrossesBox(const GameObject& boxObject, const Vec3& a, const Vec3& b) {
    const Mat4 inv = boxObject.worldInverse();
    const Vec3 p = Vec3(inv * Vec4(a, 1.f)), q = Vec3(inv * Vec4(b, 1.f));
    // Slab test against the unit cube.
    float t0 = 0, t1 = 1;
    const Vec3 d = q - p;
    for (int i = 0; i < 3; ++i) {
        // The segment runs parallel to this pair of faces, so dividing by d is ruled out: it is
        // either outside them throughout or not limited by them.
        if (std::abs(d[i]) < 1e-9f) {
            if (std::abs(p[i]) > 0.5f) return false;
            continue;
        }
        // Where the segment enters and leaves this slab, as fractions of its length: from -1 to 1
        // that is 0.25 and 0.75. A negative d gives them in reverse, hence the swap.
        float lo = (-0.5f - p[i]) / d[i], hi = (0.5f - p[i]) / d[i];
        if (lo > hi) std::swap(lo, hi);
        t0 = std::max(t0, lo);
        t1 = std::min(t1, hi);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace fw::test
