/*
 * Checks the synthesized sounds as plain sample arrays, with no audio device. Clips are made by
 * name at a given rate and measured for length, peak, loudness over a stretch and sign changes,
 * which stand in for what an ear would notice. One table of names and seconds serves both the
 * sample counts and the registered lengths, so the two cannot drift apart unseen.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/audio/clip_synth.h"

namespace fw {
namespace {

struct Expected {
    const char* name;
    // Times the rate, rounded, this gives the sample count: 0.35 s at 44100 is 15435.
    double seconds;
};

// The game's sounds and how long each is meant to last.
const Expected kExpected[] = {
    {"menu_music", 8.0}, {"music_a", 8.0}, {"music_b", 8.0},   {"click", 0.08}, {"horn_a", 0.6},
    {"horn_b", 0.9},     {"engine", 1.0},  {"harvester", 1.0}, {"bike", 0.5},   {"train", 4.0},
    {"water", 2.0},      {"typing", 0.04}, {"chime", 0.5},     {"drum", 1.0},   {"tyres_soil", 1.0},
    {"tyres_road", 1.0}, {"door", 0.35},
};

// Root mean square over [from, to), 0 for an empty range. The end is not checked against the size,
// so callers must keep it within the clip.
double rms(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(s[i]) * double(s[i]);
    return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

TEST(ClipSynth, EveryClipHasItsLengthAndIsAudible) {
    for (const auto& e : kExpected) {
        for (int rate : {22050, 44100, 48000}) {
            const auto s = synthesizeClip(e.name, rate);
            EXPECT_EQ(s.size(), size_t(std::lround(e.seconds * rate))) << e.name << " at " << rate;
        }
        const auto s = synthesizeClip(e.name, 44100);
        float peak = 0;
        for (float v : s) {
            // Needed apart from the peak: std::max keeps the old peak when compared with a NaN, so
            // a broken sample would slip by.
            ASSERT_TRUE(std::isfinite(v)) << e.name;
            peak = std::max(peak, std::abs(v));
        }
        EXPECT_GT(peak, 0.2f) << e.name;
        EXPECT_LE(peak, 1.f) << e.name;
        // Catches a clip that is one spike in silence, which would pass the peak check.
        EXPECT_GT(rms(s, 0, s.size()), 0.02) << e.name;
    }
}

TEST(ClipSynth, TunesSoundAllTheWayThrough) {
    // A looping tune has no long silent stretch: every half second carries sound.
    for (const char* name : {"menu_music", "music_a", "music_b", "engine", "water", "drum",
                             "tyres_soil", "tyres_road"}) {
        const auto s = synthesizeClip(name, 44100);
        // 22050 samples are half a second at this rate, so an 8 s tune is checked in 16 windows.
        for (size_t from = 0; from + 22050 <= s.size(); from += 22050)
            EXPECT_GT(rms(s, from, from + 22050), 0.01)
                << name << " at " << double(from) / 44100 << " s";
    }
}

TEST(ClipSynth, LoopsJoinWithoutAJump) {
    for (const char* name : {"menu_music", "music_a", "music_b", "engine", "harvester", "bike",
                             "water", "drum", "tyres_soil", "tyres_road"}) {
        const auto s = synthesizeClip(name, 44100);
        // front() and back() are undefined on an empty vector. In a loop the last sample is
        // followed by the first, so their difference is the step heard at the join.
        ASSERT_GT(s.size(), 2u);
        EXPECT_LT(std::abs(s.back() - s.front()), 0.15f) << name;
    }
}

// Sign changes a second: how high a noise sounds.
double crossingsPerSecond(const std::vector<float>& s, int rate) {
    int n = 0;
    for (size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    // The count over the clip's length in seconds: 200 changes in 22050 samples at 44100 make 400
    // a second. A pure tone changes sign twice per cycle.
    return double(n) * rate / double(s.size());
}

// Tyres on a road hiss: their noise sits well above the soil's low rumble.
TEST(ClipSynth, TheRoadSoundsBrighterThanTheSoil) {
    const double soil = crossingsPerSecond(synthesizeClip("tyres_soil", 44100), 44100);
    const double road = crossingsPerSecond(synthesizeClip("tyres_road", 44100), 44100);
    EXPECT_GT(road, 3 * soil);
}

// A door: the latch, then a louder thud, and silence at its end so it never clicks off.
TEST(ClipSynth, TheDoorLatchesThenThudsAndEndsQuiet) {
    const int rate = 44100;
    const auto s = synthesizeClip("door", rate);
    // Whole samples per millisecond, 44 here, so the windows below run a hair short of their
    // nominal times.
    const size_t ms = size_t(rate / 1000);
    EXPECT_GT(rms(s, 0, 5 * ms), 0.01);
    EXPECT_GT(rms(s, 60 * ms, 120 * ms), rms(s, 20 * ms, 55 * ms) * 2);
    EXPECT_LT(rms(s, s.size() - 2 * ms, s.size()), 0.01);
}

TEST(ClipSynth, SameNameSameSound) {
    // Compared sample by sample, so any noise in a clip must repeat exactly from call to call.
    EXPECT_EQ(synthesizeClip("water", 22050), synthesizeClip("water", 22050));
    EXPECT_TRUE(synthesizeClip("no_such_clip", 44100).empty());
}

TEST(ClipSynth, LengthsAreKnownWithoutADevice) {
    registerClipLengths();
    for (const auto& e : kExpected) {
        Clip clip{};
        // Stops at a name missing from kGameClips, as the length of a default clip would say
        // nothing about it.
        ASSERT_TRUE(enumValue(kGameClips, e.name, clip)) << e.name;
        EXPECT_DOUBLE_EQ(ClipLibrary::length(clip), e.seconds) << e.name;
    }
}

}  // namespace
}  // namespace fw
