/*
 * Builds one JSON object from the running engine for dumpState's caller. dumpState writes the
 * clock, hands the loaded scene to dumpScene, then adds the services' records and finally the
 * registered sections. The tables for texts, images, buttons and the like are keyed by object
 * path, so when two objects share a path the later one in scene order wins, while the objects
 * array keeps both. The section registry is one map shared by the whole process, filled through
 * addDumpSection and read afresh at each dump.
 */
#include "app/state_dump.h"

#include <map>
#include <variant>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/render/render_components.h"
#include "platform/ui/goal_pointer.h"
#include "platform/ui/ui_components.h"

namespace fw::app {

namespace {

// Built on first use, so a section may be registered even while other static objects are still
// being set up. The map hands the sections back in name order.
std::map<std::string, std::function<nlohmann::json()>>& sections() {
    static std::map<std::string, std::function<nlohmann::json()>> s;
    return s;
}

nlohmann::json vec(const Vec3& v) {
    return {v.x, v.y, v.z};
}

// An unset argument becomes null; the others convert by their own type, so an alternative added to
// OpArg must be one the JSON library can convert.
nlohmann::json argJson(const OpArg& a) {
    return std::visit(
        [](const auto& v) -> nlohmann::json {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>)
                return nullptr;
            else
                return v;
        },
        a);
}

// The validity test comes first because target and op are dereferenced below.
nlohmann::json bindingJson(const Binding& b) {
    if (!b.valid()) return nullptr;
    return {{"class", b.target->className()},
            {"object", b.target->object().path()},
            {"operation", b.op->name},
            {"argument", argJson(b.arg)}};
}

// Paths of a scene's objects, each worked out once from its parent's: a walk up the parents for
// every object costs more than all the rest of a dump.
class Paths {
  public:
    explicit Paths(const Scene& scene) : paths_(scene.objects().size()) {}
    const std::string& of(const GameObject& o) {
        // For C under B under A this recurses up to A, then stores "A", "A/B" and "A/B/C", so a
        // sibling of C needs one step only. The parent's call may grow paths_, which is why the
        // slot is indexed again afterwards instead of being held by reference.
        const size_t i = o.sceneIndex();
        if (i >= paths_.size()) paths_.resize(i + 1);
        if (paths_[i].empty()) {
            std::string p = o.parent() ? of(*o.parent()) + "/" + o.name() : o.name();
            paths_[i] = std::move(p);
        }
        return paths_[i];
    }

  private:
    std::vector<std::string> paths_;  // by GameObject::sceneIndex; empty: not yet worked out
};

// On the 1280x720 screen sight is judged on, whatever the window.
nlohmann::json pointerJson(const GoalPointer& g) {
    const GoalPointer::Place p = g.place();
    // A hidden pointer has no other keys, so a reader must look at "shown" first.
    if (!p.shown) return {{"shown", false}};
    return {{"shown", true},
            {"at", {p.at.x, p.at.y}},
            {"direction", {p.direction.x, p.direction.y}},
            {"metres", p.metres}};
}

void dumpScene(Scene& scene, nlohmann::json& out) {
    out["scene"] = {{"index", scene.buildIndex()}, {"name", scene.name()}};
    // These references stay good while further keys are added, because nlohmann::json keeps an
    // object's members in a std::map. Creating the tables here also makes each appear, empty, when
    // the scene has nothing for it.
    auto& objects = out["objects"] = nlohmann::json::array();
    auto& texts = out["texts"] = nlohmann::json::object();
    auto& images = out["images"] = nlohmann::json::object();
    auto& buttons = out["buttons"] = nlohmann::json::object();
    auto& sliders = out["sliders"] = nlohmann::json::object();
    auto& sounds = out["sounds"] = nlohmann::json::object();
    auto& pointers = out["pointers"] = nlohmann::json::object();
    Paths paths(scene);
    for (const auto& o : scene.objects()) {
        const std::string& path = paths.of(*o);
        const Renderer* r = o->getComponent<Renderer>();
        nlohmann::json& entry = objects.emplace_back(nlohmann::json::object());
        entry["path"] = path;
        entry["active"] = o->activeSelf();
        entry["live"] = o->activeInHierarchy();
        // False both without a renderer and with one that is not live.
        entry["drawn"] = r && r->isLive();
        entry["position"] = vec(o->position());
        for (const auto& c : o->components()) {
            // Separate tests, not a chain: one object can appear in several tables. Two components
            // of the same kind on it leave only the last.
            if (auto* t = dynamic_cast<Text*>(c.get())) texts[path] = t->text;
            if (auto* i = dynamic_cast<Image*>(c.get()))
                images[path] = {{"fillAmount", i->fillAmount()}, {"enabled", i->enabled()}};
            if (auto* b = dynamic_cast<Button*>(c.get()))
                buttons[path] = {{"onClick", bindingJson(b->onClick)}, {"usable", b->usable()}};
            if (auto* s = dynamic_cast<Slider*>(c.get())) sliders[path] = s->value();
            if (auto* g = dynamic_cast<GoalPointer*>(c.get())) pointers[path] = pointerJson(*g);
            if (auto* a = dynamic_cast<AudioSource*>(c.get()))
                sounds[path] = {{"clip", gameClip(a->clip).name},
                                {"playing", a->isPlaying()},
                                {"volume", a->volume()}};
        }
    }
}

}  // namespace

// A name used again replaces the earlier section. The function runs at each later dump, so
// whatever it refers to must live that long.
void addDumpSection(const std::string& name, std::function<nlohmann::json()> section) {
    sections()[name] = std::move(section);
}

nlohmann::json dumpState(Engine& engine) {
    nlohmann::json out;
    out["frame"] = engine.time().frameCount();
    out["gameTime"] = engine.time().gameTime();
    // Without a scene "scene" is null and the tables dumpScene makes are absent.
    if (Scene* s = engine.scene())
        dumpScene(*s, out);
    else
        out["scene"] = nullptr;
    auto& store = out["store"] = nlohmann::json::object();
    for (const auto& e : engine.store().entries())
        std::visit([&](auto v) { store[e.key] = v; }, e.value);
    out["ads"] = engine.ads().calls();
    out["openedUrls"] = engine.app().openedUrls();
    out["sceneLoads"] = engine.loadRequests();
    out["log"] = engine.log().lines();
    auto& warnings = out["warnings"] = nlohmann::json::array();
    for (const auto& w : engine.warnings().entries())
        warnings.push_back({{"text", w.text}, {"count", w.count}});
    auto& notices = out["notices"] = nlohmann::json::array();
    for (const auto& n : engine.notices().entries())
        notices.push_back({{"text", n.text}, {"count", n.count}});
    // Sections go in last, so one named like a built-in key, such as "log", takes its place.
    for (const auto& [name, section] : sections()) out[name] = section();
    return out;
}

}  // namespace fw::app
