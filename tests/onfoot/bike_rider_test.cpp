// The rider on the level's bike, as drawn: its hands on the grips of the bars it turns and its
// feet on the pegs, at the bike's greatest leans both ways and upright, with the bars straight
// and at full lock either way; its head turns a little into the turn.
#include <gtest/gtest.h>

#include "onfoot_fixture.h"
#include "platform/render/bike_meshes.h"
#include "platform/vehicle/machine_motion.h"

namespace fw::test {
namespace {

Vec3 apply(const Mat4& m, const Vec3& p) {
    return Vec3(m * Vec4(p, 1.f));
}

class BikeRiderRig : public OnFootFixture {
  protected:
    void SetUp() override {
        openLevel(1, 0);
        step();
        lean = &component<BikeLean>(kBike);
        lean->pose(0, 0);
        // The frame's mesh is built into its object's box: the object's rest place and scale.
        frameRest = object(part("Frame")).localPosition();
    }
    std::string part(const std::string& p) const { return std::string(kBike) + "/" + p; }
    Vec3 at(const std::string& p) const { return object(part(p)).position(); }
    // A point of the bike's own axes on the part that draws it.
    Vec3 onBars(const Vec3& p) const { return apply(object(part("Bars")).worldMatrix(), p); }
    Vec3 onFrame(const Vec3& p) const {
        const GameObject& f = object(part("Frame"));
        return apply(f.worldMatrix(), (p - frameRest) / f.localScale());
    }
    Vec3 bikeRight() const { return object(kBike).rotation() * Vec3(1, 0, 0); }

    BikeLean* lean = nullptr;
    Vec3 frameRest{0.f};
};

TEST_F(BikeRiderRig, HandsStayOnTheGripsAndFeetOnThePegs) {
    const float full = lean->maxSteer;
    const Vec3 straightGrip = onBars(bike::kGrip);
    for (float degrees : {-35.f, 0.f, 35.f})
        for (float steer : {-full, 0.f, full}) {
            SCOPED_TRACE(testing::Message() << "lean " << degrees << ", steering " << steer);
            lean->pose(degrees, steer);
            for (float side : {-1.f, 1.f}) {
                const std::string s = side < 0 ? "L" : "R";
                const Vec3 grip = onBars(bike::mirrored(bike::kGrip, side));
                const Vec3 peg = onFrame(bike::mirrored(bike::kPeg, side));
                EXPECT_LT(glm::distance(at("Rider/Arm" + s + "/Forearm/Hand"), grip), 0.01f) << s;
                EXPECT_LT(glm::distance(at("Rider/Leg" + s + "/Shin/Foot"), peg), 0.01f) << s;
            }
            // The bars do turn: at full lock the right grip is well away from where it was.
            if (degrees == 0 && steer != 0) {
                EXPECT_GT(glm::distance(onBars(bike::kGrip), straightGrip), 0.08f);
            }
        }
}

TEST_F(BikeRiderRig, ItsHeadTurnsALittleIntoTheTurn) {
    const struct {
        float lean;
        float side;  // the way the face turns: + right
    } cases[] = {{-35, -1}, {0, 0}, {35, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lean);
        lean->pose(c.lean, 0);
        const Vec3 face = object(part("Rider/Head")).forward();
        const float across = glm::dot(face, bikeRight());
        if (c.side == 0) {
            EXPECT_NEAR(across, 0.f, 1e-4f);
        } else {
            EXPECT_GT(c.side * across, 0.1f);
        }
        EXPECT_LT(std::abs(across), 0.5f) << "a little: under 30 degrees";
    }
}

}  // namespace
}  // namespace fw::test
