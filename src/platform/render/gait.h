#pragma once

#include <array>

#include "platform/core/script.h"

namespace fw {

template <class T>
class Describer;

/// Walks, stands and turns a person drawn as a rig of child transforms, from how its own object
/// moves (a physics body, a script or an animator above it): presentation only, it reads the
/// object's world position and writes the rig's local transforms, never its own object's.
///
/// The rig below its object: "Hips" (turned to face the way it walks, lowered as the stride
/// grows), under it "Torso", "Head", "ArmL", "ArmR" and "LegL", "LegR", each leg with "Knee"
/// and under that "Foot", the sole. Parts that are missing are left alone.
///
/// Walking: one foot is planted at a time and slides back under the hips exactly as fast as the
/// object moves forward, so it stays put on the ground (the phase advances by the distance
/// covered over twice the stride); the other swings forward. The legs reach their feet by
/// two-bone IK. Standing: weight shifts, breath and a look round, in place. Off screen it does
/// nothing.
class Gait : public Script {
  public:
    float hipHeight = 0.9f;  ///< the object's height above the soles, metres
    bool swingsArms = true;  ///< false where an animator poses the arms (a wave)

    void awake() override;
    void lateUpdate() override;
    static void describe(Describer<Gait>& d);

    /// The world heading the rig faces, radians about Y (0 along +Z).
    float facing() const { return facing_; }

  private:
    struct Leg {
        GameObject *hip = nullptr, *knee = nullptr;
        float side = 0;  // -1 left, +1 right
    };
    void findParts();
    void move(float dt);
    void poseLegs(float stride, float lift, float hipsY);
    void poseUpper(float stride, float t);

    GameObject *hips_ = nullptr, *torso_ = nullptr, *head_ = nullptr;
    std::array<GameObject*, 2> arms_{};
    std::array<Leg, 2> legs_{};
    Vec3 last_{0.f};
    bool tracking_ = false;
    float facing_ = 0, speed_ = 0, phase_ = 0, moving_ = 0, stride_ = 0;
};

}  // namespace fw
