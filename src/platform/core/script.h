#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"
#include "platform/core/time.h"
#include "platform/services/ad_service.h"
#include "platform/services/app_service.h"
#include "platform/services/log.h"
#include "platform/store/store.h"

namespace fw {

class Collider;
struct Collision;

/// A scene script. The runtime calls its steps: creation (awake) when its object is first
/// active, start before its first per-frame step, then update and lateUpdate every frame, and
/// the physics callbacks after each physics step.
class Script : public Component {
  public:
    virtual void awake() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(Collision&) {}

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

    // Routines, owned by this script.
    RoutineId startRoutine(Routine routine);
    bool isRoutineRunning(RoutineId id) const;
    void stopRoutine(RoutineId id);
    void stopAllRoutines();
    /// Calls one of this script's own operations by name after a delay of game time.
    void invoke(std::string_view op, float delaySeconds);

    // The services, through the scene's engine.
    const Time& time() const;
    Store& store() const;
    AdService& ads() const;
    DiagnosticLog& log() const;
    AppService& app() const;
    void setTimeScale(float scale);
    /// Scene loads take effect at the end of the frame.
    void loadScene(int buildIndex);
    void loadScene(std::string_view name);

    /// `what` if given; else the name of `field` in the field tables: "field" for one of this
    /// script's, "Class.field" for one of another component of this scene; else "object".
    std::string nameOf(const void* field, const char* what = nullptr) const;

  protected:
    // Helpers that turn absence into a no-op with one warning naming this object. Given a field
    // of this script or of another one of the scene, they name it from the field table ("field"
    // or "OtherClass.field"); `what` names anything else.
    /// Activates or deactivates o; a missing object is warned about.
    void setActive(GameObject* const& o, bool active, const char* what = nullptr);
    /// Activates or deactivates element i of v; a missing one is warned about.
    void setElement(const std::vector<GameObject*>& v, size_t i, bool on);
    /// Element i of v, or null with a warning when past the end or unset.
    template <class T>
    T* at(const std::vector<T*>& v, size_t i, const char* what = nullptr) const {
        if (i < v.size() && v[i]) return v[i];
        warnMissing(nameOf(&v, what) + "[" + std::to_string(i) + "]");
        return nullptr;
    }
    /// A component of type T on o, or null with a warning naming T (and the field o came from).
    template <class T>
    T* componentOf(GameObject* const& o, const char* what = nullptr) const {
        if (T* t = o ? o->getComponent<T>() : nullptr) return t;
        std::string name = what ? std::string(what) : detail::typeName<T>();
        if (o)
            name += " on " + o->path();
        else if (!what && nameOf(&o) != "object")
            name += " of " + nameOf(&o);
        warnMissing(name);
        return nullptr;
    }

  private:
    friend class Scene;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
};

}  // namespace fw
