#include "platform/audio/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/audio_source.h"
#include "platform/audio/clip_synth.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"

namespace fw {

namespace {

constexpr int kChannels = 48;

int mixVolume(float v) {
    return std::clamp(int(std::lround(v * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
}

}  // namespace

AudioDevice::~AudioDevice() {
    close();
}

bool AudioDevice::open(std::string& error) {
    if (open_) return true;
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
    Mix_QuerySpec(&freq, &format, &channels);
    rate_ = freq;
    Mix_AllocateChannels(kChannels);
    channelOwner_.assign(kChannels, nullptr);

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
        std::vector<unsigned char> buf(size_t(bytes) * size_t(std::max(1, cvt.len_mult)));
        std::memcpy(buf.data(), mono.data(), size_t(bytes));
        cvt.len = bytes;
        cvt.buf = buf.data();
        if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
            error = SDL_GetError();
            close();
            return false;
        }
        buf.resize(size_t(cvt.needed ? cvt.len_cvt : bytes));
        Mix_Chunk* chunk = Mix_QuickLoad_RAW(buf.data(), Uint32(buf.size()));
        if (!chunk) continue;
        chunks_[size_t(clip.value)] = chunk;
        buffers_.push_back(std::move(buf));
    }
    open_ = true;
    return true;
}

void AudioDevice::close() {
    if (open_) {
        Mix_HaltChannel(-1);
        for (Mix_Chunk* chunk : chunks_)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
    }
    chunks_.fill(nullptr);
    buffers_.clear();
    voices_.clear();
    channelOwner_.clear();
    open_ = false;
    sceneSerial_ = 0;
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsSubsystem_ = false;
}

void AudioDevice::stopVoice(const AudioSource* s, Voice& v) {
    // The channel may already carry another source's sound after this one ended.
    if (v.channel >= 0 && channelOwner_[size_t(v.channel)] == s) {
        Mix_HaltChannel(v.channel);
        channelOwner_[size_t(v.channel)] = nullptr;
    }
    v.channel = -1;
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
                stopVoice(src, it->second);
                voices_.erase(it);
            }
            continue;
        }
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
                continue;
            }
            if (it == voices_.end())
                it = voices_.emplace(src, Voice{}).first;
            else
                stopVoice(src, it->second);
            // Volume goes on a free channel before the sound does, so no first buffer is loud.
            int ch = -1;
            for (int i = 0; i < kChannels && ch < 0; ++i)
                if (!Mix_Playing(i)) ch = i;
            if (ch >= 0) {
                Mix_Volume(ch, mixVolume(src->volume()));
                ch = Mix_PlayChannel(ch, chunk, src->loop ? -1 : 0);
            }
            it->second.playCount = src->playCount();
            it->second.channel = ch;
            if (ch >= 0) {
                if (const AudioSource* prev = channelOwner_[size_t(ch)]; prev && prev != src) {
                    auto p = voices_.find(prev);
                    if (p != voices_.end()) p->second.channel = -1;
                }
                channelOwner_[size_t(ch)] = src;
            }
        }
        it->second.seen = true;
        if (it->second.channel >= 0 && channelOwner_[size_t(it->second.channel)] == src)
            Mix_Volume(it->second.channel, mixVolume(src->volume()));
    }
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
