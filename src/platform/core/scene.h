#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/material.h"
#include "platform/core/routine.h"

namespace fw {

class Engine;
class Script;
struct OpInfo;

/// A part of the runtime that lives with one scene (physics world, animators, sound).
/// The scene calls it at fixed points of the frame.
class SceneSystem {
  public:
    virtual ~SceneSystem() = default;
    /// One fixed physics step of `dt` seconds, with its callbacks dispatched after it.
    virtual void fixedStep(double /*dt*/) {}
    /// After the scripts' per-frame steps, routines and delayed calls.
    virtual void update(double /*dt*/) {}
    /// After the scripts' late steps (cameras follow here).
    virtual void lateUpdate(double /*dt*/) {}
    /// The scene stops running.
    virtual void onUnload() {}
};

/// One loaded scene: it owns its objects and their components, its routines and delayed calls.
/// Unloading stops it (no callbacks, no routines, no physics); it stays in memory while a
/// registration still refers into it.
class Scene : public std::enable_shared_from_this<Scene> {
  public:
    Scene(Engine& engine, std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    Engine& engine() const { return *engine_; }
    bool running() const { return running_; }

    // Building (the loader and tests).
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    Material& createMaterial(std::string name);
    Material* findMaterial(std::string_view name) const;
    /// Classes whose start steps run first, in this order; the others follow in scene order.
    void setStartOrder(std::vector<std::string> classNames);
    const std::vector<std::string>& startOrder() const { return startOrder_; }

    // Looking up.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    const std::vector<GameObject*>& roots() const { return roots_; }
    /// By path from the root ("Canvas/MainmenuPanel"); null when there is none.
    GameObject* find(std::string_view path) const;

    template <class S>
    S& system() {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<S*>(s.get())) return *t;
        auto owned = std::make_unique<S>(*this);
        S& ref = *owned;
        systems_.push_back(std::move(owned));
        return ref;
    }
    template <class S>
    S* findSystem() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<S*>(s.get())) return t;
        return nullptr;
    }

    // Lifecycle, driven by the engine.
    /// Runs the creation steps of every script on an object active in the hierarchy.
    void begin();
    void runPendingStarts();
    void fixedStep(double dt);
    void update();
    void resumeRoutines();
    void runDelayedCalls();
    void updateSystems();
    void lateUpdate();
    void unload();

    RoutineScheduler& routines() { return routines_; }
    void invoke(Script& script, const OpInfo& op, double delay);
    /// Calls an operation with the runtime's guard: an error becomes a warning, not a crash.
    void callOp(Component& target, const OpInfo& op, const OpArg& arg);
    void warn(const std::string& text) const;

    /// Called by objects when their activation changes.
    void onActivationChanged(GameObject& o);
    void onEnabledChanged(Component& c);
    void componentAdded(GameObject& o, Component& c);
    /// Changes whenever a component joins this scene; no two scenes ever share a value, so a
    /// list of components collected at one stamp holds while the stamp stays.
    uint64_t componentStamp() const { return componentStamp_; }
    /// No two scenes of a run share it, even one made where a freed one was.
    uint64_t serial() const { return serial_; }

  private:
    struct DelayedCall {
        Script* script;
        const OpInfo* op;
        double due;
        uint64_t seq;
    };

    void propagate(GameObject& o, bool parentLive);
    void refreshLive(Component& c);
    void queueStart(Script& s);
    int startRank(const Script& s) const;
    void rebuildUpdaters();
    template <class F>
    void guarded(Component& c, const char* step, F&& f);

    Engine* engine_;
    std::string name_;
    int buildIndex_;
    bool running_ = false;
    bool begun_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;
    uint64_t componentStamp_ = 0;
    uint64_t serial_ = 0;
    std::vector<GameObject*> roots_;
    std::vector<std::unique_ptr<Material>> materials_;
    std::vector<std::unique_ptr<SceneSystem>> systems_;
    std::vector<std::string> startOrder_;
    std::vector<Script*> scripts_;  // scene order
    std::vector<Script*> startQueue_;
    std::vector<Script*> updaters_, lateUpdaters_;
    bool updatersDirty_ = true;
    std::vector<DelayedCall> delayed_;
    uint64_t delayedSeq_ = 0;
    RoutineScheduler routines_;
};

}  // namespace fw
