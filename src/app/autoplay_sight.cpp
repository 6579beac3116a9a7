/*
 * Works out what can be seen of an object and plans passes across a field. drawn() and addDrawn()
 * both walk down the children and skip an inactive branch whole. Images and texts count for
 * drawn() but not for the box, so an object with only those can be drawn and still give an empty
 * WorldBox, for which passesOver() returns no points.
 */
#include "app/autoplay_sight.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_components.h"

namespace fw::app {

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
            // The three low bits of c choose the sign on x, y and z, so 0 to 7 visit all eight
            // corners of the unit cube.
            const Vec3 corner(c & 1 ? 0.5f : -0.5f, c & 2 ? 0.5f : -0.5f, c & 4 ? 0.5f : -0.5f);
            box.add(Vec3(m * Vec4(corner, 1.f)));
        }
    }
    for (const GameObject* c : o.children()) addDrawn(*c, box);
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

std::vector<Vec3> passesOver(const WorldBox& field, float lane, float minTurn, float shift,
                             bool alongShort) {
    std::vector<Vec3> out;
    if (field.empty || lane <= 0) return out;
    const Vec3 size = field.max - field.min;
    const bool alongZ = (size.z >= size.x) != alongShort;
    const float across = alongZ ? size.x : size.z;
    // Rounding down keeps strips at least `lane` wide: 38 m at lane 10 gives 3 strips of about
    // 12.7 m. A field narrower than one lane still gets one.
    const int lanes = std::max(1, int(std::floor(across / lane)));
    // Lanes in the middle of equal strips; a round shifted by half a strip runs between them.
    const float strip = across / float(lanes);
    // fmod keeps the first lane within the first strip: with 10 m strips, shift 0 puts it at 5 m,
    // 0.25 at 7.5 m and 0.5 at 0.
    const float first = strip * std::fmod(0.5f + std::abs(shift), 1.f);
    // Every k-th lane, a step of k lanes being a turn wide enough; the last group first, so
    // that going on to the next group is a long way across too.
    const int k = std::clamp(int(std::ceil(minTurn / strip)), 1, std::max(1, lanes - 1));
    // With 4 strips of 10 m and minTurn 20, k is 2 and the order is 1, 3, 0, 2: lanes at 15, 35, 5
    // and 25 m, with turns of 20, 30 and 20 m.
    std::vector<int> order;
    for (int start = k - 1; start >= 0; --start)
        for (int i = start; i < lanes; i += k) order.push_back(i);
    bool up = true;
    for (int i : order) {
        const float offset = (alongZ ? field.min.x : field.min.z) + first + strip * float(i);
        const float a = alongZ ? field.min.z : field.min.x;
        const float b = alongZ ? field.max.z : field.max.x;
        for (float along : up ? std::vector<float>{a, b} : std::vector<float>{b, a})
            out.push_back(alongZ ? Vec3(offset, 0.f, along) : Vec3(along, 0.f, offset));
        up = !up;
    }
    return out;
}

}  // namespace fw::app
