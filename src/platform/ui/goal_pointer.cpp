#include "platform/ui/goal_pointer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/class_info.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_components.h"
#include "platform/ui/goal_line.h"
#include "platform/ui/ui_layout.h"

namespace fw {

namespace {

// Reference-screen pixels (1280x720) of the band the badge runs along: clear of the countdown
// and goal line above and of the bottom corners' controls (steering buttons and walking stick on
// the left, pedals and horn on the right), which stand higher than the free middle.
constexpr float kSide = 70, kTop = 270, kBottom = 150, kCornerBottom = 310;
constexpr float kFreeLeft = 450, kFreeRight = 930;  // the middle the low band may use
constexpr float kRadius = 38, kLeastRadius = 24;

// The band's bounds on a screen; `reach` (the badge and its tip) keeps it whole on screen
// however small the screen.
struct Band {
    float x0, x1, y0, y1, cornerY1, freeX0, freeX1;

    Band(float width, float height, float scale, float reach) {
        const float side = std::max(kSide * scale, reach);
        x0 = side, x1 = width - side;
        y0 = std::max(kTop * scale, reach), y1 = height - std::max(kBottom * scale, reach);
        cornerY1 = std::min(y1, std::max(y0, height - std::max(kCornerBottom * scale, reach)));
        // The corners' controls are anchored to the window's sides, so their span is measured
        // from each side.
        freeX0 = kFreeLeft * scale, freeX1 = width - (kSightWidth - kFreeRight) * scale;
    }
    bool inCorner(Vec2 at) const { return at.x < freeX0 || at.x > freeX1; }
    // Inside the band's outline, where no control stands.
    bool holds(Vec2 at) const {
        return at.x >= x0 - 0.5f && at.x <= x1 + 0.5f && at.y >= y0 - 0.5f &&
               at.y <= (inCorner(at) ? cornerY1 : y1) + 0.5f;
    }
    // Where a line from the band's middle along d leaves the band.
    Vec2 edge(Vec2 d) const {
        const Vec2 mid((x0 + x1) / 2, (y0 + y1) / 2);
        const float half = std::max(0.f, (x1 - x0) / 2), tall = std::max(0.f, (y1 - y0) / 2);
        const float tx = std::abs(d.x) > 1e-6f ? half / std::abs(d.x) : 1e9f;
        const float ty = std::abs(d.y) > 1e-6f ? tall / std::abs(d.y) : 1e9f;
        Vec2 at = mid + d * std::min(tx, ty);
        if (inCorner(at)) at.y = std::min(at.y, cornerY1);
        return at;
    }
};

// The rectangle the badge and its tip cover.
ScreenRect extent(Vec2 at, Vec2 dir, float radius) {
    const Vec2 tip = at + dir * (radius * GoalPointer::kTipReach);
    return {std::min(at.x - radius, tip.x), std::min(at.y - radius, tip.y),
            std::max(at.x + radius, tip.x), std::max(at.y + radius, tip.y)};
}

// Whether a point is over the box's ground: a player there has reached the goal.
bool over(const WorldBox& box, const Vec3& p) {
    return p.x >= box.min.x && p.x <= box.max.x && p.z >= box.min.z && p.z <= box.max.z;
}

// Whether the goal is the player's own object or rides on it.
bool carries(const GameObject& player, const GameObject& goal) {
    for (const GameObject* o = &goal; o; o = o->parent())
        if (o == &player) return true;
    return false;
}

// The way on screen (y down) from the middle towards the goal. Ahead, the way across and up the
// camera's axes to the middle of what is drawn, as a pixel is as wide as it is tall. Behind, the
// goal's bearing on the ground, so that it points down on the goal's side: a tall goal's middle
// (its light's) stands high above the camera, and would send the badge up, away from the goal.
Vec2 wayTo(const CameraView& view, const WorldBox& box) {
    const Vec3 d = box.centre() - view.position;
    const Vec2 ground(d.x, d.z), ahead(view.forward.x, view.forward.z);
    if (glm::dot(ground, ahead) < 0 && glm::length(ahead) > 1e-4f) {
        const Vec2 bearing = glm::normalize(ground), on = glm::normalize(ahead);
        const Vec2 right(on.y, -on.x);  // x and z: the camera's right on the ground
        return {glm::dot(bearing, right), -glm::dot(bearing, on)};
    }
    const Vec2 across(glm::dot(d, view.right), -glm::dot(d, view.up));
    const float length = glm::length(across);
    return length > 1e-4f ? across / length : Vec2(0, 1);
}

}  // namespace

GoalPointer::Place GoalPointer::place(float width, float height) const {
    Place p;
    const GameObject* parent = object().parent();
    const GoalLine* line = parent ? parent->getComponent<GoalLine>() : nullptr;
    const GameObject* goal = line && line->isLive() ? line->currentGoal() : nullptr;
    const Camera* camera = goal && isLive() ? camera_.of(object().scene()) : nullptr;
    if (!camera) return p;
    const WorldBox box = drawnBounds(*goal);
    if (box.empty) return p;
    const GameObject* from = filmed(*camera);
    const CameraView view = viewFrom(*camera, width, height);
    const Vec3 here = from ? from->position() : view.position;
    if (over(box, here)) return p;                // there already, working the field it points to
    if (from && carries(*from, *goal)) return p;  // the sprayer on the walker's back
    if (sight(view, object().scene().findSystem<PhysicsWorld>(), *goal).seen()) return p;

    const Vec2 dir = wayTo(view, box);
    const float scale = std::sqrt(width / kSightWidth * height / kSightHeight);
    p.shown = true;
    p.direction = dir;
    p.radius = std::max(kRadius * scale, kLeastRadius);
    p.at = Band(width, height, scale, p.radius * kTipReach).edge(dir);
    p.metres =
        int(std::lround(glm::length(Vec2(box.centre().x - here.x, box.centre().z - here.z))));
    p.shown = keepClear(p, width, height);
    return p;
}

// Texts stand in the screen's upper middle, so the badge steps down below one or out to its
// nearer side, whichever is the shorter step that leaves every text and the controls' corners
// free.
bool GoalPointer::keepClear(Place& p, float width, float height) const {
    const UiLayout layout{int(width), int(height)};
    const Band band(width, height, layout.scale(), p.radius * kTipReach);
    std::vector<ScreenRect> texts;
    if (const GameObject* line = object().parent()) texts.push_back(layout.rectOf(*line));
    for (const GameObject* o : clearOf)
        if (o && o->activeInHierarchy()) texts.push_back(layout.rectOf(*o));
    auto clear = [&](Vec2 at) {
        const ScreenRect e = extent(at, p.direction, p.radius);
        return band.holds(at) && std::none_of(texts.begin(), texts.end(),
                                              [&](const ScreenRect& t) { return e.overlaps(t); });
    };
    if (clear(p.at)) return true;
    const ScreenRect e = extent(p.at, p.direction, p.radius);
    std::vector<Vec2> steps;
    for (const ScreenRect& t : texts) {
        if (!e.overlaps(t)) continue;
        steps.push_back(p.at + Vec2(0, t.y1 - e.y0));
        steps.push_back(p.at + Vec2(t.x0 - e.x1, 0));
        steps.push_back(p.at + Vec2(t.x1 - e.x0, 0));
    }
    std::sort(steps.begin(), steps.end(),
              [&](Vec2 a, Vec2 b) { return glm::distance(a, p.at) < glm::distance(b, p.at); });
    for (const Vec2 at : steps)
        if (clear(at)) {
            p.at = at;
            return true;
        }
    return false;
}

void GoalPointer::describe(Describer<GoalPointer>& d) {
    d.field("clearOf", &GoalPointer::clearOf);
}

}  // namespace fw
