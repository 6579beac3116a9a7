// The driving camera in the real levels: in sight of the tractor and out of what is solid.
#include <gtest/gtest.h>

#include "support/solids.h"
#include "tractor_fixture.h"

namespace fw::test {
namespace {

class ChaseView : public TractorFixture {
  protected:
    GameObject& cam() const { return object("VehicleCamera"); }
    Vec3 lookPoint() const { return tractor().position() + Vec3(0.f, 1.2f, 0.f); }
    // How far the camera stands behind a point, along the tractor's heading.
    float behind(const Vec3& p) const {
        return glm::dot(p - cam().position(), tractor().forward());
    }
};

// With its back to the store the chase view's place (10 m back) is inside the building: the
// camera stands in front of the wall with the tractor in sight, also as it reverses into it.
TEST_F(ChaseView, InLevel6TheCameraStaysOutOfTheStoreWithTheTractorInSight) {
    openLevel(6, 0);
    runFor(8);  // the opening gives the controls back after 7 s
    ASSERT_TRUE(live("VehicleControls"));
    const GameObject& walls = object("Farm/Store/Walls");
    const Vec3 front = walls.position() + Vec3(5.f, 0.f, 7.f);  // 2.2 m off its +Z face
    tractor().setRotation(Quat(1.f, 0.f, 0.f, 0.f));
    moveTo(Vec3(front.x, 0.2f, front.z));
    auto inSight = [&] {
        EXPECT_FALSE(segmentCrossesBox(walls, cam().position(), cam().position()));
        EXPECT_FALSE(segmentCrossesBox(walls, cam().position(), lookPoint()));
        EXPECT_EQ(solidAt(scene(), cam().position()), "");
    };
    step(30);
    inSight();
    EXPECT_GT(behind(lookPoint()), 1.f);
    engine.input().setAxis("throttle", -1);
    for (int f = 0; f < framesFor(3); ++f) {
        step();
        SCOPED_TRACE(f);
        inSight();
    }
    engine.input().setAxis("throttle", 0);
    // The tractor itself stopped at the wall.
    EXPECT_FALSE(segmentCrossesBox(walls, tractor().position(), tractor().position()));
}

// A tree's crown is solid to the camera: with the chase view's place set inside the crown, the
// camera stands outside the leaves with the tractor in sight.
TEST_F(ChaseView, TheCameraStopsShortOfATreesCrown) {
    openLevel(5, 0);
    runFor(8);
    ASSERT_TRUE(live("VehicleControls"));
    // A ball of 2 m round its middle, 5.5 m up.
    const GameObject& crown = object("Farm/TreesNorth/Tree10/Crown");
    tractor().setRotation(glm::angleAxis(glm::radians(180.f), Vec3(0, 1, 0)));
    moveTo(crown.position() * Vec3(1, 0, 1) + Vec3(0, 0.2f, -10));
    camera().ChaseCameraHeight = crown.position().y - 0.2f;
    step(framesFor(3));  // the view eased round and up
    EXPECT_GT(glm::distance(cam().position(), crown.position()), 2.f);
    EXPECT_GT(behind(lookPoint()), 1.f);
    EXPECT_EQ(solidAt(scene(), cam().position()), "");
}

// After the trolley is hitched the camera is switched to first-person mode; a tractor's seat
// shows only its bonnet, so the view stays behind the tractor and its trolley.
TEST_F(ChaseView, AfterHitchingInLevel4TractorAndTrolleyAreFilmedFromBehind) {
    openLevel(4, 1);
    runFor(5);
    tractor().setPosition(object("Levels/Level4/Station").position() + Vec3(0, 0.2f, 0));
    ASSERT_GT(stepUntil([&] { return live("Overlays/BlackScreen"); }, 10), 0);
    ASSERT_GT(stepUntil([&] { return live("VehicleControls"); }, framesFor(4)), 0);
    step(10);
    const GameObject& bed = object("Tractors/Tractor2/trolly/Bed");
    const Vec3 bedBack = bed.position() - tractor().forward() * 1.6f;  // its 3.2 m, halved
    // 8 m behind the trolley's back, at the assigned height, looking at the tractor.
    EXPECT_NEAR(behind(bedBack), 8.f, 0.1f);
    EXPECT_NEAR(cam().position().y - tractor().position().y, camera().ChaseCameraHeight, 0.05f);
    EXPECT_GT(glm::dot(cam().forward(), glm::normalize(lookPoint() - cam().position())), 0.99f);
    // The cab's roof is in sight over the trolley.
    const Vec3 roof = object("Tractors/Tractor2/Roof").position();
    EXPECT_FALSE(segmentCrossesBox(bed, cam().position(), roof));
    EXPECT_EQ(solidAt(scene(), cam().position()), "");
}

}  // namespace
}  // namespace fw::test
