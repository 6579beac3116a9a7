/*
 * Boils the game state down to one 64-bit hash per scene, so that two runs can be compared by
 * their printed lines. A Fingerprint is fed field by field in a fixed order: scene name, objects
 * with their components, store, ad calls, log. Adding, dropping or moving a field therefore
 * changes the digests, and older ones no longer compare.
 */
#include "app/state_digest.h"

#include <cmath>
#include <cstdint>
#include <variant>

#include "platform/audio/audio_source.h"
#include "platform/core/animator.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/ui_components.h"

namespace fw::app {

namespace {

// FNV-1a, 64 bits: fields are fed one by one, each closed by a separator.
class Fingerprint {
  public:
    Fingerprint& operator<<(const std::string& s) {
        for (unsigned char c : s) mix(c);
        // Without the separator, "ab" then "c" would hash the same as "a" then "bc".
        mix(0x1f);
        return *this;
    }
    Fingerprint& operator<<(long long v) { return *this << std::to_string(v); }
    // A plain char pointer would be taken as a bool here rather than as text, so pass a
    // std::string.
    Fingerprint& operator<<(bool v) { return *this << (v ? 1LL : 0LL); }
    // Rounded to 1/scale; -0 and 0 are the same.
    Fingerprint& rounded(float v, float scale) { return *this << std::llround(v * scale) + 0LL; }
    std::string hex() const {
        char buf[17];
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h_));
        return buf;
    }

  private:
    void mix(unsigned char c) {
        h_ ^= c;
        h_ *= 1099511628211ULL;
    }
    uint64_t h_ = 14695981039346656037ULL;
};

void addComponent(Fingerprint& f, const Component& c) {
    f << c.className() << c.enabled();
    if (auto* t = dynamic_cast<const Text*>(&c)) f << t->text;
    if (auto* i = dynamic_cast<const Image*>(&c)) f.rounded(i->fillAmount(), 1000);
    if (auto* a = dynamic_cast<const AudioSource*>(&c)) f << a->isPlaying();
    if (auto* a = dynamic_cast<const Animator*>(&c)) f << a->currentState();
    if (auto* b = dynamic_cast<const Rigidbody*>(&c)) f << b->isKinematic();
}

void addObject(Fingerprint& f, const GameObject& o) {
    f << o.path() << o.activeSelf();
    const Vec3 p = o.position();
    // Scale 10 keeps tenths: 1.26 is fed as 13 and 1.24 as 12.
    f.rounded(p.x, 10).rounded(p.y, 10).rounded(p.z, 10);
    for (const auto& c : o.components()) addComponent(f, *c);
}

}  // namespace

std::string stateDigest(Engine& engine, const Scene& scene) {
    Fingerprint f;
    f << scene.name();
    for (const auto& o : scene.objects()) addObject(f, *o);
    for (const auto& entry : engine.store().entries()) {
        f << entry.key;
        // An int goes in as it is and a float in thousandths, so 3 is fed as "3" but 3.0f as
        // "3000".
        if (const auto* i = std::get_if<int32_t>(&entry.value))
            f << static_cast<long long>(*i);
        else
            f.rounded(std::get<float>(entry.value), 1000);
    }
    for (const auto& call : engine.ads().calls()) f << call;
    for (const auto& line : engine.log().lines()) f << line;
    return f.hex();
}

void printDigestsOfEndingScenes(Engine& engine, std::FILE* out) {
    // The callback holds `engine` by reference and `out` as a pointer, so both have to stay valid
    // for as long as scenes can end.
    engine.setBeforeSceneEnds([&engine, out](Scene& scene) {
        std::fprintf(out, "state %s %s\n", scene.name().c_str(),
                     stateDigest(engine, scene).c_str());
        std::fflush(out);
    });
}

void printFinalDigest(Engine& engine, std::FILE* out) {
    // With no scene loaded, nothing is printed.
    if (Scene* s = engine.scene()) {
        std::fprintf(out, "state %s %s\n", s->name().c_str(), stateDigest(engine, *s).c_str());
        std::fflush(out);
    }
}

}  // namespace fw::app
