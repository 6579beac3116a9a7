#pragma once

#include <array>

#include "platform/core/script.h"

namespace fw {

template <class T>
class Describer;

/// A grazing animal's idle life, presentation only: its object (a child of what scripts and
/// colliders know) ambles to a spot near where it was placed, turning to face the way it goes,
/// with its legs stepping, then lowers its head to crop the grass for a while and looks up
/// again. It moves only its own local transform and the rig below it: "Head" and "Leg0" to
/// "Leg3" (front left, front right, back left, back right). Off screen it does nothing. The
/// spots follow from where the animal stands, so every run is alike.
class Grazing : public Script {
  public:
    float roam = 0.8f;   ///< how far from its place it wanders, metres
    float pace = 0.35f;  ///< walking speed, metres per second

    void awake() override;
    void lateUpdate() override;
    static void describe(Describer<Grazing>& d);

  private:
    void pickSpot();
    void walk(float dt);
    void pose(float t);

    GameObject* head_ = nullptr;
    std::array<GameObject*, 4> legs_{};
    Vec3 home_{0.f}, spot_{0.f};
    float heading_ = 0, until_ = 0, stride_ = 0, seed_ = 0, lowered_ = 1.1f;
    bool walking_ = false;
    int picks_ = 0;
};

}  // namespace fw
