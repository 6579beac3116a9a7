#include "platform/core/script.h"

#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace fw {

RoutineId Script::startRoutine(Routine routine) {
    // A stopped scene starts nothing: its routines would never be resumed.
    if (!scene().running()) return {};
    return scene().routines().start(*this, std::move(routine));
}

bool Script::isRoutineRunning(RoutineId id) const {
    return scene().routines().isRunning(id);
}
void Script::stopRoutine(RoutineId id) {
    scene().routines().stop(id);
}
void Script::stopAllRoutines() {
    scene().routines().stopAll(*this);
}

void Script::invoke(std::string_view op, float delaySeconds) {
    if (const OpInfo* info = classInfo().op(op))
        scene().invoke(*this, *info, delaySeconds);
    else
        warnMissing("operation \"" + std::string(op) + "\" for a delayed call");
}

const Time& Script::time() const {
    return engine().time();
}
Store& Script::store() const {
    return engine().store();
}
AdService& Script::ads() const {
    return engine().ads();
}
DiagnosticLog& Script::log() const {
    return engine().log();
}
AppService& Script::app() const {
    return engine().app();
}
void Script::setTimeScale(float scale) {
    engine().setTimeScale(scale);
}
void Script::loadScene(int buildIndex) {
    engine().requestLoad(buildIndex);
}
void Script::loadScene(std::string_view name) {
    engine().requestLoad(name);
}

void Script::setActive(GameObject* const& o, bool active, const char* what) {
    if (o)
        o->setActive(active);
    else
        warnMissing(nameOf(&o, what));
}

void Script::setElement(const std::vector<GameObject*>& v, size_t i, bool on) {
    if (GameObject* o = at(v, i)) o->setActive(on);
}

namespace {

const FieldInfo* fieldAt(const Component& c, const void* field) {
    for (const FieldInfo& f : c.classInfo().fields)
        if (f.address && f.address(c) == field) return &f;
    return nullptr;
}

}  // namespace

// Only a warning asks, so the search may be slow: this script first, then the scene's others.
// A warning already names this script's class, so its own fields go by their names alone.
std::string Script::nameOf(const void* field, const char* what) const {
    if (what) return what;
    if (const FieldInfo* f = fieldAt(*this, field)) return f->name;
    for (const auto& o : scene().objects())
        for (const auto& c : o->components())
            if (const FieldInfo* f = fieldAt(*c, field)) return c->className() + "." + f->name;
    return "object";
}

}  // namespace fw
