/*
 * Computes clips as mono float buffers from sines, other periodic waves, filtered noise and
 * decaying envelopes. synthesizeClip sizes the buffer and picks the recipe; for a looping clip it
 * renders a short surplus past the end, which joinLoop blends back into the start. Normalizing
 * comes last, so the recipes' amplitudes matter only relative to each other within a clip. Noise
 * generators live for one call, so no state passes from one clip to the next.
 */
#include "platform/audio/clip_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "platform/audio/audio_source.h"

namespace fw {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Small deterministic noise source: clips must sound the same on every run.
class Noise {
  public:
    // Shifts and xors can never leave a zero state, so a zero seed would give a constant; 1
    // replaces it.
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Scales the 32-bit state, 0 to 2^32, down to 0 to 2 and shifts it to -1 to 1.
        return float(state_) / 2147483648.f - 1.f;
    }

  private:
    uint32_t state_;
};

double midiHz(int note) {
    // Note 69 is 440 Hz and every 12 notes double it: 81 gives 880 Hz, 57 gives 220 Hz.
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

double triangle(double phase) {
    const double p = phase - std::floor(phase);
    // Phase counts whole cycles. The wave starts at its peak: 0 gives 1, 0.25 gives 0, 0.5 gives
    // -1. Callers therefore need an attack ramp to hide the jump at the start of a note.
    return 4.0 * std::abs(p - 0.5) - 1.0;
}

// Band-limited enough for these pitches: a few odd harmonics.
double softSquare(double phase) {
    double s = 0;
    for (int k = 1; k <= 7; k += 2) s += std::sin(2 * kPi * k * phase) / k;
    return s * 0.9;
}

// Sums sines at 1/k strength, which approaches a sawtooth. The highest frequency is `harmonics`
// times the base, so 20 harmonics of 50 Hz reach 1000 Hz.
double softSaw(double phase, int harmonics) {
    double s = 0;
    for (int k = 1; k <= harmonics; ++k) s += std::sin(2 * kPi * k * phase) / k;
    return s * 0.6;
}

// Rises in `attack` and falls to zero by the end of the note, so notes join without clicks.
double noteEnvelope(double t, double length, double attack, double decay) {
    if (t < 0 || t >= length) return 0;
    const double a = t < attack ? t / attack : 1.0;
    // The last 20 ms ramp linearly to zero whatever the decay, so a decay of 0 still ends
    // silently.
    const double tail = std::min(1.0, (length - t) / 0.02);
    return a * std::exp(-t * decay) * tail;
}

// Melody and bass wrap around independently, so both must be non-empty and should span the same
// time for the loop to close.
struct Tune {
    double step;              // seconds per melody step
    std::vector<int> melody;  // MIDI notes, 0 = rest
    std::vector<int> bass;    // one per beat (two melody steps)
    std::function<double(double)> lead;
    double leadDecay;
    bool drums;
};

void renderTune(const Tune& tune, std::vector<float>& out, int rate) {
    Noise noise(7);
    const double beat = tune.step * 2;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / rate;
        double s = 0;
        // The wrap makes the surplus past the end replay the opening, so joinLoop blends matching
        // notes: with 32 steps of 0.25 s, 8.01 s falls in step 32, which becomes step 0.
        const size_t m = size_t(t / tune.step) % tune.melody.size();
        if (int note = tune.melody[m]) {
            // Time since this step began, so each note starts at phase 0: at 1.1 s with 0.25 s
            // steps, step 4 is 0.1 s old.
            const double nt = t - double(size_t(t / tune.step)) * tune.step;
            s += 0.32 * tune.lead(midiHz(note) * nt) *
                 noteEnvelope(nt, tune.step, 0.01, tune.leadDecay);
        }
        const size_t b = size_t(t / beat) % tune.bass.size();
        if (int note = tune.bass[b]) {
            const double bt = t - double(size_t(t / beat)) * beat;
            s += 0.3 * std::sin(2 * kPi * midiHz(note) * bt) * noteEnvelope(bt, beat, 0.01, 2.0);
        }
        const float n = noise.next();
        if (tune.drums) {
            const double bt = t - double(size_t(t / beat)) * beat;
            // Kick on every beat, a soft hat on the off-beats.
            s += 0.35 * std::sin(2 * kPi * (55 * bt + 60 * (1 - std::exp(-bt * 30)) / 30)) *
                 std::exp(-bt * 14) * noteEnvelope(bt, beat, 0.002, 0);
            // Negative during the first half of the beat, which keeps the hat silent until the
            // off-beat.
            const double ht = bt - tune.step;
            if (ht >= 0) s += 0.06 * n * std::exp(-ht * 60);
        }
        out[i] = float(s);
    }
}

// Makes the end flow into the start: the first samples are blended with the ones just past
// the end, which were rendered for that purpose.
void joinLoop(std::vector<float>& samples, size_t length, size_t fade) {
    for (size_t i = 0; i < fade && length + i < samples.size(); ++i) {
        // At i = 0 the weight is 0, so the first sample becomes the one that would have followed
        // the last kept sample, and the wrap is continuous. Halfway through the fade both count
        // equally, and after it the start is untouched.
        const float w = float(i) / float(fade);
        samples[i] = samples[i] * w + samples[length + i] * (1 - w);
    }
    // Drops the surplus, which brings the clip to its exact length.
    samples.resize(length);
}

void normalize(std::vector<float>& s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::abs(v));
    // A silent or empty buffer is left alone, as there is no peak to divide by.
    if (m <= 0) return;
    for (float& v : s) v *= peak / m;
}

// `fire` is the number of bursts a second and `hum` a steady tone in Hz. Both should complete
// whole cycles within a looping clip, so that only the noise depends on the cross-fade to join.
void engineLike(std::vector<float>& out, int rate, double fire, int harmonics, double hum,
                double noiseLevel, uint32_t seed) {
    Noise noise(seed);
    float low = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / rate;
        // Cubing the raised cosine narrows each burst; the level swings between 0.55 and 1, so the
        // engine never falls silent between bursts.
        const double beat = 0.55 + 0.45 * std::pow(0.5 + 0.5 * std::cos(2 * kPi * fire * t), 3);
        double s = softSaw(fire * t, harmonics) * beat;
        s += 0.4 * std::sin(2 * kPi * hum * t);
        // A one-pole low-pass: moving 8 % of the way to each new noise value leaves a rumble. The
        // filter works per sample, so its tone shifts with the sample rate.
        low += 0.08f * (noise.next() - low);
        s += noiseLevel * low * beat * 4;
        out[i] = float(s);
    }
}

// A drum turning at 12 beats a second with the reel's slower swish over it: the whole loop
// holds whole turns of both, so its end meets its start.
void drum(std::vector<float>& out, int rate, Noise& noise) {
    float low = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / rate;
        // Position within the current beat, 0 to 1; the thump decays over it and restarts at each
        // wrap.
        const double ph = 12 * t - std::floor(12 * t);
        low += 0.3f * (noise.next() - low);
        const double beat = std::exp(-ph * 6);
        const double swish = 0.5 + 0.5 * std::sin(2 * kPi * 3 * t);
        out[i] = float(0.5 * std::sin(2 * kPi * 72 * t) * beat + 1.6 * low * (0.4 + beat) +
                       0.25 * noise.next() * swish);
    }
}

// Rolling tyres: noise through two gentle low-passes, low and lumpy on soil, a steadier
// brighter hiss on a road.
void tyres(std::vector<float>& out, int rate, Noise& noise, bool soil) {
    float a = 0, b = 0, drift = 0;
    const float k = soil ? 0.03f : 0.3f;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / rate;
        a += k * (noise.next() - a);
        b += k * (a - b);
        // Follows the slow wander of the filtered noise; subtracting it below keeps the output
        // centred on zero.
        drift += 0.01f * (b - drift);
        // Seven swells a second are whole turns in a one-second loop, so the lumps meet at the
        // seam.
        const double lumps = soil ? 0.6 + 0.4 * std::sin(2 * kPi * 7 * t) : 1.0;
        out[i] = float((b - drift) * lumps);
    }
}

// A latch's click, then the door's dull thud against its frame.
void door(std::vector<float>& out, int rate, Noise& noise) {
    const double length = double(out.size()) / rate;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / rate;
        double v = 0.5 * noise.next() * std::exp(-t * 200);
        if (t > 0.06) {
            // The thud runs on its own clock from 60 ms on, so its sine starts at zero and its
            // decay at full strength.
            const double u = t - 0.06;
            v += (std::sin(2 * kPi * 90 * u) + 0.3 * noise.next()) * std::exp(-u * 18);
        }
        const double tail = std::min(1.0, (length - t) / 0.02);
        out[i] = float(v * std::max(tail, 0.0));
    }
}

}  // namespace

// Returns an empty buffer for a sample rate of zero or less. The clip must be a real enumerator,
// since it indexes the table unchecked.
std::vector<float> synthesizeClip(Clip c, int sampleRate) {
    const GameClip* clip = &gameClip(c);
    if (sampleRate <= 0) return {};
    const int rate = sampleRate;
    const size_t length = size_t(std::lround(clip->seconds * rate));
    // A twentieth of a second of surplus for loops, 2400 samples at 48000 Hz; one-shots get none
    // and skip the join.
    const size_t fade = clip->loops ? size_t(rate / 20) : 0;
    std::vector<float> s(length + fade, 0.f);
    // Seeded from the name so that clips sharing this generator do not all use one noise sequence.
    // The tunes and engines bring their own fixed seeds instead.
    Noise noise(static_cast<uint32_t>(std::hash<std::string_view>{}(clip->name)));

    switch (c) {
        case Clip::MenuMusic:
            // 32 melody steps of 0.25 s and 16 bass beats of 0.5 s both fill the 8 s exactly;
            // changing one list or the step means changing the others.
            renderTune({0.25,
                        {72, 0, 76, 79, 76, 0, 72, 74, 72, 0,  76, 81, 79, 0, 76, 0,
                         77, 0, 81, 84, 81, 0, 77, 79, 79, 77, 76, 74, 71, 0, 74, 0},
                        {48, 55, 48, 55, 45, 52, 45, 52, 41, 48, 41, 48, 43, 50, 43, 50},
                        [](double p) { return triangle(p); },
                        3.0,
                        false},
                       s, rate);
            break;
        case Clip::MusicA:
            renderTune({0.25,
                        {67, 71, 74, 71, 79, 0, 74, 0, 69, 72, 76, 72, 81, 0, 76, 0,
                         71, 74, 79, 74, 83, 0, 79, 0, 74, 72, 71, 69, 67, 0, 62, 0},
                        {43, 50, 43, 50, 45, 52, 45, 52, 40, 47, 40, 47, 38, 45, 43, 50},
                        [](double p) { return softSquare(p) * 0.7; },
                        4.0,
                        true},
                       s, rate);
            break;
        case Clip::MusicB:
            // Twice the step length of the other tunes, so 16 melody notes and 8 bass notes fill
            // the same 8 s.
            renderTune(
                {0.5,
                 {69, 72, 76, 72, 74, 77, 81, 77, 72, 76, 79, 76, 71, 74, 76, 0},
                 {45, 45, 41, 41, 48, 48, 40, 40},
                 [](double p) { return std::sin(2 * kPi * p) * 0.8 + triangle(2 * p) * 0.2; },
                 1.2,
                 false},
                s, rate);
            break;
        case Clip::Click:
            for (size_t i = 0; i < s.size(); ++i) {
                const double t = double(i) / rate;
                // By the end of the 0.08 s the decay has reached about 0.4 %, so no closing ramp
                // is needed.
                s[i] = float((0.6 * std::sin(2 * kPi * 1800 * t) + 0.4 * noise.next()) *
                             std::exp(-t * 70));
            }
            break;
        case Clip::HornA:
        case Clip::HornB: {
            const bool high = c == Clip::HornA;
            // Both pairs are a major third apart, a ratio of 1.26, the low pair an octave below
            // the high one.
            const double f1 = high ? 440 : 220, f2 = high ? 554.4 : 277.2;
            for (size_t i = 0; i < s.size(); ++i) {
                const double t = double(i) / rate;
                // Rises over 20 ms and releases over the last 60 ms, which keeps both ends free of
                // clicks.
                const double env =
                    std::min(1.0, t / 0.02) * std::min(1.0, (clip->seconds - t) / 0.06);
                const double v = high ? softSquare(f1 * t) + softSquare(f2 * t)
                                      : softSaw(f1 * t, 10) + softSaw(f2 * t, 10);
                s[i] = float(0.5 * v * env);
            }
            break;
        }
        case Clip::Engine:
            engineLike(s, rate, 25, 12, 50, 0.15, 11);
            break;
        case Clip::Harvester:
            engineLike(s, rate, 18, 10, 36, 0.3, 13);
            for (size_t i = 0; i < s.size(); ++i) {
                const double t = double(i) / rate;
                // Added on top of the engine, so it must follow engineLike, which overwrites the
                // buffer. 140 and 4 cycles fit the one-second loop exactly.
                s[i] += float(0.25 * std::sin(2 * kPi * 140 * t) *
                              (0.7 + 0.3 * std::sin(2 * kPi * 4 * t)));
            }
            break;
        case Clip::Bike:
            // In this half-second loop the 50 Hz bursts make 25 whole cycles and the 100 Hz hum
            // 50; an odd burst rate would break the seam.
            engineLike(s, rate, 50, 20, 100, 0.1, 17);
            break;
        case Clip::Train: {
            float low = 0;
            for (size_t i = 0; i < s.size(); ++i) {
                const double t = double(i) / rate;
                // Approaches, passes and fades; the chugs quicken a little.
                const double pass = std::sin(kPi * t / clip->seconds);
                const double chugRate = 3.5 + 0.5 * t;
                // Multiplying the rising rate by t makes the heard rate 3.5 + t, not 3.5 + 0.5 *
                // t: chugs go from 3.5 to 7.5 a second over the 4 s.
                const double ph = chugRate * t - std::floor(chugRate * t);
                low += 0.2f * (noise.next() - low);
                double v = 2.5 * low * std::exp(-ph * 9);
                if (t > 1.0 && t < 2.2) {
                    // The whistle has its own ramps, 50 ms in and 100 ms out, because it starts
                    // and stops while the train is loud.
                    const double w =
                        std::min(1.0, (t - 1.0) / 0.05) * std::min(1.0, (2.2 - t) / 0.1);
                    v += 0.35 * w * (triangle(622 * t) + triangle(740 * t));
                }
                s[i] = float(v * pass);
            }
            break;
        }
        case Clip::Water: {
            float a = 0, b = 0;
            for (size_t i = 0; i < s.size(); ++i) {
                const double t = double(i) / rate;
                const float n = noise.next();
                a += 0.25f * (n - a);
                b += 0.02f * (n - b);
                const double gurgle =
                    0.6 + 0.4 * std::sin(2 * kPi * 3 * t) * std::sin(2 * kPi * 0.5 * t);
                // The fast filter minus the slow one leaves a middle band, without hiss or deep
                // rumble.
                s[i] = float((a - b) * gurgle);
            }
            break;
        }
        case Clip::Typing:
            for (size_t i = 0; i < s.size(); ++i) {
                const double t = double(i) / rate;
                s[i] = float((0.5 * noise.next() + 0.5 * std::sin(2 * kPi * 3200 * t)) *
                             std::exp(-t * 160));
            }
            break;
        case Clip::Chime:
            for (size_t i = 0; i < s.size(); ++i) {
                const double t = double(i) / rate;
                double v = std::sin(2 * kPi * 1046.5 * t) * std::exp(-t * 7);
                // The second tone, a fifth higher, enters 80 ms late with its own phase and decay,
                // so it starts from zero over the first.
                if (t > 0.08)
                    v += std::sin(2 * kPi * 1568 * (t - 0.08)) * std::exp(-(t - 0.08) * 7);
                // The tones still ring at a few percent when the clip ends, so the last 30 ms are
                // ramped down.
                const double tail = std::min(1.0, (clip->seconds - t) / 0.03);
                s[i] = float(v * std::min(1.0, t / 0.003) * tail);
            }
            break;
        case Clip::Drum:
            drum(s, rate, noise);
            break;
        case Clip::TyresSoil:
        case Clip::TyresRoad:
            tyres(s, rate, noise, c == Clip::TyresSoil);
            break;
        case Clip::Door:
            door(s, rate, noise);
            break;
    }
    // Joined before normalizing, so the peak is measured on the samples that are returned.
    if (fade) joinLoop(s, length, fade);
    normalize(s, 0.5f);
    return s;
}

std::vector<float> synthesizeClip(std::string_view name, int sampleRate) {
    Clip clip{};
    // `clip` is used only if the lookup succeeds, so an unknown name never falls back to the first
    // clip.
    return enumValue(kGameClips, name, clip) ? synthesizeClip(clip, sampleRate)
                                             : std::vector<float>{};
}

// Call it before sources play: a one-shot whose length is still 0 never ends by itself.
void registerClipLengths() {
    for (const GameClip& c : kGameClips) ClipLibrary::setLength(c.value, c.seconds);
}

}  // namespace fw
