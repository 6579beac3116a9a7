/*
 * Keeps playback as plain state, a flag and a real-time start stamp, and works out whether a
 * one-shot has ended only when asked, so nothing has to run each frame. Clip lengths sit in one
 * shared table.
 */
#include "platform/audio/audio_source.h"

#include <array>

#include "platform/core/class_info.h"
#include "platform/core/engine.h"

namespace fw {

static std::array<double, kClipCount>& clipLengths() {
    // Built on first call, so it is usable during static initialisation, and zero-filled.
    static std::array<double, kClipCount> lengths{};
    return lengths;
}

void ClipLibrary::setLength(Clip clip, double seconds) {
    clipLengths()[size_t(clip)] = seconds;
}

double ClipLibrary::length(Clip clip) {
    return clipLengths()[size_t(clip)];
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
    // Length 0 means unknown: such a source counts as playing until it is stopped or disabled.
    return len <= 0 || engine().time().realTime() - startedAt_ < len;
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    playing_ = false;
}

void AudioSource::describe(Describer<AudioSource>& d) {
    d.enumField("clip", &AudioSource::clip, kGameClips)
        .field("volume", &AudioSource::volume_)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake);
}

void registerAudioComponents() {
    ClassRegistry::global().add<AudioSource>("AudioSource");
}

}  // namespace fw
