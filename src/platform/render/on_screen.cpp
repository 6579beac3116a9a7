#include "platform/render/on_screen.h"

#include "platform/render/component_lists.h"
#include "platform/render/render_components.h"

namespace fw {

bool mayBeSeen(const Scene& scene, const Vec3& centre, float radius) {
    // One list for every caller: it is collected again only when the scene's components change.
    static ComponentLists<Camera> lists;
    lists.update(scene);
    const Camera* cam = Camera::drawingOf(lists.of<Camera>());
    if (!cam) return false;
    const Mat4 m = glm::transpose(cam->viewProjection(2.f));
    // The clip volume's planes (rows of the matrix added to and taken from the fourth).
    for (int i = 0; i < 3; ++i)
        for (float sign : {1.f, -1.f}) {
            const Vec4 p = m[3] + sign * m[i];
            const float len = glm::length(Vec3(p));
            if (len > 0 && (glm::dot(Vec3(p), centre) + p.w) / len < -radius) return false;
        }
    return true;
}

}  // namespace fw
