#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "platform/render/culling.h"
#include "platform/render/field_surface.h"
#include "platform/render/particle_field.h"
#include "platform/render/render_components.h"
#include "vehicle_fixture.h"

namespace fw::test {
namespace {

class Particles : public VehicleFixture {
  protected:
    Particles() { registerFieldComponents(); }
    // A camera 20 m behind the origin looking along +Z, or turned away.
    void camera(bool facing = true) {
        if (!eye_) {
            eye_ = &scene().createObject("Eye");
            eye_->addComponent<Camera>();
            eye_->setPosition({0, 3, -20});
        }
        eye_->setRotation(quatFromEulerDegrees({0, facing ? 0.f : 180.f, 0}));
    }
    Emitter& emitter(GameObject& on, EmitterKind kind, float rate) {
        Emitter& e = on.addComponent<Emitter>();
        e.kind = kind;
        e.rate = rate;
        return e;
    }
    // Frames as a window draws them: the game steps, then the field moves on.
    void play(double seconds, const std::function<void()>& eachFrame = {}) {
        for (int i = 0; i < framesFor(seconds); ++i) {
            if (eachFrame) eachFrame();
            step();
            const Frustum sight(eye_->getComponent<Camera>()->viewProjection(16.f / 9.f));
            field.update(scene(), engine.time().gameTime(), sight);
        }
    }
    float largestDrawn(EmitterKind k) const {
        float most = 0;
        for (const ParticleInstance& p : field.drawn(k)) most = std::max(most, p.centreSize.w);
        return most;
    }
    ParticleField field;
    GameObject* eye_ = nullptr;
};

// The stack smokes as hard as the throttle is held: none with the foot off, 20 a second at
// full, half that at half throttle; and the puffs grow bigger the harder it works.
TEST_F(Particles, TheExhaustSmokesWithTheThrottleAndNotWithoutIt) {
    const struct {
        float throttle;
        int born;  // in the second held: all of them still alive
    } cases[] = {{0.f, 0}, {0.5f, 10}, {1.f, 20}, {-1.f, 20}};
    float largest[2] = {0, 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.throttle);
        newScene();
        eye_ = nullptr;
        ground();
        GameObject& t = tractor("Tractor", Vec3(0));
        emitter(t, EmitterKind::Exhaust, 20).from = Vec3(0.3f, 3.f, 1.f);
        camera();
        begin();
        Pedal pedal(world(), t.getComponent<VehicleController>(), nullptr);
        pedal.command = {c.throttle, 0, 0};
        play(1.0);
        EXPECT_NEAR(field.alive(EmitterKind::Exhaust), c.born, 1);
        EXPECT_EQ(field.drawn(EmitterKind::Exhaust).size(),
                  size_t(field.alive(EmitterKind::Exhaust)));
        if (c.throttle == 0.5f) largest[0] = largestDrawn(EmitterKind::Exhaust);
        if (c.throttle == 1.f) largest[1] = largestDrawn(EmitterKind::Exhaust);
        EXPECT_EQ(field.alive(EmitterKind::Dust), 0);
    }
    EXPECT_GT(largest[1], largest[0] * 1.15f);
}

// A wheel throws dust only while it rolls, the faster the more, and most on a field: 30 a
// second at 6.5 m/s and more on one, half at 3.25, a third of it off the field, none standing.
TEST_F(Particles, DustFliesBehindARollingWheelMostOnTheField) {
    const struct {
        float speed;  // m/s
        bool onField;
        float born;  // in the second, after the first frame that places the wheel
    } cases[] = {{0, true, 0},        {0.4f, true, 0},    {3.25f, true, 14.75f},
                 {6.5f, true, 29.5f}, {9.f, true, 29.5f}, {6.5f, false, 8.85f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << (c.onField ? " on the field" : " off it"));
        newScene();
        eye_ = nullptr;
        GameObject& land = scene().createObject("Field");
        land.setPosition({c.onField ? 0.f : 60.f, 0, 20});
        land.setLocalScale({30, 0.1f, 60});
        land.addComponent<FieldSurface>();
        GameObject& wheel = point("Wheel", Vec3(0, 0, 0));
        emitter(wheel, EmitterKind::Dust, 30);
        camera();
        begin();
        float z = 0;
        play(1.0, [&] {
            z += c.speed / 60.f;
            wheel.setPosition({0, 0, z});
        });
        EXPECT_NEAR(field.alive(EmitterKind::Dust), c.born, 1.5f);
    }
}

// Set down by a script metres away in one frame is no roll: no dust.
TEST_F(Particles, AWheelPutSomewhereElseThrowsNoDust) {
    GameObject& wheel = point("Wheel", Vec3(0));
    emitter(wheel, EmitterKind::Dust, 30);
    camera();
    begin();
    play(0.1);
    wheel.setPosition({0, 0, 8});
    play(0.1);
    EXPECT_EQ(field.alive(EmitterKind::Dust), 0);
}

// The sprayer mists only while the job it belongs to is on, and the mist settles within a
// second and a half once it stops.
TEST_F(Particles, TheSprayerMistsOnlyWhileItsJobIsOn) {
    GameObject& bar = point("Bar", Vec3(0));
    bar.setActive(false);
    GameObject& walker = point("Walker", Vec3(0, 0, 2));
    emitter(walker, EmitterKind::Mist, 30).onWhile = &bar;
    camera();
    begin();
    play(1.0);
    EXPECT_EQ(field.alive(EmitterKind::Mist), 0);
    bar.setActive(true);
    play(0.5);
    EXPECT_NEAR(field.alive(EmitterKind::Mist), 15, 1);
    bar.setActive(false);
    play(1.4);
    EXPECT_EQ(field.alive(EmitterKind::Mist), 0);
}

// Nothing is given off where the camera cannot see, and what is alive off screen is not drawn.
TEST_F(Particles, OffScreenNothingIsGivenOffOrDrawn) {
    GameObject& well = point("Well", Vec3(0, 1, 0));
    emitter(well, EmitterKind::Water, 40).toward = Vec3(1, 0, 0);
    camera(false);
    begin();
    play(0.5);
    EXPECT_EQ(field.alive(EmitterKind::Water), 0);
    camera(true);
    play(0.5);
    EXPECT_NEAR(field.alive(EmitterKind::Water), 20, 1);
    EXPECT_EQ(field.drawn(EmitterKind::Water).size(), size_t(field.alive(EmitterKind::Water)));
    camera(false);
    play(1.0 / 60);
    EXPECT_GT(field.alive(EmitterKind::Water), 0);
    EXPECT_TRUE(field.drawn(EmitterKind::Water).empty());
}

// Water falls: a stream sent out level drops below where it left.
TEST_F(Particles, AStreamFallsAsItGoes) {
    GameObject& well = point("Well", Vec3(0, 1, 0));
    emitter(well, EmitterKind::Water, 40).toward = Vec3(1, 0, 0);
    camera();
    begin();
    play(0.6);
    float lowest = 1;
    for (const ParticleInstance& p : field.drawn(EmitterKind::Water))
        lowest = std::min(lowest, p.centreSize.y);
    EXPECT_LT(lowest, 0.f);  // 9.8 m/s² for half a second: more than a metre
}

// However fast an emitter is set, its kind's pool stays the size it was made.
TEST_F(Particles, AFullPoolTakesNoMore) {
    GameObject& pipe = point("Pipe", Vec3(0, 2, 0));
    emitter(pipe, EmitterKind::Grain, 100000);
    camera();
    begin();
    play(0.5);
    EXPECT_EQ(field.alive(EmitterKind::Grain), ParticleField::kPerKind);
}

}  // namespace
}  // namespace fw::test
