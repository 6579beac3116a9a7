/*
 * Runs the game frame by frame and swaps the scene being played. A scene load by name is turned
 * into a build index, then read from its file, and only a successful result replaces the current
 * scene. Loads requested during play are held as pending and applied near the end of the frame,
 * after drawing. Failures become a false return, a warning and a stored message.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/registration.h"
#include "platform/core/scene.h"
#include "platform/core/scene_file.h"
#include "platform/services/bounded_file.h"

namespace fw {

// Searches in list order, so the first of two scenes with the same name wins.
int BuildList::indexOf(std::string_view name) const {
    for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i].name == name) return int(i);
    return -1;
}

// Writes error only on failure, so the caller passes in an empty string to tell the outcomes
// apart.
BuildList BuildList::load(const std::filesystem::path& file, std::string& error) {
    BuildList list;
    std::string text, why;
    if (!readBoundedFile(file, kMaxFileBytes, text, why)) {
        error = file.string() + ": " + why;
        return list;
    }
    // With exceptions turned off, malformed text comes back as a discarded value, tested next.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("scenes") ||
        !json["scenes"].is_array()) {
        error = file.string() + ": expected {\"scenes\": [{\"name\": ..., \"file\": ...}]}";
        return list;
    }
    for (const auto& e : json["scenes"]) {
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string() ||
            !e.contains("file") || !e["file"].is_string()) {
            // One bad entry drops those already read too, so a caller never gets a partial list.
            error = file.string() + ": every scene needs a \"name\" and a \"file\" text";
            return {};
        }
        list.scenes.push_back(
            {e["name"].get<std::string>(), file.parent_path() / e["file"].get<std::string>()});
    }
    return list;
}

Engine::Engine(const EngineOptions& options, const Store::Options& store)
    : sceneFiles_(std::make_unique<SceneFileCache>()) {
    log_.setEcho(options.echoLog);
    warnings_.setEcho(options.echoWarnings);
    notices_.setClock([this] { return time_.clocks.realTime; });
    store_ = std::make_unique<Store>(options.dataDir, &warnings_, &notices_, store);
}

Engine::~Engine() {
    // Unloading here, before any member is destroyed, lets the scene's teardown still reach the
    // engine's services.
    if (scene_) scene_->unload();
    scene_.reset();
}

bool Engine::loadIndex(int index) {
    if (index < 0 || size_t(index) >= buildList_.scenes.size()) {
        lastLoadError_ =
            "no scene with build index " + std::to_string(index) + " in the build list";
        warnings_.warn("scene load: " + lastLoadError_);
        return false;
    }
    const auto& entry = buildList_.scenes[size_t(index)];
    // The new scene is built while the old one is still current, so a failed load leaves the old
    // one in place.
    SceneLoadResult result = loadSceneFile(*this, entry.file, entry.name, index);
    if (!result.ok()) {
        lastLoadError_ = result.message();
        warnings_.warn("scene load failed: " + lastLoadError_);
        return false;
    }
    installScene(std::move(result.scene));
    return true;
}

bool Engine::loadSceneNow(int buildIndex) {
    return loadIndex(buildIndex);
}

bool Engine::loadSceneNow(std::string_view name) {
    const int index = buildList_.indexOf(name);
    if (index < 0) {
        lastLoadError_ = "no scene named \"" + std::string(name) + "\" in the build list";
        warnings_.warn("scene load: " + lastLoadError_);
        return false;
    }
    return loadIndex(index);
}

void Engine::installScene(std::shared_ptr<Scene> scene) {
    // The hook must run before unload to see the scene as play left it.
    if (scene_ && beforeSceneEnds_) beforeSceneEnds_(*scene_);
    if (scene_) scene_->unload();
    // Registrations may keep the old scene alive; everything else lets go here.
    scene_ = std::move(scene);
    // Drops the old scene's leftover fraction of a step, so the new one starts its fixed steps
    // from zero.
    time_.fixedAccumulator = 0;
    // Another copy of the game may have saved meanwhile; a scene's start reads the store.
    store_->refresh();
    if (scene_) scene_->begin();
}

void Engine::requestLoad(int buildIndex) {
    // An index and a name replace each other as the pending request, though loadRequests_ keeps
    // both.
    pendingLoad_ = buildIndex;
    pendingName_.clear();
    loadRequests_.push_back(std::to_string(buildIndex));
}

void Engine::requestLoad(std::string_view name) {
    pendingLoad_ = -1;
    pendingName_ = name;
    loadRequests_.push_back(std::string(name));
}

void Engine::applyPendingLoad() {
    if (pendingLoad_ < 0 && pendingName_.empty()) return;
    const int index = pendingLoad_;
    const std::string name = std::move(pendingName_);
    // Cleared before loading, so a request made while the new scene begins survives for the next
    // frame.
    pendingLoad_ = -1;
    pendingName_.clear();
    const bool loaded = name.empty() ? loadSceneNow(index) : loadSceneNow(name);
    loadFailure_ = loaded ? "" : lastLoadError_;
}

void Engine::frame(double realDt, const std::function<void()>& draw) {
    if (frameBegins_) frameBegins_(realDt);
    const auto wallStart = std::chrono::steady_clock::now();
    Time& t = time_;
    t.unscaledDeltaTime = float(realDt);
    t.deltaTime = float(realDt * t.timeScale);
    t.clocks.gameTime += realDt * double(t.timeScale);  // summed in double: no float drift
    t.clocks.realTime += realDt;
    ++t.clocks.frame;
    if (Scene* s = scene_.get(); s && s->running()) {
        s->runPendingStarts();
        t.fixedAccumulator += realDt * double(t.timeScale);
        // Whole steps are spent and the rest carried over: half a step left plus a frame of 1.75
        // steps runs two and keeps a quarter. The small tolerance keeps rounding from delaying a
        // step that is due.
        while (t.fixedAccumulator >= Time::kFixedStep - 1e-9 && s->running()) {
            t.fixedAccumulator -= Time::kFixedStep;
            s->fixedStep(Time::kFixedStep);
        }
        s->update();
        s->resumeRoutines();
        s->runDelayedCalls();
        s->updateSystems();
        s->lateUpdate();
    }
    if (draw) draw();
    input_.endFrame();
    applyPendingLoad();
    store_->poll();  // a save that failed off the frame is told now
    // The span includes drawing and a requested load, but neither frame hook.
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    ++wallTimes_.frames;
    wallTimes_.total += took;
    wallTimes_.longest = std::max(wallTimes_.longest, took);
    if (frameEnds_) frameEnds_();
}

}  // namespace fw
