/*
 * Plays a recorded run back into the live engine, and holds the text helpers that write names and
 * numbers so that they read back unchanged. `foreignReplay` tells whether build and assets match
 * the recording. `seedStore` has to run before the first frame for the game to start from the
 * recorded values; after that each `beforeFrame` call applies the events due and returns that
 * frame's length. An event that finds no target is reported and counted, and playback goes on.
 */
#include "app/replay.h"

#include <algorithm>
#include <charconv>

#include "app/replay_text.h"
#include "front/MenuController.h"
#include "gameplay/chosen_vehicle.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/services/bounded_file.h"
#include "platform/ui/ui_components.h"
#include "platform/vehicle/autopilot.h"

namespace fw::app {

// Makes a text one word that `words` will not split: "a b%" becomes "a%20b%25". The percent sign
// is escaped too, or `unescaped` could not tell it from an escape. The loop variable is unsigned
// so that UTF-8 bytes from 0x80 up are not taken for control characters.
std::string escaped(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (c == '%' || c <= ' ' || c == 0x7f) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out;
}

// The reverse of `escaped`. It returns false for a percent sign without two hex digits after it,
// and `out` then holds only the part read so far.
bool unescaped(std::string_view word, std::string& out) {
    out.clear();
    for (size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '%') {
            out += word[i];
            continue;
        }
        unsigned v = 0;
        const char* from = word.data() + i + 1;
        if (i + 3 > word.size() || std::from_chars(from, from + 2, v, 16).ptr != from + 2)
            return false;
        out += char(v);
        // Skips the two digits; the loop's own step passes the percent sign.
        i += 2;
    }
    return true;
}

// 17 significant digits are enough for a double to read back as the same value; a float needs 9,
// so 0.1f is written as 0.100000001.
std::string exactText(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

std::string exactText(float v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%.9g", double(v));
    return buf;
}

// The views point into the caller's text, which must outlive them. Only spaces separate words, and
// a run of them yields no empty word.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        const size_t from = i;
        while (i < line.size() && line[i] != ' ') ++i;
        if (i > from) out.push_back(line.substr(from, i - from));
    }
    return out;
}

// The game reads no scene file larger than this.
constexpr uintmax_t kMaxAssetBytes = 16 * 1024 * 1024;

// FNV-1a over each file's path below the folder and its bytes, in the order of their paths.
std::string assetsIdentity(const std::filesystem::path& assets) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(assets / "scenes", ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    // Directory iteration promises no order, so without the sort the same files could give
    // different identities.
    std::sort(files.begin(), files.end());
    files.push_back(assets / "config" / "settings.json");
    uint64_t h = 14695981039346656037ULL;
    auto mix = [&h](std::string_view bytes) {
        for (unsigned char c : bytes) {
            h ^= c;
            h *= 1099511628211ULL;
        }
    };
    for (const auto& f : files) {
        // The path is taken relative to the folder, so the place of an install does not enter the
        // hash by this route.
        mix(f.lexically_relative(assets).generic_string());
        std::string text, error;
        // What cannot be read counts as its reason, so two such installs still differ.
        mix(readBoundedFile(f, kMaxAssetBytes, text, error) ? text : error);
    }
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

using Kind = Replay::Event::Kind;

// An empty result means the replay fits this game. The build is compared first, so the files are
// read only when it matches.
std::string foreignReplay(const Replay& replay, const std::filesystem::path& assets) {
    if (replay.build != buildIdentity())
        return "it was recorded by another build of the game (build " + replay.build +
               "; this is build " + buildIdentity() + "), which would play it differently";
    if (replay.assets != assetsIdentity(assets))
        return "it was recorded with other scene files or settings (assets " + replay.assets +
               "; these are " + assetsIdentity(assets) + "), which would play it differently";
    return {};
}

void ReplayPlayer::seedStore() {
    for (const auto& e : replay_.store) {
        if (const auto* i = std::get_if<int32_t>(&e.value))
            engine_.store().setInt(e.key, *i);
        else
            engine_.store().setFloat(e.key, std::get<float>(e.value));
    }
}

// One entry stands for `count` frames of equal length, and its events apply before the first of
// them only. With a count of 3, three calls return the same seconds and the third moves on to the
// next entry. The caller must not ask for a frame past the last entry.
double ReplayPlayer::beforeFrame() {
    const Replay::Frames& f = replay_.frames[next_];
    if (inRun_ == 0)
        for (const auto& e : f.before) apply(e);
    // Counted after the events are applied, which is why `drift` adds one to name the frame about
    // to run.
    ++played_;
    if (++inRun_ >= f.count) {
        ++next_;
        inRun_ = 0;
    }
    return f.seconds;
}

void ReplayPlayer::drift(const Replay::Event& e, const std::string& what) {
    ++drifted_;
    std::fprintf(stderr, "fieldwork: replay line %d, before frame %lld: %s\n", e.line, played_ + 1,
                 what.c_str());
}

void ReplayPlayer::apply(const Replay::Event& e) {
    Input& in = engine_.input();
    Scene* scene = engine_.scene();
    // Looked up once for the kinds that act on an object; for axes, buttons and taps the name
    // belongs to the input, and `o` goes unused.
    GameObject* o = scene && !e.name.empty() ? scene->find(e.name) : nullptr;
    switch (e.kind) {
        case Kind::Axis:
            return in.setAxis(e.name, e.value);
        case Kind::Button:
            return in.setButton(e.name, e.value > 0);
        case Kind::Tap:
            return in.tap(e.name);
        case Kind::Clear:
            return in.clear();
        case Kind::Click: {
            auto* b = o ? o->getComponent<Button>() : nullptr;
            if (!b || !b->click()) drift(e, "no usable button " + e.name);
            return;
        }
        case Kind::Slide:
            if (auto* s = o ? o->getComponent<Slider>() : nullptr)
                s->setValue(e.value);
            else
                drift(e, "no slider " + e.name);
            return;
        case Kind::Load:
            // Level and tractor are set before the load, so they are in place when the scene
            // starts.
            MenuController::levelNo = e.level;
            setVehicleWithoutShowroom(e.vehicle);
            if (!engine_.loadSceneNow(e.index)) drift(e, engine_.lastLoadError());
            // Forgets the last route number, so that the hand in the new scene is given its
            // waypoints afresh.
            routes_ = 0;
            return;
        case Kind::Menu:
            if (engine_.loadFailure().empty()) return drift(e, "no error screen to leave");
            engine_.dismissLoadFailure();
            engine_.requestLoad(kErrorScreenMenu);
            return;
        case Kind::Hand:
            if (!scene) return drift(e, "no scene for the built-in player's hand");
            // The hand starts switched off; a later `Pilot` event gives it speed, target and route
            // and then switches it on.
            scene->createObject(std::string(kHandName)).addComponent<Autopilot>().setEnabled(false);
            return;
        case Kind::Object: {
            // Splits at the last slash: "A/B/C" puts a new "C" under "A/B". A name without a slash
            // has no parent and counts as drift.
            const size_t slash = e.name.rfind('/');
            GameObject* parent = scene && slash != std::string::npos
                                     ? scene->find(e.name.substr(0, slash))
                                     : nullptr;
            if (!parent) return drift(e, "no object to put " + e.name + " under");
            scene->createObject(e.name.substr(slash + 1), parent).setPosition(e.at);
            return;
        }
        case Kind::Place:
            if (!o) return drift(e, "no object " + e.name);
            o->setPosition(e.at);
            return;
        case Kind::Pilot:
            return pilot(e);
    }
}

void ReplayPlayer::pilot(const Replay::Event& e) {
    Scene* scene = engine_.scene();
    GameObject* hand = scene ? scene->find(kHandName) : nullptr;
    Autopilot* p = hand ? hand->getComponent<Autopilot>() : nullptr;
    if (!p) return drift(e, "no built-in player's hand");
    p->speed = e.value;
    p->arriveRadius = e.radius;
    p->vehicle = e.name.empty() ? nullptr : scene->find(e.name);
    // The waypoints are handed over only when the route number changes, not at each `Pilot` event.
    if (e.routes != routes_) {
        routes_ = e.routes;
        std::vector<GameObject*> points;
        for (const auto& path : e.paths) points.push_back(scene->find(path));
        p->setWaypoints(std::move(points));
    }
    // Comes last, so the autopilot is switched on with its new settings already in place.
    p->setEnabled(e.on);
}

}  // namespace fw::app
