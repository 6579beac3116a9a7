#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/physics/physics_world.h"

namespace fw {

class Rigidbody;

/// A body that code moves before each physics step and that stays upright (only yaw is free)
/// and slides along walls (friction 0): the walker and the bike. The Rigidbody is on the same
/// object. The autopilot's command counts for the coming step only.
class UprightMover : public Component, public PhysicsStepListener {
  public:
    ~UprightMover() override;
    Rigidbody* body() const { return body_; }

  protected:
    UprightMover() { physicsOrder = 10; }
    void onLoaded() override { setUp(); }
    void onEnable() override { setUp(); }

    /// The body can be moved this step: in the world and not frozen.
    bool movable() const;
    /// Marks the autopilot's command as the one for the coming step.
    void autopilotCommands() { autopilotStep_ = world_ ? world_->stepCount() : 0; }
    /// True when the autopilot gave a command for this step.
    bool autopilotThisStep() const { return world_ && autopilotStep_ == world_->stepCount(); }

    Rigidbody* body_ = nullptr;

  private:
    void setUp();

    PhysicsWorld* world_ = nullptr;
    bool setUp_ = false;
    uint64_t autopilotStep_ = UINT64_MAX;
};

}  // namespace fw
