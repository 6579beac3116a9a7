#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/audio/engine_note.h"
#include "vehicle_fixture.h"

namespace fw::test {
namespace {

// The engine's note: 0.8 of the clip's speed standing with the foot off, rising by 0.55 at
// top speed and 0.15 at full throttle; heard at 0.6 of the volume setting idling, 0.3 more at
// full throttle, 0.1 more at top speed.
constexpr float kIdlePitch = 0.8f, kIdleLoudness = 0.6f;

class EngineNotes : public VehicleFixture {
  protected:
    EngineNotes() {
        registerAudioComponents();
        registerEngineNoteComponents();
    }
    AudioSource& engineSound(GameObject& machine) {
        GameObject& o = scene().createObject("EngineSound");
        auto& s = o.addComponent<AudioSource>();
        s.clip = Clip::Engine;
        s.loop = true;
        o.addComponent<EngineNote>().machines = {&machine};
        return s;
    }
    float speedShare(GameObject& t) const {
        const auto* v = t.getComponent<VehicleController>();
        return std::abs(v->forwardSpeed()) / (v->topSpeed / 3.6f);
    }
};

// Standing it idles low; driven on full throttle its note climbs with the speed, every second
// higher than the last; with the foot off it falls back as it slows, and settles at idle.
TEST_F(EngineNotes, ThePitchRisesWithSpeedAndTheThrottle) {
    ground();
    GameObject& t = tractor("Tractor", Vec3(0));
    t.getComponent<Rigidbody>()->setLinearDrag(0.01f);
    AudioSource& sound = engineSound(t);
    begin();
    runFor(1);
    EXPECT_NEAR(sound.pitch(), kIdlePitch, 0.01f);
    EXPECT_NEAR(sound.loudness(), kIdleLoudness, 0.01f);

    Pedal pedal(world(), t.getComponent<VehicleController>(), nullptr);
    float last = sound.pitch();
    for (int second = 1; second <= 3; ++second) {
        SCOPED_TRACE(second);
        runFor(1);
        EXPECT_GT(sound.pitch(), last + 0.05f);
        last = sound.pitch();
        // Eased over a quarter second, it lags the revs a little while they climb.
        EXPECT_NEAR(sound.pitch(), kIdlePitch + 0.55f * speedShare(t) + 0.15f, 0.08f);
        EXPECT_NEAR(sound.loudness(), kIdleLoudness + 0.3f + 0.1f * speedShare(t), 0.02f);
    }
    const float fast = sound.pitch();
    pedal.command = {0, 1, 0};
    runFor(0.5);
    EXPECT_LT(sound.pitch(), fast - 0.15f);  // the throttle let go and the speed falling
    runFor(5);
    EXPECT_NEAR(sound.pitch(), kIdlePitch, 0.01f);
    EXPECT_NEAR(sound.loudness(), kIdleLoudness, 0.01f);
}

// With none of its machines out, the engine sound sits at idle and does not follow another.
TEST_F(EngineNotes, AMachineNotOutIsNotFollowed) {
    ground();
    GameObject& parked = tractor("Parked", Vec3(0));
    GameObject& other = tractor("Other", Vec3(10, 0, 0));
    AudioSource& sound = engineSound(parked);
    parked.setActive(false);
    begin();
    Pedal pedal(world(), other.getComponent<VehicleController>(), nullptr);
    runFor(2);
    EXPECT_GT(speedShare(other), 0.1f);
    EXPECT_NEAR(sound.pitch(), kIdlePitch, 0.01f);
}

}  // namespace
}  // namespace fw::test
