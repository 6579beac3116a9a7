/*
 * Makes the game's clips in the opened device's format and keeps the mixer's channels in step with
 * a scene's audio sources. open() must succeed before sync() does anything; sync() then compares
 * each source with the voice remembered for it and starts, restarts, adjusts or stops channels.
 * voices_ maps a source to its channel and channelOwner_ maps a channel back to its source; both
 * are needed because a channel is used again once its sound ends. Pitched loops are filled in by
 * an effect on the mixer's thread, which reads the channel's Pitched entry.
 */
#include "platform/audio/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/audio_source.h"
#include "platform/audio/clip_synth.h"
#include "platform/audio/pitch_shift.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"

namespace fw {

namespace {

int mixVolume(float v) {
    return std::clamp(int(std::lround(v * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
}

}  // namespace

AudioDevice::~AudioDevice() {
    close();
}

// Calling it again while open changes nothing and succeeds. open_ is set only at the very end, so
// sync() stays idle until all clips have been gone through.
bool AudioDevice::open(std::string& error) {
    if (open_) return true;
    // The audio subsystem is started, and later shut down, here only if nobody else had it
    // running; ownsSubsystem_ remembers which.
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        ownsSubsystem_ = true;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error = Mix_GetError();
        if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsSubsystem_ = false;
        return false;
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // The device may not run at exactly what was asked for, so the clips are made and converted to
    // what it reports.
    Mix_QuerySpec(&freq, &format, &channels);
    rate_ = freq;
    Mix_AllocateChannels(kChannels);
    channelOwner_.assign(kChannels, nullptr);
    // Each channel's entry keeps a fixed address on the heap, which is handed to the mixer as the
    // effect's state.
    pitched_ = std::make_unique<std::array<Pitched, kChannels>>();

    // Clips are made at the device's rate, then converted to its sample format and layout.
    for (const GameClip& clip : kGameClips) {
        std::vector<float> mono = synthesizeClip(clip.value, freq);
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, freq, format, Uint8(channels), freq) < 0) {
            error = SDL_GetError();
            close();
            return false;
        }
        const int bytes = int(mono.size() * sizeof(float));
        // SDL converts in place and may need more room on the way than the clip itself: 1000 float
        // samples are 4000 bytes, and a len_mult of 2 asks for 8000.
        std::vector<unsigned char> buf(size_t(bytes) * size_t(std::max(1, cvt.len_mult)));
        std::memcpy(buf.data(), mono.data(), size_t(bytes));
        cvt.len = bytes;
        cvt.buf = buf.data();
        if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
            error = SDL_GetError();
            close();
            return false;
        }
        // Cuts the work space off again, so the chunk's length covers only real sound.
        buf.resize(size_t(cvt.needed ? cvt.len_cvt : bytes));
        // The chunk points at these samples without copying them. Moving the vector into buffers_
        // keeps its memory in place, so the pointer stays good as long as buffers_ holds it.
        Mix_Chunk* chunk = Mix_QuickLoad_RAW(buf.data(), Uint32(buf.size()));
        if (!chunk) continue;
        chunks_[size_t(clip.value)] = chunk;
        buffers_.push_back(std::move(buf));
        // Only loops can be pitched, so only their mono samples are kept. The move must come after
        // the copy into buf above.
        if (clip.loops) mono_[size_t(clip.value)] = std::move(mono);
    }
    open_ = true;
    return true;
}

void AudioDevice::close() {
    if (open_) {
        // Channels stop first, since they read the chunks and the effects read mono_; the sample
        // memory is cleared only after that.
        Mix_HaltChannel(-1);
        for (Mix_Chunk* chunk : chunks_)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
    }
    chunks_.fill(nullptr);
    buffers_.clear();
    for (auto& m : mono_) m.clear();
    voices_.clear();
    channelOwner_.clear();
    open_ = false;
    sceneSerial_ = 0;
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsSubsystem_ = false;
}

// Halts the channel only if the source still owns it, then forgets it. A second call finds -1 and
// does nothing. The source pointer is only compared, never followed, so it may belong to a source
// that is already gone.
void AudioDevice::stopVoice(const AudioSource* s, Voice& v) {
    // The channel may already carry another source's sound after this one ended.
    if (v.channel >= 0 && channelOwner_[size_t(v.channel)] == s) {
        Mix_HaltChannel(v.channel);  // which also takes its effects off
        channelOwner_[size_t(v.channel)] = nullptr;
    }
    v.channel = -1;
    v.pitched = false;
}

// Turns the clip's own samples, made again at the pitch asked, into the channel's format.
void AudioDevice::pitchEffect(int, void* stream, int bytes, void* state) {
    // Runs on the mixer's thread and writes over what the channel's chunk put in the stream. With
    // no clip set, the stream is left as it was.
    auto& p = *static_cast<Pitched*>(state);
    const bool f32 = p.format == AUDIO_F32SYS;
    // Two-channel 16-bit sound has 4 bytes a frame, so 4096 bytes are 1024 frames, done in four
    // blocks of 256.
    const int frameBytes = (f32 ? 4 : 2) * p.channels;
    int frames = bytes / frameBytes;
    const float pitch = p.pitch.load(std::memory_order_relaxed);
    // Room for 256 frames of up to 8 channels; pitchChannel() turns down any device with more.
    float block[256 * 8];
    auto* out = static_cast<unsigned char*>(stream);
    while (frames > 0 && p.clip) {
        const int n = std::min(frames, 256);
        readLooped(*p.clip, p.phase, pitch, block, n, p.channels);
        const int samples = n * p.channels;
        if (f32) {
            std::memcpy(out, block, size_t(samples) * 4);
        } else {
            auto* s16 = reinterpret_cast<int16_t*>(out);
            for (int i = 0; i < samples; ++i)
                s16[i] = int16_t(std::lround(std::clamp(block[i], -1.f, 1.f) * 32767.f));
        }
        out += n * frameBytes;
        frames -= n;
    }
}

// False means the channel goes on playing its chunk at normal speed. mirror() then leaves the
// voice unpitched and tries again on the next frame.
bool AudioDevice::pitchChannel(int channel, Clip clip) {
    const std::vector<float>& mono = mono_[size_t(clip)];
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    const bool known = format == AUDIO_S16SYS || format == AUDIO_F32SYS;
    if (mono.empty() || !known || channels < 1 || channels > 8) return false;
    Pitched& p = (*pitched_)[size_t(channel)];
    // The lock keeps the mixer's thread from seeing a half-changed entry, such as a new clip with
    // the old phase.
    SDL_LockAudio();
    p.clip = &mono;
    p.phase = 0;
    p.format = format;
    p.channels = channels;
    SDL_UnlockAudio();
    return Mix_RegisterEffect(channel, pitchEffect, nullptr, &p) != 0;
}

// Volume, load and pitch, each frame, onto the channel the source sounds on.
void AudioDevice::mirror(const AudioSource& src, Voice& v) {
    // Once a voice is pitched it stays so until it is stopped or restarted: a pitch that returns
    // to 1 is still played by the effect, at speed 1.
    Mix_Volume(v.channel, mixVolume(src.volume() * src.loudness()));
    if (!v.pitched && src.loop && src.pitch() != 1.f) v.pitched = pitchChannel(v.channel, src.clip);
    if (v.pitched)
        (*pitched_)[size_t(v.channel)].pitch.store(src.pitch(), std::memory_order_relaxed);
}

// The scene's sources in scene order, collected again only once a component joined it.
const std::vector<AudioSource*>& AudioDevice::sourcesOf(const Scene& scene) {
    if (sourcesStamp_ == scene.componentStamp()) return sources_;
    sources_.clear();
    for (const auto& o : scene.objects())
        for (const auto& c : o->components())
            if (auto* src = dynamic_cast<AudioSource*>(c.get())) sources_.push_back(src);
    sourcesStamp_ = scene.componentStamp();
    return sources_;
}

// Called once a frame. It marks all voices unseen, goes through the scene's sources, and at the
// end drops the voices no source claimed. A null scene counts as serial 0, so it silences
// everything.
void AudioDevice::sync(Scene* scene) {
    if (!open_) return;
    // By serial, not address: a scene made where the last one was freed is still a new one,
    // and its sources may sit at the old ones' addresses.
    if (const uint64_t serial = scene ? scene->serial() : 0; serial != sceneSerial_) {
        for (auto& [s, v] : voices_) stopVoice(s, v);
        voices_.clear();
        sceneSerial_ = serial;
    }
    if (!scene) return;
    for (auto& [s, v] : voices_) v.seen = false;
    for (AudioSource* src : sourcesOf(*scene)) {
        auto it = voices_.find(src);
        const bool want = src->isPlaying();
        if (!want) {
            if (it != voices_.end()) {
                // Dropping the voice means the source counts as fresh when it plays again.
                stopVoice(src, it->second);
                voices_.erase(it);
            }
            continue;
        }
        // A changed count means the source was played again since the last frame: with 3
        // remembered and 4 on the source, the sound restarts even though it never seemed to stop.
        const bool fresh = it == voices_.end() || it->second.playCount != src->playCount();
        if (fresh) {
            Mix_Chunk* chunk = chunks_[size_t(src->clip)];
            if (!chunk) {
                if (std::find(unmade_.begin(), unmade_.end(), src->clip) == unmade_.end()) {
                    unmade_.push_back(src->clip);
                    scene->engine().warnings().warn("sound: the clip \"" +
                                                    std::string(gameClip(src->clip).name) +
                                                    "\" was not made; that source stays silent");
                }
                // Leaves before the voice is marked seen, so an older voice of this source is
                // stopped by the sweep at the end.
                continue;
            }
            if (it == voices_.end())
                it = voices_.emplace(src, Voice{}).first;
            else
                stopVoice(src, it->second);
            // Volume goes on a free channel before the sound does, so no first buffer is loud.
            int ch = -1;
            // Takes the lowest idle channel. When all 48 are busy, ch stays -1 and no sounding
            // channel is cut off.
            for (int i = 0; i < kChannels && ch < 0; ++i)
                if (!Mix_Playing(i)) ch = i;
            if (ch >= 0) {
                Mix_Volume(ch, mixVolume(src->volume() * src->loudness()));
                ch = Mix_PlayChannel(ch, chunk, src->loop ? -1 : 0);
            }
            // Stored even when no channel was found, so the source is not fresh next frame; it
            // stays silent until it stops or its count changes.
            it->second.playCount = src->playCount();
            it->second.channel = ch;
            it->second.pitched = false;
            if (ch >= 0) {
                // The former owner's sound has ended, but its voice may still name this channel.
                // Clearing that keeps the old source from setting the volume of the new sound.
                if (const AudioSource* prev = channelOwner_[size_t(ch)]; prev && prev != src) {
                    auto p = voices_.find(prev);
                    if (p != voices_.end()) p->second.channel = -1;
                }
                channelOwner_[size_t(ch)] = src;
            }
        }
        it->second.seen = true;
        if (it->second.channel >= 0 && channelOwner_[size_t(it->second.channel)] == src)
            mirror(*src, it->second);
    }
    // Sources that left the scene were not visited above, so their voices are still unseen.
    // erase() returns the next entry, which keeps the loop valid while entries go.
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (!it->second.seen) {
            stopVoice(it->first, it->second);
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace fw
