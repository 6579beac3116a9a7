#pragma once

#include <array>

#include "platform/core/script.h"

namespace fw {

template <class T>
class Describer;

/// The bike's rider as a rig of parts under its own object, which sits at the bike's origin and
/// leans with the bike (a part of its BikeLean, which poses this rig after the lean): "Torso",
/// "Head", "ArmL" and "ArmR" (at the shoulders) each with "Forearm" and under it "Hand", "LegL"
/// and "LegR" (at the hips) each with "Shin" and under it "Foot". The arms reach the grips as
/// the bars turn and the legs the pegs, by two-bone IK; the head turns a little into the turn.
/// Presentation only. Parts that are missing are left alone.
class BikeRider : public Script {
  public:
    float headTurn = 0.4f;  ///< degrees the head turns into the turn per degree of lean

    void awake() override;
    static void describe(Describer<BikeRider>& d);
    /// Poses the rig for the bars turned `steerDegrees` (+ right) on a bike leaning
    /// `leanDegrees`; its own object's lean is the BikeLean's.
    void pose(float steerDegrees, float leanDegrees);

  private:
    struct Limb {
        GameObject *root = nullptr, *middle = nullptr, *end = nullptr;
    };
    void reach(const Limb& limb, const Vec3& from, const Vec3& to, float first, float second,
               const Vec3& bend);

    GameObject *torso_ = nullptr, *head_ = nullptr;
    std::array<Limb, 2> arms_{}, legs_{};
};

}  // namespace fw
