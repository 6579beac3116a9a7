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

    fw::GameObject* showroomgate1 = nullptr;  // level 1's showroom gates, opened as one walks up
    fw::GameObject* showroomgate2 = nullptr;
    fw::GameObject* Vehicles = nullptr;       // the tractors on show inside the showroom
    fw::GameObject* BikePlayerCam = nullptr;  // the bike's camera; kept for the scene, never read
    fw::GameObject* drivebutton = nullptr;    // the on-foot screen's button to drive away
    fw::GameObject* animatedplayeronBike = nullptr;     // the rider seated on the bike
    fw::GameObject* DummyPlayerForAnimation = nullptr;  // the figure walking in at the counter
    fw::GameObject* MainPlayer = nullptr;  // the walker's own figure, hidden in its scenes
    fw::GameObject* Entrance = nullptr;    // the showroom's entrance zone
    fw::GameObject* seller = nullptr;      // the seller at the counter
    std::vector<fw::GameObject*> climbingdummyplayeraim;  // the figure boarding each vehicle index
    std::vector<fw::GameObject*> Tcam;                    // element kBoardingView, below
    static constexpr size_t kBoardingView = 0;            // the view while the figure climbs in
    fw::GameObject* SprayMachine = nullptr;               // the sprayer carried in level 4
    fw::GameObject* FeildPoss = nullptr;      // where the walker stands once it has the sprayer
    fw::GameObject* Finishpoint = nullptr;    // level 4's finish, shown once the field is sprayed
    fw::GameObject* parentfillbar = nullptr;  // the spraying's progress bar
    fw::Image* Fillbar = nullptr;             // its fill
    fw::GameObject* animatorPos = nullptr;    // kept for the scene, never read
    fw::GameObject* MoterBike = nullptr;      // level 1's motorbike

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
