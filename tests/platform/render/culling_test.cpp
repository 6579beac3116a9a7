#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/culling.h"
#include "platform/render/meshes.h"

namespace fw {
namespace {

TEST(Culling, PrimitiveBoundsHoldTheirWholeMesh) {
    struct Case {
        const char* mesh;
        float radius;  // from the primitive's stated size
    } cases[] = {{"box", std::sqrt(3.f) / 2},
                 {"sphere", 0.5f},
                 {"capsule", 1.f},
                 {"plane", std::sqrt(2.f) / 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mesh);
        const MeshBounds b = boundsOf(makeMesh(c.mesh));
        EXPECT_NEAR(glm::length(b.centre), 0.f, 1e-4f);
        EXPECT_NEAR(b.radius, c.radius, 1e-3f);
    }
}

TEST(Culling, WorldSphereFollowsTheObjectsPlaceAndLongestScale) {
    const MeshBounds box = boundsOf(makeMesh("box"));
    Mat4 model = glm::translate(Mat4(1.f), Vec3(10.f, 0.f, -4.f));
    model = glm::scale(model, Vec3(1.f, 4.f, 2.f));
    const Sphere s = worldSphere(box, model);
    EXPECT_NEAR(glm::distance(s.centre, Vec3(10.f, 0.f, -4.f)), 0.f, 1e-4f);
    EXPECT_NEAR(s.radius, 4.f * std::sqrt(3.f) / 2, 1e-3f);
}

// The game's camera: left-handed, looking along +Z from the origin, 60 degrees up and down,
// 16:9, near 0.1, far 100.
Frustum camera() {
    const Mat4 view = glm::lookAtLH(Vec3(0.f), Vec3(0, 0, 1), Vec3(0, 1, 0));
    const Mat4 proj = glm::perspectiveLH_NO(glm::radians(60.f), 16.f / 9.f, 0.1f, 100.f);
    return Frustum(proj * view);
}

TEST(Culling, TheCameraKeepsWhatCouldShowAndDropsWhatCannot) {
    // Half the horizontal view: atan(tan(30°) * 16/9) ≈ 45.8°; at 20 m ahead the edge is at
    // x ≈ 20.5 m.
    struct Case {
        const char* what;
        Sphere sphere;
        bool kept;
    } cases[] = {{"ahead", {{0, 0, 20}, 1}, true},
                 {"behind", {{0, 0, -5}, 1}, false},
                 {"behind but reaching past the camera", {{0, 0, -0.5f}, 1}, true},
                 {"past the far plane", {{0, 0, 103}, 2}, false},
                 {"straddling the far plane", {{0, 0, 101}, 2}, true},
                 {"off to the left", {{-23, 0, 20}, 1}, false},
                 {"its edge inside on the left", {{-21, 0, 20}, 1}, true},
                 {"high above", {{0, 30, 20}, 1}, false}};
    const Frustum f = camera();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(f.mayContain(c.sphere), c.kept);
    }
}

TEST(Culling, TheLightsWindowKeepsCastersInsideItsBoxOnly) {
    // Sun straight down onto a 90 m square around (50, 0, 50), 300 m deep.
    const Mat4 view = glm::lookAtLH(Vec3(50, 100, 50), Vec3(50, 0, 50), Vec3(0, 0, 1));
    const Frustum f(glm::orthoLH_NO(-45.f, 45.f, -45.f, 45.f, 0.f, 300.f) * view);
    EXPECT_TRUE(f.mayContain({{50, 0, 50}, 1}));
    EXPECT_TRUE(f.mayContain({{94, 0, 50}, 2}));   // a tree at the edge still shades inside
    EXPECT_FALSE(f.mayContain({{98, 0, 50}, 2}));  // one outside cannot
    EXPECT_FALSE(f.mayContain({{50, 0, -2}, 2}));
}

}  // namespace
}  // namespace fw
