#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace fw {

template <class T>
class Describer;
class GameObject;
class Rigidbody;
class VehicleController;

/// Where a chase view stands, eased from frame to frame.
///
/// The wanted place is `distance` back along the heading and `height` up from the target; the
/// camera looks at a point `lookHeight` above the target. Heading, distance and height ease
/// towards what is wanted, while the target's own travel is taken at once, so the camera never
/// falls behind at speed. Between the look point and the wanted place a ball a little larger
/// than the near plane is swept against solid colliders (triggers and the followed body are not
/// seen): where it meets one the camera stands in front of it at once, and once the way is clear
/// it eases back out. When that would bring it closer than kMinShare of the way (backed up to a
/// wall, the camera would be inside the vehicle), the way is raised towards straight up, in
/// steps, until enough of it is clear; the raise eases too.
struct ChaseView {
    float yaw = 0;
    float distance = 0;
    float height = 0;
    float lift = 0;   // radians the way back is raised over what is in it
    float reach = 1;  // share of the (raised) way from the look point the camera takes

    /// The ball swept to keep the camera out of walls, metres.
    static constexpr float kProbeRadius = 0.3f;
    /// How fast the camera moves back out once the way is clear, share per second.
    static constexpr float kEaseOut = 2.5f;
    /// The least share of the way a camera keeps before it rises instead.
    static constexpr float kMinShare = 0.45f;
    static constexpr float kLiftStep = 0.2618f;  // 15 degrees
    static constexpr int kLiftSteps = 5;
    static constexpr float kMaxElevation = 1.4835f;  // 85 degrees
    static constexpr float kLiftUp = 8.f;            // rates per second
    static constexpr float kLiftDown = 1.5f;
    /// The least a driving camera stands behind the back of what the vehicle tows, metres: the
    /// gap a chase view leaves behind a tractor on its own.
    static constexpr float kTowGap = 8.f;
};

/// The driving camera: follows the driven vehicle (the live VehicleController that went live
/// last) from behind, ChaseCameraDistance back along its heading and ChaseCameraHeight above
/// its origin, as a ChaseView; when it tows something shown, at least kTowGap behind that, so
/// the trolley is filmed with the tractor rather than from inside it. In first-person mode it sits
/// at the vehicle's seat and looks where the vehicle looks, when the vehicle has a driver's view;
/// otherwise it stays a chase view. It moves its object in the late step; a Camera on the same
/// object (added if missing) draws from there.
class VehicleCamera : public Component {
  public:
    float ChaseCameraDistance = 7.f;  ///< how far behind the vehicle, metres
    float ChaseCameraHeight = 3.f;    ///< how high above the vehicle's origin, metres
    float lookHeight = 1.2f;          ///< the point looked at, above the vehicle's origin
    float smoothing = 4.f;            ///< catch-up rate of heading, distance and height; 0 snaps

    void setFirstPerson(bool on) { firstPerson_ = on; }
    bool firstPerson() const { return firstPerson_; }
    /// The vehicle followed in the last late step.
    VehicleController* target() const { return target_; }
    /// Moves into place now; the late step does this every frame.
    void follow(double dt);

    static void describe(Describer<VehicleCamera>& d);

  protected:
    void onLoaded() override;
    void onEnable() override;
    void onDisable() override;

  private:
    bool firstPerson_ = false;
    VehicleController* target_ = nullptr;
    ChaseView view_;
};

/// A chase camera for the walker and the bike: `distance` behind `target` and `height` up, as a
/// ChaseView. Adds a Camera to its object like VehicleCamera. With `turnsWithTarget` it swings
/// behind the target's heading (the bike); without, its heading stays where it is and only the
/// player turns it with the axis "lookX" (on foot, so that a held key keeps its meaning).
class FollowCamera : public Component {
  public:
    GameObject* target = nullptr;
    float distance = 4.f;         ///< metres behind the target
    float height = 2.f;           ///< metres above the target's origin
    float lookHeight = 1.2f;      ///< the point looked at, above the target's origin
    float smoothing = 4.f;        ///< catch-up rate of heading, distance and height; 0 snaps
    bool turnsWithTarget = true;  ///< follows the target's heading; off: the player turns it
    float turnRate = 90.f;        ///< degrees per second at full "lookX"

    void follow(double dt);
    static void describe(Describer<FollowCamera>& d);

  protected:
    void onLoaded() override;
    void onEnable() override;
    void onDisable() override;

  private:
    GameObject* last_ = nullptr;
    ChaseView view_;
};

}  // namespace fw
