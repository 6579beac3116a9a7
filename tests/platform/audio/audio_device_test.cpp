#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_synth.h"
#include "support/scene_fixture.h"
#include "support/temp_dir.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

// SDL's disk driver writes the mixed output to a file in real time: what a listener would hear.
class DiskAudioTest : public test::SceneFixture {
  protected:
    // Plays one source for `seconds` of wall-clock time; returns the 16-bit samples written.
    std::vector<int16_t> capture(const std::string& name, Clip clip, float volume, bool loop,
                                 double seconds, double stopAfter = -1,
                                 const std::function<void(AudioSource&)>& tune = {}) {
        const fs::path file = dir_ / (name + ".raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        auto& o = newScene().createObject("Speaker");
        auto& src = o.addComponent<AudioSource>();
        src.clip = clip;
        src.loop = loop;
        src.setVolume(volume);
        if (tune) tune(src);
        begin();
        AudioDevice device;
        std::string error;
        EXPECT_TRUE(device.open(error)) << error;
        if (!device.isOpen()) return {};
        src.play();
        const auto start = std::chrono::steady_clock::now();
        bool stopped = false;
        for (;;) {
            const double t =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (t >= seconds) break;
            if (stopAfter >= 0 && t >= stopAfter && !stopped) {
                src.stop();
                stopped = true;
            }
            step();
            device.sync(&scene());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        device.close();
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        std::ifstream in(file, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        std::vector<int16_t> out(bytes.size() / 2);
        std::memcpy(out.data(), bytes.data(), out.size() * 2);
        return out;
    }

    static double rms(const std::vector<int16_t>& s, size_t from, size_t to) {
        double sum = 0;
        for (size_t i = from; i < to && i < s.size(); ++i) sum += double(s[i]) * double(s[i]);
        return to > from ? std::sqrt(sum / double(to - from)) : 0;
    }
    // The stretch where sound is playing: from the first non-zero sample on.
    static size_t firstSound(const std::vector<int16_t>& s) {
        for (size_t i = 0; i < s.size(); ++i)
            if (s[i] != 0) return i;
        return s.size();
    }

    test::TempDir tmp_{"fieldwork-audio"};
    const fs::path& dir_ = tmp_.path();
};

TEST_F(DiskAudioTest, VolumeScalesTheMixedOutput) {
    const auto full = capture("full", Clip::Engine, 1.0f, true, 0.6);
    const auto fifth = capture("fifth", Clip::Engine, 0.2f, true, 0.6);
    // 44100 Hz stereo: compare the same 0.25 s of the loop after each started.
    const size_t a = firstSound(full), b = firstSound(fifth), n = 44100 / 2;
    ASSERT_GT(full.size(), a + n);
    ASSERT_GT(fifth.size(), b + n);
    const double loud = rms(full, a, a + n), quiet = rms(fifth, b, b + n);
    EXPECT_GT(loud, 1000.0);
    EXPECT_NEAR(quiet / loud, 0.2, 0.02);
}

// Sign changes of the left channel over 0.4 s of the loop, its hiss smoothed away (a mean of
// 64 frames passes the engine's firing and its low harmonics): the higher the note, the more.
size_t crossings(const std::vector<int16_t>& s, size_t from) {
    constexpr size_t kMean = 64, kFrames = 44100 * 2 / 5;
    std::vector<double> left;
    for (size_t i = from; i < from + 2 * (kFrames + kMean) && i < s.size(); i += 2)
        left.push_back(s[i]);
    size_t n = 0;
    double sum = 0, last = 0;
    for (size_t i = 0; i < left.size(); ++i) {
        sum += left[i] - (i >= kMean ? left[i - kMean] : 0);
        if (i >= kMean) n += (sum >= 0) != (last >= 0);
        last = sum;
    }
    return n;
}

// The engine revved half as high again sounds half as high again; under half load at half
// its volume setting's loudness.
TEST_F(DiskAudioTest, AnEnginesPitchAndLoadAreHeard) {
    const auto plain = capture("plain", Clip::Engine, 1.0f, true, 0.7);
    const auto revved = capture("revved", Clip::Engine, 1.0f, true, 0.7, -1,
                                [](AudioSource& s) { s.setPitch(1.5f); });
    const auto eased = capture("eased", Clip::Engine, 1.0f, true, 0.7, -1,
                               [](AudioSource& s) { s.setLoudness(0.5f); });
    // Past the first buffers, where the pitch may not have reached the channel yet.
    const size_t a = firstSound(plain) + 8192, b = firstSound(revved) + 8192,
                 c = firstSound(eased) + 8192, n = 44100 * 2 * 2 / 5;
    ASSERT_GT(plain.size(), a + n);
    ASSERT_GT(revved.size(), b + n);
    ASSERT_GT(eased.size(), c + n);
    EXPECT_NEAR(double(crossings(revved, b)) / double(crossings(plain, a)), 1.5, 0.15);
    EXPECT_NEAR(rms(revved, b, b + n) / rms(plain, a, a + n), 1.0, 0.15);
    EXPECT_NEAR(rms(eased, c, c + n) / rms(plain, a, a + n), 0.5, 0.05);
}

TEST_F(DiskAudioTest, StoppedSourceFallsSilent) {
    const auto s = capture("stop", Clip::Engine, 1.0f, true, 0.7, 0.2);
    const size_t start = firstSound(s);
    ASSERT_LT(start, s.size());
    // Half a second after the stop, with the device's buffers long played out.
    const size_t tail = s.size() - 44100 / 5;
    EXPECT_GT(rms(s, start, start + 4410), 1000.0);
    EXPECT_EQ(rms(s, tail, s.size()), 0.0);
}

// The device does not walk the scene each frame; a source that joins later sounds all the same.
TEST_F(DiskAudioTest, ASourceAddedAfterTheFirstFrameIsPlayedToo) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (dir_ / "later.raw").c_str(), 1);
    auto& first = newScene().createObject("Speaker").addComponent<AudioSource>();
    first.clip = Clip::Engine;
    first.loop = true;
    begin();
    AudioDevice device;
    std::string error;
    ASSERT_TRUE(device.open(error)) << error;
    first.play();
    step();
    device.sync(&scene());
    EXPECT_EQ(device.voices(), 1);
    auto& later = scene().createObject("Radio").addComponent<AudioSource>();
    later.clip = Clip::Engine;
    later.loop = true;
    later.play();
    step();
    device.sync(&scene());
    EXPECT_EQ(device.voices(), 2);
    device.close();
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
}

TEST(AudioDevice, NoDeviceIsAnErrorNotACrash) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    AudioDevice device;
    std::string error;
    EXPECT_FALSE(device.open(error));
    EXPECT_FALSE(error.empty());
    device.sync(nullptr);
    EXPECT_EQ(device.voices(), 0);
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace fw
