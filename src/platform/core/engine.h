#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/time.h"
#include "platform/services/ad_service.h"
#include "platform/services/app_service.h"
#include "platform/services/config.h"
#include "platform/services/input.h"
#include "platform/services/log.h"
#include "platform/services/notices.h"
#include "platform/services/warnings.h"
#include "platform/store/store.h"

namespace fw {

class Scene;
class SceneFileCache;

/// The scenes the game can load, by build index and name.
struct BuildList {
    struct Entry {
        std::string name;
        std::filesystem::path file;
    };
    std::vector<Entry> scenes;
    static constexpr uintmax_t kMaxFileBytes = 64 * 1024;

    /// -1 when no scene has that name.
    int indexOf(std::string_view name) const;
    /// Reads a build list file: {"scenes": [{"name": ..., "file": ...}, ...]}, files relative to
    /// it.
    static BuildList load(const std::filesystem::path& file, std::string& error);
};

/// How long the frames took on the wall clock, for benchmarks (a load between frames is not in
/// it).
struct FrameWallTimes {
    uint64_t frames = 0;
    double total = 0;    // seconds
    double longest = 0;  // seconds
};

struct EngineOptions {
    std::filesystem::path dataDir;  // empty: the store lives in memory
    bool echoLog = true;
    bool echoWarnings = true;
};

/// The runtime as a whole: the clock, the services, the scene being played and the frame loop.
class Engine {
  public:
    explicit Engine(const EngineOptions& options = {}, const Store::Options& store = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Store& store() { return *store_; }
    AdService& ads() { return ads_; }
    DiagnosticLog& log() { return log_; }
    Warnings& warnings() { return warnings_; }
    Notices& notices() { return notices_; }
    AppService& app() { return app_; }
    Input& input() { return input_; }
    Config& config() { return config_; }
    /// Scene files read and checked so far; loads of them again only build.
    SceneFileCache& sceneFiles() { return *sceneFiles_; }

    // Scenes.
    void setBuildList(BuildList list) { buildList_ = std::move(list); }
    const BuildList& buildList() const { return buildList_; }
    /// Loads at once (the first scene, tests). False, with lastLoadError(), when it cannot.
    bool loadSceneNow(int buildIndex);
    bool loadSceneNow(std::string_view name);
    /// Makes a built scene the current one and begins it (tests build scenes in code).
    void installScene(std::shared_ptr<Scene> scene);
    /// Takes effect at the end of the frame; the last request of a frame wins.
    void requestLoad(int buildIndex);
    void requestLoad(std::string_view name);
    Scene* scene() const { return scene_.get(); }
    std::shared_ptr<Scene> sceneRef() const { return scene_; }
    const std::string& lastLoadError() const { return lastLoadError_; }
    /// Set when a load the game asked for during play failed, until the next load succeeds or
    /// the player dismisses it: the window shows it on an error screen, headless runs stop.
    const std::string& loadFailure() const { return loadFailure_; }
    void dismissLoadFailure() { loadFailure_.clear(); }
    /// Every load request so far, as "index name", for the state dump and tests.
    const std::vector<std::string>& loadRequests() const { return loadRequests_; }
    /// Called with the current scene just before another one replaces it (state digests).
    void setBeforeSceneEnds(std::function<void(Scene&)> f) { beforeSceneEnds_ = std::move(f); }
    /// Called as each frame begins, with its time, and as it ends (a replay's recorder tells
    /// what came from outside the frame from what the game did in it).
    void setFrameWatch(std::function<void(double)> begins, std::function<void()> ends) {
        frameBegins_ = std::move(begins);
        frameEnds_ = std::move(ends);
    }

    /// One frame of `realDt` seconds: start steps, physics, per-frame steps, routines, delayed
    /// calls, systems, late steps, drawing, then a requested scene load.
    void frame(double realDt, const std::function<void()>& draw = {});
    void setTimeScale(float scale) { time_.timeScale = scale < 0 ? 0 : scale; }
    const FrameWallTimes& frameWallTimes() const { return wallTimes_; }
    void resetFrameWallTimes() { wallTimes_ = {}; }

  private:
    bool loadIndex(int index);
    void applyPendingLoad();

    Time time_;
    DiagnosticLog log_;
    Warnings warnings_;
    Notices notices_;
    AdService ads_;
    AppService app_;
    Input input_;
    Config config_;
    std::unique_ptr<Store> store_;
    BuildList buildList_;
    std::unique_ptr<SceneFileCache> sceneFiles_;
    std::shared_ptr<Scene> scene_;
    int pendingLoad_ = -1;
    std::string pendingName_;
    std::string lastLoadError_;
    std::string loadFailure_;
    std::vector<std::string> loadRequests_;
    std::function<void(Scene&)> beforeSceneEnds_;
    std::function<void(double)> frameBegins_;
    std::function<void()> frameEnds_;
    FrameWallTimes wallTimes_;
};

}  // namespace fw
