#pragma once

#include <string>

#include "platform/audio/game_clips.h"
#include "platform/core/component.h"

namespace fw {

template <class T>
class Describer;

/// Lengths of the game's clips in seconds; 0 for a clip nobody described.
/// The sound back end fills it from the clips it makes; headless runs use the same lengths.
class ClipLibrary {
  public:
    static void setLength(Clip clip, double seconds);
    static double length(Clip clip);
};

/// A sound source on an object. Playing is a state the sound back end mirrors on the device;
/// without a device the same state is kept, so tests and the state dump see what would sound.
class AudioSource : public Component {
  public:
    Clip clip = Clip::MenuMusic;
    bool loop = false;
    bool playOnAwake = false;

    float volume() const { return volume_; }
    void setVolume(float v) { volume_ = v >= 1.f ? 1.f : (v > 0.f ? v : 0.f); }
    /// How fast a looping clip is played: 1 as made, 2 an octave up (an engine's revs).
    float pitch() const { return pitch_; }
    void setPitch(float p) { pitch_ = p >= 4.f ? 4.f : (p > 0.25f ? p : 0.25f); }
    /// Share of its volume it sounds at now (an engine under load is louder), 0 to 1.
    float loudness() const { return loudness_; }
    void setLoudness(float l) { loudness_ = l >= 1.f ? 1.f : (l > 0.f ? l : 0.f); }
    void play();
    void stop();
    /// A clip that does not loop stops by itself once its length of real time has passed.
    bool isPlaying() const;
    /// How many times play() was called; the back end restarts the sound when it changes.
    int playCount() const { return playCount_; }
    static void describe(Describer<AudioSource>& d);

  protected:
    void onEnable() override;
    void onDisable() override;
    void onLoaded() override { setVolume(volume_); }

  private:
    float volume_ = 1;
    float pitch_ = 1, loudness_ = 1;
    bool playing_ = false;
    double startedAt_ = 0;
    int playCount_ = 0;
};

void registerAudioComponents();

}  // namespace fw
