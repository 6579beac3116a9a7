/*
 * Keeps the playing state of sound sources by the real-time clock, with no need for an audio
 * device. play notes the start time and raises a count; isPlaying works out the end from the
 * length stored in ClipLibrary, so lengths have to be set before one-shot clips can end by
 * themselves.
 */
#include "platform/audio/audio_source.h"

#include <map>

#include "platform/audio/game_clips.h"
#include "platform/core/class_info.h"
#include "platform/core/engine.h"

namespace fw {

static std::map<std::string, double>& clipLengths() {
    static std::map<std::string, double> lengths;
    return lengths;
}

void ClipLibrary::setLength(const std::string& clip, double seconds) {
    clipLengths()[clip] = seconds;
}

double ClipLibrary::length(const std::string& clip) {
    auto it = clipLengths().find(clip);
    return it == clipLengths().end() ? 0 : it->second;
}

void AudioSource::play() {
    // A source on an inactive object or disabled stays silent, as a player would hear it.
    if (!isLive()) return;
    playing_ = true;
    startedAt_ = engine().time().realTime();
    ++playCount_;
}

void AudioSource::stop() {
    playing_ = false;
}

bool AudioSource::isPlaying() const {
    if (!playing_) return false;
    if (loop) return true;
    const double len = ClipLibrary::length(clip);
    // An unknown length, 0, means no automatic end. A half-second clip started at 10.0 counts as
    // playing until 10.5.
    return len <= 0 || engine().time().realTime() - startedAt_ < len;
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    // Enabling the source again doesn't resume the sound unless playOnAwake is set.
    playing_ = false;
}

void AudioSource::describe(Describer<AudioSource>& d) {
    d.namedField("clip", &AudioSource::clip, gameClipNames())
        .field("volume", &AudioSource::volume_)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake);
}

void registerAudioComponents() {
    ClassRegistry::global().add<AudioSource>("AudioSource");
}

}  // namespace fw
