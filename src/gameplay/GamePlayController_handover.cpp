// The handover to the tractor in level 1: the counter's Drive button, the chosen tractor's
// presentation, and giving the player the vehicle rig.
#include "cutscenes/CutSceneController.h"
#include "gameplay/GamePlayController.h"
#include "gameplay/chosen_vehicle.h"
#include "onfoot/AimControllerForPerson.h"
#include "onfoot/AnimatorController.h"

using namespace fw;

void GamePlayController::driveORpanelOff() {
    playClick();
    setActive(VehicleShowPanel, false);
    CutSceneController& cs = director();
    setActive(cs.VehicleCanvas, true);
    setActive(failPanel, false);
    startRoutine(Blacktowhite());
    switch (chosenVehicle()) {
        case 0:
            startRoutine(T0());
            break;
        case 1:
            startRoutine(T1());
            break;
        case 2:
            startRoutine(T2());
            break;
        case 3:
            startRoutine(T3());
            break;
        default:
            break;  // another index has no tractor to present
    }
    // The presentation switched the walking controls off a moment ago; they stay live.
    setActive(cs.TpcControlls, true);
    freezeTractor(false);
}

void GamePlayController::Drivebutton() {
    if (chosenVehicle() != 1) return;
    playClick();
    if (GameObject* cube = at(CubeForDrive, kDriveCube)) cube->setActive(false);
    setActive(playerBike, false);
    if (auto* walker = AimControllerForPerson::Instance.require(*this)) {
        setActive(walker->drivebutton, false);
        setActive(walker->MainPlayer, false);  // the walker is at the wheel now
    }
    CutSceneController& cs = director();
    setActive(cs.VehicleCamera, true);
    setActive(cs.VehicleControls, true);
    setActive(cs.TpcControlls, false);
    // The bike and its rider are in the scene only in level 1; elsewhere there is no figure.
    if (AnimatorController* rider =
            AnimatorController::Instance.live() ? AnimatorController::Instance.get() : nullptr)
        setActive(rider->animatedBikePlayer, false);
}

Routine GamePlayController::Blacktowhite() {
    CutSceneController& cs = director();
    co_await flashThroughBlack(*this, cs.onFootFlash(1));
    co_await waitSeconds(1);
    setActive(cs.TPCcanvaswhitescreenON, false);
}

Routine GamePlayController::presentTractor(int k) {
    CutSceneController& cs = director();
    setActive(cs.TpcControlls, false);
    co_await waitSeconds(0.5);
    GameObject* slide = at(cs.TracktorSlideScene, size_t(k));
    setActive(slide, true, "TracktorSlideScene");
    co_await waitSeconds(5);
    setActive(slide, false, "TracktorSlideScene");
    startRoutine(Blacktowhite());
    setActive(tractorOf(k), true, "tractor");
    // A player who boarded meanwhile keeps the driving rig; the walking stick over it would
    // hide the driving controls on a touch screen and walk the unseen walker on keys.
    const auto& walker = AimControllerForPerson::Instance;
    const bool aboard =
        walker.live() && walker.get()->MainPlayer && !walker.get()->MainPlayer->activeSelf();
    if (!aboard) setActive(cs.TpcControlls, true);
}

// Not a coroutine itself; it hands presentTractor's routine to the caller, which has to start it.
Routine GamePlayController::T0() {
    return presentTractor(0);
}
Routine GamePlayController::T1() {
    return presentTractor(1);
}
Routine GamePlayController::T2() {
    return presentTractor(2);
}
Routine GamePlayController::T3() {
    return presentTractor(3);
}
