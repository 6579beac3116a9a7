#include "platform/ui/sight.h"

#include <algorithm>
#include <array>

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_layout.h"
#include "platform/vehicle/vehicle_camera.h"
#include "platform/vehicle/vehicle_controller.h"

namespace fw {

void WorldBox::add(const Vec3& p) {
    min = empty ? p : glm::min(min, p);
    max = empty ? p : glm::max(max, p);
    empty = false;
}

namespace {

bool drawnHere(const GameObject& o) {
    const auto* r = o.getComponent<Renderer>();
    if (r && r->isLive()) return true;
    const auto* i = o.getComponent<Image>();
    const auto* t = o.getComponent<Text>();
    return (i && i->isLive()) || (t && t->isLive() && !t->text.empty());
}

void addDrawn(const GameObject& o, WorldBox& box) {
    if (!o.activeInHierarchy()) return;
    const auto* r = o.getComponent<Renderer>();
    if (r && r->isLive()) {
        const Mat4 m = o.worldMatrix();
        for (int c = 0; c < 8; ++c) {
            const Vec3 corner(c & 1 ? 0.5f : -0.5f, c & 2 ? 0.5f : -0.5f, c & 4 ? 0.5f : -0.5f);
            box.add(Vec3(m * Vec4(corner, 1.f)));
        }
    }
    for (const GameObject* c : o.children()) addDrawn(*c, box);
}

// A line that ends this close short of its point has reached it: a pad's corner lies on the
// ground it stands on.
constexpr float kReachSlack = 0.3f;
// A collider hit this close to the camera is one it sits in (a cab's seat): it hides nothing.
constexpr float kInside = 0.05f;
// Points looked at are this share of the way in from a part's corners to its middle.
constexpr float kInset = 0.2f;

Vec3 unitCorner(int c) {
    return {c & 1 ? 0.5f : -0.5f, c & 2 ? 0.5f : -0.5f, c & 4 ? 0.5f : -0.5f};
}

// A drawn part's middle and its corners drawn in a little, all on the part itself.
std::array<Vec3, 9> samplePoints(const Mat4& part) {
    std::array<Vec3, 9> out;
    out[0] = Vec3(part[3]);
    for (int c = 0; c < 8; ++c)
        out[size_t(c) + 1] = Vec3(part * Vec4(unitCorner(c) * (1 - kInset), 1.f));
    return out;
}

bool onScreen(const CameraView& v, const Vec3& p) {
    Vec2 px;
    return v.project(p, px) && px.x >= 0 && px.x <= v.width && px.y >= 0 && px.y <= v.height;
}

bool reaches(const CameraView& v, PhysicsWorld* physics, const GameObject& o, const Vec3& p) {
    if (!physics) return true;
    RaycastHit hit;
    if (!physics->raycast(v.position, p, &hit)) return true;
    if (hit.distance < kInside && hit.collider && hit.collider->attachedRigidbody() &&
        !physics->raycast(v.position, p, &hit, hit.collider->attachedRigidbody()))
        return true;
    if (hit.collider && hit.collider->object().isWithin(o)) return true;
    return hit.distance >= glm::distance(v.position, p) - kReachSlack;
}

// Screen height of a part's corners; a part reaching behind the camera is as tall as the screen.
float pixelsTall(const CameraView& v, const Mat4& part) {
    float top = v.height, bottom = 0;
    for (int c = 0; c < 8; ++c) {
        Vec2 px;
        if (!v.project(Vec3(part * Vec4(unitCorner(c), 1.f)), px)) return v.height;
        top = std::min(top, px.y);
        bottom = std::max(bottom, px.y);
    }
    return std::clamp(bottom - top, 0.f, v.height);
}

// The world matrices of the live renderers in o and below it.
void drawnParts(const GameObject& o, std::vector<Mat4>& out) {
    if (!o.activeInHierarchy()) return;
    if (const auto* r = o.getComponent<Renderer>(); r && r->isLive())
        out.push_back(o.worldMatrix());
    for (const GameObject* c : o.children()) drawnParts(*c, out);
}

// A stretched image, nearly opaque, over at least half the screen and its middle; a flash that
// has faded away covers nothing.
bool covers(const GameObject& o, const UiLayout& layout) {
    const UiRect* r = o.getComponent<UiRect>();
    const Image* i = o.getComponent<Image>();
    if (!r || !r->stretch || !i || !i->isLive() || i->shownColor().w < 0.7f) return false;
    const ScreenRect at = layout.rectOf(o);
    const float screen = float(layout.windowWidth() * layout.windowHeight());
    return at.width() * at.height() >= 0.5f * screen &&
           at.contains(Vec2(layout.windowWidth(), layout.windowHeight()) * 0.5f);
}

bool coveredBelow(const GameObject& o, const UiLayout& layout) {
    if (!o.activeInHierarchy()) return false;
    if (covers(o, layout)) return true;
    for (const GameObject* c : o.children())
        if (coveredBelow(*c, layout)) return true;
    return false;
}

}  // namespace

bool drawn(const GameObject& o) {
    if (!o.activeInHierarchy()) return false;
    if (drawnHere(o)) return true;
    for (const GameObject* c : o.children())
        if (drawn(*c)) return true;
    return false;
}

WorldBox drawnBounds(const GameObject& o) {
    WorldBox box;
    addDrawn(o, box);
    return box;
}

bool CameraView::project(const Vec3& p, Vec2& px) const {
    const Vec4 clip = viewProj * Vec4(p, 1.f);
    if (clip.w <= 1e-4f) return false;
    px = {(clip.x / clip.w * 0.5f + 0.5f) * width, (0.5f - clip.y / clip.w * 0.5f) * height};
    return true;
}

CameraView viewFrom(const Camera& camera, float width, float height) {
    CameraView v;
    const GameObject& o = camera.object();
    const Quat r = o.rotation();
    v.position = o.position();
    v.forward = r * Vec3(0, 0, 1);
    v.right = r * Vec3(1, 0, 0);
    v.up = r * Vec3(0, 1, 0);
    v.width = width;
    v.height = height;
    v.viewProj = camera.viewProjection(width / height);
    return v;
}

const Camera* LiveCamera::of(const Scene& scene) {
    lists_.update(scene);
    return Camera::drawingOf(lists_.of<Camera>());
}

const GameObject* filmed(const Camera& camera) {
    const GameObject& o = camera.object();
    if (const auto* v = o.getComponent<VehicleCamera>(); v && v->target())
        return &v->target()->object();
    if (const auto* f = o.getComponent<FollowCamera>()) return f->target;
    return nullptr;
}

bool worldCovered(const Scene& scene) {
    const UiLayout layout{int(kSightWidth), int(kSightHeight)};
    for (const Canvas* c : UiLayout::canvases(scene))
        if (coveredBelow(c->object(), layout)) return true;
    return false;
}

Sighting sight(const CameraView& view, PhysicsWorld* physics, const GameObject& o) {
    Sighting s;
    std::vector<Mat4> parts;
    drawnParts(o, parts);
    for (const Mat4& part : parts) {
        bool inView = false, clear = false;
        for (const Vec3& p : samplePoints(part)) {
            if (!onScreen(view, p)) continue;
            inView = true;
            if ((clear = reaches(view, physics, o, p))) break;
        }
        s.inView = s.inView || inView;
        if (!clear) continue;
        s.clear = true;
        s.pixels = std::max(s.pixels, pixelsTall(view, part));
        if (s.seen()) break;
    }
    return s;
}

}  // namespace fw
