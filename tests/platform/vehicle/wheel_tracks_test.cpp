#include <gtest/gtest.h>

#include <functional>

#include "platform/render/culling.h"
#include "platform/render/field_surface.h"
#include "platform/render/render_components.h"
#include "platform/render/wheel_tracks.h"
#include "vehicle_fixture.h"

namespace fw::test {
namespace {

// Marks fade out over 10 s of game time.
constexpr double kFade = 10;

class Tracks : public VehicleFixture {
  protected:
    Tracks() { registerFieldComponents(); }
    // A camera high behind the origin looking along +Z, or turned away.
    GameObject& camera(bool facing = true) {
        GameObject& eye = scene().createObject("Eye");
        eye.addComponent<Camera>();
        eye.setPosition({0, 15, -20});
        eye.setRotation(quatFromEulerDegrees({30, facing ? 0.f : 180.f, 0}));
        eye_ = &eye;
        return eye;
    }
    // A field 20 m wide from z = `from` to `to`, its top 0.06 m up.
    GameObject& field(float from, float to) {
        GameObject& f = scene().createObject("Field");
        f.setPosition({0, 0.01f, (from + to) / 2});
        f.setLocalScale({20, 0.1f, to - from});
        f.addComponent<FieldSurface>();
        return f;
    }
    // Frames as a window draws them: the game steps, then the tracks move on.
    void play(double seconds, const std::function<void()>& eachFrame = {}) {
        for (int i = 0; i < framesFor(seconds); ++i) {
            if (eachFrame) eachFrame();
            step();
            const Frustum sight(eye_->getComponent<Camera>()->viewProjection(16.f / 9.f));
            tracks.update(scene(), engine.time().gameTime(), sight);
        }
    }
    WheelTracks tracks;
    GameObject* eye_ = nullptr;
};

// Driven from the yard across a field and out onto the road beyond, a tractor leaves tracks
// only on the field, four lines of them, lying on the field's top; they fade and are gone 10 s
// after the last was laid.
TEST_F(Tracks, LaidOnlyOnTheFieldAndGoneAfterTheirFade) {
    ground();
    GameObject& t = tractor("Tractor", Vec3(0));
    t.getComponent<Rigidbody>()->setLinearDrag(0.01f);
    field(8, 20);
    camera();
    begin();
    {
        Pedal pedal(world(), t.getComponent<VehicleController>(), nullptr);
        play(8);
    }
    ASSERT_GT(t.position().z, 30.f);
    const auto marks = tracks.marks();
    ASSERT_GT(marks.size(), 4u * 20u);  // 12 m of field at a mark each 0.4 m, four wheels
    for (const WheelTracks::Mark& m : marks)
        for (const Vec3& p : {m.from, m.to}) {
            EXPECT_GE(p.z, 8.f);
            EXPECT_LE(p.z, 20.f);
            EXPECT_GT(p.y, 0.06f);  // over the field's top, not under it
        }
    EXPECT_EQ(tracks.seen().size(), marks.size());
    // The first marks, laid seconds ago, are fainter than fresh ones.
    float faintest = 1;
    for (const WheelTracks::Seen& s : tracks.seen()) faintest = std::min(faintest, s.alpha);
    EXPECT_LT(faintest, 0.9f);
    play(kFade);
    EXPECT_EQ(tracks.alive(), 0);
    EXPECT_TRUE(tracks.seen().empty());
}

// Standing on the field, nothing is laid; a road alone never takes a track.
TEST_F(Tracks, NoneStandingOrOnTheRoad) {
    for (const bool onField : {true, false}) {
        SCOPED_TRACE(onField ? "standing on a field" : "driving on the road");
        newScene();
        ground();
        GameObject& t = tractor("Tractor", Vec3(0));
        if (onField) field(-10, 10);
        camera();
        begin();
        if (onField) {
            play(3);
        } else {
            Pedal pedal(world(), t.getComponent<VehicleController>(), nullptr);
            play(4);
            EXPECT_GT(t.position().z, 5.f);
        }
        EXPECT_EQ(tracks.alive(), 0);
    }
}

// A plough behind the wheels turns their tracks under: only those it has not reached yet stay,
// between it and the wheels.
TEST_F(Tracks, APloughBehindTheWheelsTurnsTheirTracksUnder) {
    ground();
    GameObject& t = tractor("Tractor", Vec3(0));
    GameObject& plough = scene().createObject("Plough", &t);
    plough.setLocalPosition({0, 0.3f, -3});
    plough.addComponent<FieldMarker>().width = 3;
    field(-10, 60);
    camera();
    begin();
    Pedal pedal(world(), t.getComponent<VehicleController>(), nullptr);
    play(5);
    const float behind = plough.position().z;
    ASSERT_GT(behind, 10.f);
    const auto marks = tracks.marks();
    ASSERT_FALSE(marks.empty());
    for (const WheelTracks::Mark& m : marks) EXPECT_GT((m.from.z + m.to.z) / 2, behind - 0.5f);
}

// Tracks the camera cannot see are kept but not drawn.
TEST_F(Tracks, OffScreenTheyAreNotDrawn) {
    ground();
    GameObject& t = tractor("Tractor", Vec3(0));
    field(-10, 40);
    GameObject& eye = camera();
    begin();
    Pedal pedal(world(), t.getComponent<VehicleController>(), nullptr);
    play(3);
    ASSERT_GT(tracks.alive(), 8);
    EXPECT_EQ(int(tracks.seen().size()), tracks.alive());
    eye.setRotation(quatFromEulerDegrees({30, 180, 0}));
    eye.setPosition({0, 15, -40});
    play(0.1);
    EXPECT_GT(tracks.alive(), 8);
    EXPECT_TRUE(tracks.seen().empty());
}

}  // namespace
}  // namespace fw::test
