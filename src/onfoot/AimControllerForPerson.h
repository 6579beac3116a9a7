#pragma once

#include <vector>

#include "gameplay/LevelScript.h"
#include "platform/core/registration.h"
#include "platform/ui/ui_components.h"

/// The walking character of the on-foot rig: the showroom gate and counter, boarding the tractor
/// in level 1, and in level 4 the spraying job on foot. It sits on the character's body, never
/// on MainPlayer, which its sequences hide and show again.
class AimControllerForPerson : public LevelScript {
  public:
    static inline fw::Registration<AimControllerForPerson> Instance;

    fw::GameObject* showroomgate1 = nullptr;
    fw::GameObject* showroomgate2 = nullptr;
    fw::GameObject* Vehicles = nullptr;
    fw::GameObject* BikePlayerCam = nullptr;
    fw::GameObject* drivebutton = nullptr;
    fw::GameObject* animatedplayeronBike = nullptr;
    fw::GameObject* DummyPlayerForAnimation = nullptr;
    fw::GameObject* MainPlayer = nullptr;
    fw::GameObject* Entrance = nullptr;
    fw::GameObject* seller = nullptr;
    std::vector<fw::GameObject*> climbingdummyplayeraim;  // one per vehicle index
    std::vector<fw::GameObject*> Tcam;                    // 0: the boarding view
    fw::GameObject* SprayMachine = nullptr;
    fw::GameObject* FeildPoss = nullptr;
    fw::GameObject* Finishpoint = nullptr;
    fw::GameObject* parentfillbar = nullptr;
    fw::Image* Fillbar = nullptr;
    fw::GameObject* animatorPos = nullptr;
    fw::GameObject* MoterBike = nullptr;

    void start() override;
    void onTriggerEnter(fw::Collider& other) override;
    void onTriggerStay(fw::Collider& other) override;

    /// The seller's presentation at the counter; started by the counter and not waited for.
    fw::Routine wait();

    static void describe(fw::Describer<AimControllerForPerson>& d);

  private:
    // One run per entry and per stay step; colliders outlive every run.
    fw::Routine entry(fw::Collider* touched);
    fw::Routine stay(fw::Collider* touched);
    fw::Routine sprayJob(fw::GameObject& zone);
    fw::Routine pickUpSprayer(fw::GameObject& zone);
    fw::Routine fieldSprayed(fw::GameObject& zone);
    // The steps between the waits of the entry run's longer sequences.
    void openShowroom();
    void counter();
    void boardingStarts(fw::GameObject& zone);
    void boardingEnds();
    void pickedUp();
    void spray(fw::GameObject& patch);
    void sprayingDone();
    void setTpcControls(bool on);
    void setInstructions(bool on);
};
