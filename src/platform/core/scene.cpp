/*
 * Drives the life of one scene: begin() sets up components and wakes scripts, the per-frame steps
 * run starts, updates, routines, delayed calls and systems, and unload() stops it all. Activation
 * flows down the object tree through propagate(), which hands each component to refreshLive();
 * that queues a script's start and marks the updater lists for rebuilding. Script callbacks go
 * through guarded(), so an exception ends up as a warning. Because a callback may unload the
 * scene, the loops test running_ again before each further call.
 */
#include "platform/core/scene.h"

#include <algorithm>
#include <atomic>
#include <exception>

#include "platform/core/engine.h"
#include "platform/core/script.h"

namespace fw {

static constexpr double kTimeEpsilon = 1e-7;

namespace {
// One counter serves the whole process, so values differ between scenes too. The first value
// handed out is 1, which leaves 0 for "not stamped yet".
uint64_t nextComponentStamp() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}
}  // namespace

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(&engine),
      name_(std::move(name)),
      buildIndex_(buildIndex),
      routines_(engine.time().clocks) {
    componentStamp_ = nextComponentStamp();
    serial_ = componentStamp_;
    // The handler is a plain function pointer and its lambda can capture nothing, so the scene
    // travels as the context argument.
    routines_.setErrorHandler(
        [](void* ctx, Script& owner, const std::string& what) {
            static_cast<Scene*>(ctx)->warn(owner.object().path() + ": " + owner.className() + ": " +
                                           what);
        },
        this);
}

Scene::~Scene() {
    // Coroutine frames first (they may refer to anything), then components, then the systems
    // that components unregister from.
    routines_.stopEverything();
    // These lists hold bare pointers to objects and scripts, so they are emptied before objects_
    // frees what they point to. Materials are left to the member destructors and so outlive the
    // components.
    delayed_.clear();
    startQueue_.clear();
    updaters_.clear();
    lateUpdaters_.clear();
    scripts_.clear();
    roots_.clear();
    objects_.clear();
    systems_.clear();
}

GameObject& Scene::createObject(std::string name, GameObject* parent) {
    // Each object has its own heap allocation, so references and the pointers in roots_ and
    // children_ stay good when objects_ grows.
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name), parent));
    GameObject& o = *objects_.back();
    o.sceneIndex_ = objects_.size() - 1;
    if (parent)
        parent->children_.push_back(&o);
    else
        roots_.push_back(&o);
    // Before begin() nothing is activated here, since begin() walks the whole tree itself.
    // Afterwards a new object takes its state from its parent at once, and a root counts as having
    // a live parent.
    if (begun_) propagate(o, parent ? parent->activeInHierarchy_ : true);
    return o;
}

Material& Scene::createMaterial(std::string name) {
    materials_.push_back(std::make_unique<Material>());
    materials_.back()->name = std::move(name);
    return *materials_.back();
}

Material* Scene::findMaterial(std::string_view name) const {
    for (const auto& m : materials_)
        if (m->name == name) return m.get();
    return nullptr;
}

void Scene::setStartOrder(std::vector<std::string> classNames) {
    startOrder_ = std::move(classNames);
}

// Walks one level per path part. For "Canvas/Panel" the first round matches "Canvas" among the
// roots and strips seven characters; the second finds no slash and returns the child "Panel" or
// null. Among siblings of the same name the first wins, and there is no backtracking to the
// others.
GameObject* Scene::find(std::string_view path) const {
    const std::vector<GameObject*>* level = &roots_;
    GameObject* found = nullptr;
    while (true) {
        const size_t slash = path.find('/');
        const std::string_view head = path.substr(0, slash);
        found = nullptr;
        for (GameObject* o : *level)
            if (o->name() == head) {
                found = o;
                break;
            }
        if (!found || slash == std::string_view::npos) return found;
        path.remove_prefix(slash + 1);
        level = &found->children();
    }
}

// Runs one callback and turns whatever it throws into a warning with object path, class and step,
// so the caller's loop goes on with the next component.
template <class F>
void Scene::guarded(Component& c, const char* step, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        warn(c.object().path() + ": " + c.className() + ": " + step + " failed: " + e.what());
    } catch (...) {
        warn(c.object().path() + ": " + c.className() + ": " + step + " failed");
    }
}

void Scene::warn(const std::string& text) const {
    engine_->warnings().warn(text);
}

void Scene::begin() {
    if (begun_) return;
    begun_ = true;
    running_ = true;
    // Every component, on inactive objects too, gets onLoaded() before the first awake() runs in
    // the walk below. Indices are used because a callback may add objects or components and so
    // reallocate the vectors.
    for (size_t i = 0; i < objects_.size(); ++i)
        for (size_t k = 0; k < objects_[i]->components_.size(); ++k) {
            Component& c = *objects_[i]->components_[k];
            guarded(c, "set-up", [&] { c.onLoaded(); });
        }
    for (size_t i = 0; i < roots_.size(); ++i) propagate(*roots_[i], true);
}

void Scene::onActivationChanged(GameObject& o) {
    if (!begun_) return;
    propagate(o, o.parent_ ? o.parent_->activeInHierarchy_ : true);
}

void Scene::onEnabledChanged(Component& c) {
    if (begun_) refreshLive(c);
}

// A component that joins an active object after begin() catches up here: onLoaded, awake, then
// enable, with its start only queued. Otherwise it is merely listed, and a later propagate() wakes
// it.
void Scene::componentAdded(GameObject& o, Component& c) {
    componentStamp_ = nextComponentStamp();
    if (c.classInfo().isScript) scripts_.push_back(static_cast<Script*>(&c));
    if (!begun_ || !o.activeInHierarchy_) return;
    guarded(c, "set-up", [&] { c.onLoaded(); });
    if (c.classInfo().isScript) {
        auto& s = static_cast<Script&>(c);
        s.awoken_ = true;
        guarded(c, "awake", [&] { s.awake(); });
    }
    refreshLive(c);
}

void Scene::propagate(GameObject& o, bool parentLive) {
    const bool live = parentLive && o.active_;
    if (live == o.activeInHierarchy_) return;  // the subtree below is unchanged too
    // Set before any callback, so code run from awake() or enable already sees the new state, and
    // a nested call with the same result returns early.
    o.activeInHierarchy_ = live;
    updatersDirty_ = true;
    // Index loops: a step may add components or children while we walk.
    for (size_t k = 0; k < o.components_.size(); ++k) {
        Component& c = *o.components_[k];
        if (live && running_ && c.classInfo().isScript) {
            auto& s = static_cast<Script&>(c);
            if (!s.awoken_) {
                // Marked before the call, so an awake() that toggles its own object cannot be
                // entered a second time.
                s.awoken_ = true;
                guarded(c, "awake", [&] { s.awake(); });
            }
        }
        refreshLive(c);
        if (!live && c.classInfo().isScript) routines_.stopAll(static_cast<Script&>(c));
    }
    // Reads the member again instead of `live`, because a callback above may have switched this
    // object off or on meanwhile.
    for (size_t i = 0; i < o.children_.size(); ++i)
        propagate(*o.children_[i], o.activeInHierarchy_);
}

// Brings a component's live state in line with its object and the scene. A script that is live but
// not yet started joins the start queue, at most once at a time.
void Scene::refreshLive(Component& c) {
    const bool was = c.live_;
    const bool objectLive = c.owner_->activeInHierarchy_ && running_;
    guarded(c, was ? "disable" : "enable", [&] { c.updateLive(objectLive); });
    if (c.live_ != was) updatersDirty_ = true;
    if (c.live_ && c.classInfo().isScript) {
        auto& s = static_cast<Script&>(c);
        if (!s.started_ && !s.startQueued_) queueStart(s);
    }
}

void Scene::queueStart(Script& s) {
    s.startQueued_ = true;
    startQueue_.push_back(&s);
}

// Position in the start order, or its size for unlisted classes: with two names listed they rank 0
// and 1 and all others 2. The stable sort then keeps those in queue order.
int Scene::startRank(const Script& s) const {
    for (size_t i = 0; i < startOrder_.size(); ++i)
        if (startOrder_[i] == s.className()) return int(i);
    return int(startOrder_.size());
}

void Scene::runPendingStarts() {
    // Scripts that become due while a batch runs start in the next batch, after those already due.
    std::vector<Script*> batch;
    while (running_ && !startQueue_.empty()) {
        batch.clear();
        // Swapping empties the queue, so scripts that a start() enables gather there without
        // disturbing the batch being walked.
        batch.swap(startQueue_);
        std::stable_sort(batch.begin(), batch.end(), [this](const Script* a, const Script* b) {
            return startRank(*a) < startRank(*b);
        });
        for (Script* s : batch) {
            s->startQueued_ = false;
            // A script switched off since it was queued is dropped, not started. Its queued flag
            // is already cleared, so becoming live again queues it anew.
            if (!s->live_ || s->started_ || !running_) continue;
            s->started_ = true;
            updatersDirty_ = true;
            guarded(*s, "start", [&] { s->start(); });
        }
    }
}

void Scene::rebuildUpdaters() {
    updaters_.clear();
    lateUpdaters_.clear();
    for (Script* s : scripts_) {
        // Requiring started_ guarantees that a script gets no update before its start() has been
        // called.
        if (!s->live_ || !s->started_) continue;
        if (s->classInfo().hasUpdate) updaters_.push_back(s);
        if (s->classInfo().hasLateUpdate) lateUpdaters_.push_back(s);
    }
    updatersDirty_ = false;
}

void Scene::fixedStep(double dt) {
    for (size_t i = 0; i < systems_.size() && running_; ++i) systems_[i]->fixedStep(dt);
}

void Scene::update() {
    if (updatersDirty_) rebuildUpdaters();
    // The list may be rebuilt by a later phase only; one deactivated meanwhile is skipped.
    for (size_t i = 0; i < updaters_.size() && running_; ++i) {
        Script* s = updaters_[i];
        if (s->live_) guarded(*s, "update", [s] { s->update(); });
    }
}

void Scene::resumeRoutines() {
    if (running_) routines_.resumeDue();
}

// Only the address of `op` is kept, so it must outlive the delay. The due time is in game time,
// and seq records the order of the calls.
void Scene::invoke(Script& script, const OpInfo& op, double delay) {
    if (!running_) return;
    delayed_.push_back({&script, &op, engine_->time().gameTime() + delay, delayedSeq_++});
}

void Scene::runDelayedCalls() {
    if (delayed_.empty() || !running_) return;
    // The margin absorbs rounding in summed frame times: a call due at 2.00000005 already runs
    // when the clock reads 2.0.
    const double now = engine_->time().gameTime() + kTimeEpsilon;
    std::vector<DelayedCall> due;
    // Calls still waiting move to the front and due ones to the back. Partitioning may shuffle
    // them, hence the sort by time and then seq.
    auto keep = std::partition(delayed_.begin(), delayed_.end(),
                               [now](const DelayedCall& d) { return d.due > now; });
    due.assign(keep, delayed_.end());
    // Due calls leave the list before the first one runs, so an operation may call invoke()
    // freely; even with zero delay, that new call waits for the next pass.
    delayed_.erase(keep, delayed_.end());
    std::sort(due.begin(), due.end(), [](const DelayedCall& a, const DelayedCall& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (const DelayedCall& d : due)
        if (running_) callOp(*d.script, *d.op, OpArg{});
}

void Scene::callOp(Component& target, const OpInfo& op, const OpArg& arg) {
    guarded(target, op.name.c_str(), [&] { op.call(target, arg); });
}

void Scene::updateSystems() {
    const double dt = engine_->time().deltaTime;
    for (size_t i = 0; i < systems_.size() && running_; ++i) systems_[i]->update(dt);
}

void Scene::lateUpdate() {
    // Checked again because steps since update() may have started or disabled scripts.
    if (updatersDirty_) rebuildUpdaters();
    for (size_t i = 0; i < lateUpdaters_.size() && running_; ++i) {
        Script* s = lateUpdaters_[i];
        if (s->live_) guarded(*s, "late update", [s] { s->lateUpdate(); });
    }
    const double dt = engine_->time().deltaTime;
    for (size_t i = 0; i < systems_.size() && running_; ++i) systems_[i]->lateUpdate(dt);
}

void Scene::unload() {
    if (!running_) return;
    // Cleared first, so loops that are under way stop at their next check. Objects and components
    // are kept, since a registration may still read them.
    running_ = false;
    routines_.stopEverything();
    delayed_.clear();
    startQueue_.clear();
    for (auto& s : systems_) s->onUnload();
}

}  // namespace fw
