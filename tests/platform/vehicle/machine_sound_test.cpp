#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/audio/clip_synth.h"
#include "platform/audio/machine_sound.h"
#include "platform/render/field_surface.h"
#include "vehicle_fixture.h"

namespace fw::test {
namespace {

// Tyres: silent below 0.3 m/s; rolling, heard at 0.15 of the effects volume plus 0.85 more
// by 8 m/s. The drum runs on 0.4 s after the header last met standing crop.
float rollingShare(float speed) {
    return speed < 0.3f ? 0.f : 0.15f + 0.85f * std::min(speed / 8.f, 1.f);
}

class MachineSounds : public VehicleFixture {
  protected:
    MachineSounds() {
        registerAudioComponents();
        registerFieldComponents();
        registerMachineSoundComponents();
        registerClipLengths();
    }
    AudioSource& sound(MachineSoundKind kind, Clip clip, std::vector<GameObject*> machines,
                       bool loop = true) {
        GameObject& o = scene().createObject("Sound");
        auto& s = o.addComponent<AudioSource>();
        s.clip = clip;
        s.loop = loop;
        auto& m = o.addComponent<MachineSound>();
        m.kind = kind;
        m.machines = std::move(machines);
        m.volumeOf = effects_;
        return s;
    }
    // A field 20 m wide from z = `from` to `to`, in front of a tractor starting at the origin.
    FieldSurface& field(float from, float to, float crop = 0) {
        GameObject& f = scene().createObject("Field");
        f.setPosition({0, 0.01f, (from + to) / 2});
        f.setLocalScale({20, 0.1f, to - from});
        auto& s = f.addComponent<FieldSurface>();
        s.cropHeight = crop;
        return s;
    }
    AudioSource& effectsAt(float volume) {
        auto& s = scene().createObject("click").addComponent<AudioSource>();
        s.clip = Clip::Click;
        s.setVolume(volume);
        effects_ = &s;
        return s;
    }
    float speed(GameObject& t) const {
        return std::abs(t.getComponent<VehicleController>()->forwardSpeed());
    }
    AudioSource* effects_ = nullptr;
};

// Standing, the tyres are silent; rolling, only the noise of the ground under them sounds,
// louder every second as the tractor gathers speed, at the effects volume.
TEST_F(MachineSounds, TyresRollLouderWithSpeedAndOnlyOnTheirGround) {
    for (const bool onField : {true, false}) {
        SCOPED_TRACE(onField ? "on a field" : "on the road");
        newScene();
        ground();
        effectsAt(0.4f);
        GameObject& t = tractor("Tractor", Vec3(0));
        t.getComponent<Rigidbody>()->setLinearDrag(0.01f);
        if (onField) field(-10, 200);
        AudioSource& soil = sound(MachineSoundKind::Soil, Clip::TyresSoil, {&t});
        AudioSource& road = sound(MachineSoundKind::Road, Clip::TyresRoad, {&t});
        AudioSource& heard = onField ? soil : road;
        AudioSource& other = onField ? road : soil;
        begin();
        runFor(1);
        EXPECT_FALSE(soil.isPlaying());
        EXPECT_FALSE(road.isPlaying());

        Pedal pedal(world(), t.getComponent<VehicleController>(), nullptr);
        float last = 0;
        for (int second = 1; second <= 3; ++second) {
            SCOPED_TRACE(second);
            runFor(1);
            EXPECT_TRUE(heard.isPlaying());
            EXPECT_FALSE(other.isPlaying());
            EXPECT_GT(heard.loudness(), last + 0.05f);
            EXPECT_NEAR(heard.loudness(), rollingShare(speed(t)), 0.02f);
            EXPECT_FLOAT_EQ(heard.volume(), 0.4f);
            last = heard.loudness();
        }
        pedal.command = {0, 1, 0};
        runFor(4);
        EXPECT_LT(speed(t), 0.3f);
        EXPECT_FALSE(heard.isPlaying());
    }
}

// The drum sounds only while the header moves into standing crop: not before the crop, not
// over a field with none, and not once the header is past the crop's end.
TEST_F(MachineSounds, TheDrumRunsOnlyWhileTheHeaderCutsStandingCrop) {
    for (const float crop : {1.f, 0.f}) {
        SCOPED_TRACE(crop > 0 ? "standing crop" : "bare field");
        newScene();
        ground();
        effectsAt(0.7f);
        GameObject& t = tractor("Harvester", Vec3(0));
        t.getComponent<Rigidbody>()->setLinearDrag(0.01f);
        GameObject& header = scene().createObject("Header", &t);
        header.setLocalPosition({0, 0.4f, 2.5f});
        header.addComponent<FieldMarker>().width = 3;
        field(10, 20, crop);
        AudioSource& drum = sound(MachineSoundKind::Drum, Clip::Drum, {&header});
        begin();
        Pedal pedal(world(), t.getComponent<VehicleController>(), nullptr);
        bool before = false, inside = true, after = false;
        int framesInside = 0;
        for (int frame = 0; frame < 60 * 8 && header.position().z < 26; ++frame) {
            runFor(1.0 / 60);
            const float z = header.position().z;
            if (z < 9) before = before || drum.isPlaying();
            if (z > 10.5f && z < 19) {
                inside = inside && drum.isPlaying();
                ++framesInside;
            }
            if (z > 19.4f + 0.4f * speed(t) + 0.2f) after = after || drum.isPlaying();
        }
        EXPECT_GT(header.position().z, 25.f);
        EXPECT_GT(framesInside, 30);
        EXPECT_FALSE(before);
        EXPECT_EQ(inside, crop > 0);
        EXPECT_FALSE(after);
        EXPECT_FLOAT_EQ(drum.volume(), 0.7f);
    }
}

// A second machine following in the first one's strip meets only stubble: its drum stays
// silent while the first one's runs. Stopped in the crop, the drum falls silent after its
// run-on.
TEST_F(MachineSounds, TheDrumIsSilentOnStubbleAndStopsWithTheMachine) {
    ground();
    GameObject& lead = tractor("Lead", Vec3(0));
    GameObject& follower = tractor("Follower", Vec3(0, 0, -12));
    GameObject* headers[2] = {};
    for (GameObject* t : {&lead, &follower}) {
        GameObject& header = scene().createObject("Header", t);
        header.setLocalPosition({0, 0.4f, 2.5f});
        header.addComponent<FieldMarker>().width = 3;
        headers[t == &follower] = &header;
    }
    field(4, 60, 1);
    AudioSource& leading = sound(MachineSoundKind::Drum, Clip::Drum, {headers[0]});
    AudioSource& following = sound(MachineSoundKind::Drum, Clip::Drum, {headers[1]});
    begin();
    Pedal pedalLead(world(), lead.getComponent<VehicleController>(), nullptr);
    Pedal pedalFollower(world(), follower.getComponent<VehicleController>(), nullptr);
    int frames = 0;
    while (headers[1]->position().z < 30) {
        runFor(1.0 / 60);
        if (headers[1]->position().z > 6) {
            ++frames;
            EXPECT_TRUE(leading.isPlaying());
            EXPECT_FALSE(following.isPlaying());
        }
    }
    EXPECT_GT(frames, 60);
    pedalLead.command = {0, 1, 0};
    pedalFollower.command = {0, 1, 0};
    runFor(3);
    EXPECT_LT(speed(lead), 0.3f);
    EXPECT_FALSE(leading.isPlaying());
}

// A person boarding (switched off) or getting down (switched on) closes a door once each
// time; a level showing or hiding the group they stand in is no door.
TEST_F(MachineSounds, ADoorSoundsWhenSomeoneBoardsOrGetsDown) {
    effectsAt(0.5f);
    GameObject& group = scene().createObject("Level");
    GameObject& person = scene().createObject("Walker", &group);
    AudioSource& door = sound(MachineSoundKind::Door, Clip::Door, {&person}, false);
    begin();
    runFor(0.5);
    EXPECT_EQ(door.playCount(), 0);
    person.setActive(false);
    runFor(1.0 / 60);
    EXPECT_EQ(door.playCount(), 1);
    EXPECT_TRUE(door.isPlaying());
    EXPECT_FLOAT_EQ(door.volume(), 0.5f);
    runFor(0.5);
    EXPECT_FALSE(door.isPlaying());  // a one-shot of 0.35 s
    person.setActive(true);
    runFor(0.1);
    EXPECT_EQ(door.playCount(), 2);
    group.setActive(false);
    runFor(0.1);
    group.setActive(true);
    runFor(0.1);
    EXPECT_EQ(door.playCount(), 2);
}

}  // namespace
}  // namespace fw::test
