/*
 * Gives each test an engine of its own and drives it by frames of fixed length. A scene is either
 * built in code and held in building_ until begin() hands it over, or loaded from JSON and
 * installed at once. runFor and stepUntil both advance through step().
 */
#include "support/scene_fixture.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/scene_file.h"
#include "support/test_classes.h"
#include "support/ui_view.h"

namespace fw::test {

// Fills the holder and returns the engine in it, so that the `engine` member can be bound in the
// initializer list; enginePtr has to stay declared before engine for this.
static Engine& makeEngine(std::unique_ptr<Engine>& holder) {
    registerTestableClasses();
    EngineOptions options;
    options.echoLog = false;
    options.echoWarnings = false;
    holder = std::make_unique<Engine>(options);
    return *holder;
}

SceneFixture::SceneFixture() : engine(makeEngine(enginePtr)) {}

SceneFixture::~SceneFixture() {
    // Registrations are static: let go of this test's scenes before its engine goes.
    RegistrationBase::resetAll();
}

Scene& SceneFixture::newScene(const std::string& name, int buildIndex) {
    building_ = std::make_shared<Scene>(engine, name, buildIndex);
    return *building_;
}

void SceneFixture::begin() {
    // The move empties building_, so scene() answers with the engine's scene from here on.
    engine.installScene(std::move(building_));
}

Scene& SceneFixture::loadText(const std::string& json, const std::string& name, int buildIndex) {
    SceneLoadResult r = loadSceneText(engine, json, "test.json", name, buildIndex);
    if (!r.ok()) throw std::runtime_error("scene did not load:\n" + r.message());
    engine.installScene(std::move(r.scene));
    return *engine.scene();
}

void SceneFixture::step(int frames) {
    for (int i = 0; i < frames; ++i) engine.frame(kFrame);
}

int SceneFixture::framesFor(double seconds) const {
    // Rounds to the nearest frame: 4.5 s gives 270, 0.01 s gives 1.
    return int(std::llround(seconds / kFrame));
}

void SceneFixture::runFor(double seconds) {
    step(framesFor(seconds));
}

// The condition is first tried after a frame, so the result is never 0.
int SceneFixture::stepUntil(const std::function<bool()>& cond, int maxFrames) {
    for (int n = 1; n <= maxFrames; ++n) {
        step();
        if (cond()) return n;
    }
    return -1;
}

GameObject& SceneFixture::object(const std::string& path) const {
    // Searches the engine's scene only: objects still being built are not found before begin().
    GameObject* o = engine.scene() ? engine.scene()->find(path) : nullptr;
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
}

bool SceneFixture::drawn(const std::string& path) const {
    return UiView(scene()).drawn(object(path));
}

bool SceneFixture::paintedOver(const std::string& over, const std::string& under) const {
    return UiView(scene()).paintedOver(object(over), object(under));
}

bool SceneFixture::requested(const std::string& request) const {
    const auto& r = engine.loadRequests();
    return std::find(r.begin(), r.end(), request) != r.end();
}

}  // namespace fw::test
