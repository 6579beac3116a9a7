#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/game_clips.h"

struct Mix_Chunk;

namespace fw {

class AudioSource;
class Scene;

/// The sound card side: opens SDL_mixer, makes the clips of clip_synth.h in the device's own
/// format, and once a frame mirrors every live AudioSource of the scene onto a channel:
/// start, loop, stop and volume exactly as the component says. A looping source whose pitch is
/// moved off 1 is played from its clip at that speed by an effect on its channel.
class AudioDevice {
  public:
    AudioDevice() = default;
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// False, with the reason, when there is no device; the game then runs silent.
    bool open(std::string& error);
    void close();
    bool isOpen() const { return open_; }
    int sampleRate() const { return rate_; }

    /// Mirrors the scene's sources; sources of any other scene fall silent.
    void sync(Scene* scene);
    /// Sources currently sounding on a channel.
    int voices() const { return int(voices_.size()); }

  private:
    struct Voice {
        int channel = -1;
        int playCount = 0;
        bool seen = false;
        bool pitched = false;  // its channel plays through the pitch effect
    };
    // What the mixer's thread reads to play a channel's clip at a pitch.
    struct Pitched {
        const std::vector<float>* clip = nullptr;
        double phase = 0;
        std::atomic<float> pitch{1.f};
        uint16_t format = 0;
        int channels = 2;
    };
    static constexpr int kChannels = 48;
    void stopVoice(const AudioSource* s, Voice& v);
    void mirror(const AudioSource& src, Voice& v);
    bool pitchChannel(int channel, Clip clip);
    static void pitchEffect(int channel, void* stream, int bytes, void* state);
    const std::vector<AudioSource*>& sourcesOf(const Scene& scene);

    bool open_ = false;
    bool ownsSubsystem_ = false;
    int rate_ = 0;
    std::array<Mix_Chunk*, kClipCount> chunks_{};  // null for a clip the mixer did not take
    // Each looping clip as made, at the device's rate; empty for the others.
    std::array<std::vector<float>, kClipCount> mono_;
    std::unique_ptr<std::array<Pitched, kChannels>> pitched_;
    std::vector<std::vector<unsigned char>> buffers_;  // the chunks point into these
    std::map<const AudioSource*, Voice> voices_;
    std::vector<const AudioSource*> channelOwner_;
    uint64_t sceneSerial_ = 0;  // the scene the voices belong to; 0: none
    std::vector<Clip> unmade_;  // asked for though its chunk is null, each warned of once
    std::vector<AudioSource*> sources_;
    uint64_t sourcesStamp_ = 0;  // the scene's component stamp sources_ were collected at
};

}  // namespace fw
