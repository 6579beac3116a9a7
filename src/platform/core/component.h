#pragma once

#include <string>

namespace fw {

class Engine;
class GameObject;
class Scene;
struct ClassInfo;

/// Something attached to an object: data with behaviour. Owned by its object.
class Component {
  public:
    virtual ~Component() = default;

    GameObject& object() const { return *owner_; }
    Scene& scene() const;
    Engine& engine() const;
    const ClassInfo& classInfo() const { return *info_; }
    const std::string& className() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    /// Enabled and on an object that is active in the hierarchy of a running scene.
    bool isLive() const { return live_; }

    /// One runtime warning naming this component's object and what was missing.
    void warnMissing(const std::string& what) const;

  protected:
    /// The component became live or stopped being live.
    virtual void onEnable() {}
    virtual void onDisable() {}
    /// The whole scene is built and every field is filled; before any creation step.
    virtual void onLoaded() {}
    /// A script moved this object (or an ancestor) directly.
    virtual void onTransformChanged() {}

  private:
    friend class GameObject;
    friend class Scene;
    void updateLive(bool objectLive);

    GameObject* owner_ = nullptr;
    const ClassInfo* info_ = nullptr;
    bool enabled_ = true;
    bool live_ = false;
};

}  // namespace fw
