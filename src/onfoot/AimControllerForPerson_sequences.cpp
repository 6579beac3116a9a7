// The walker's timed steps: level 1's counter and boarding, level 4's sprayer pick-up and
// spraying, and the on-foot controls and instructions they switch.
#include "cutscenes/CutSceneController.h"
#include "gameplay/GamePlayController.h"
#include "gameplay/chosen_vehicle.h"
#include "onfoot/AimControllerForPerson.h"
#include "platform/core/animator.h"
#include "platform/physics/collider.h"
#include "platform/render/render_components.h"
#include "platform/vehicle/vehicle_camera.h"
#include "staging/GamePlayTimeCounter.h"

using namespace fw;

void AimControllerForPerson::setTpcControls(bool on) {
    setActive(director().TpcControlls, on);
}

// Without a registered GamePlayTimeCounter the instructions are left as they are.
void AimControllerForPerson::setInstructions(bool on) {
    if (auto* t = GamePlayTimeCounter::Instance.require(*this)) setActive(t->Instructions, on);
}

// Swaps the walker for the figure that walks in. wait() swaps the two back, but leaves the
// entrance and the motorbike off. Since wait() is started and not awaited, the entry run that came
// here carries on at once.
void AimControllerForPerson::counter() {
    setTpcControls(false);
    setActive(MoterBike, false);
    setActive(DummyPlayerForAnimation, true);
    setActive(Entrance, false);
    setActive(MainPlayer, false);
    setAnimator(seller, true);
    startRoutine(wait());
}

// First half of the boarding; entry() waits four seconds and then calls boardingEnds(). The
// on-foot event system goes off here and the vehicle's comes on there, so this sequence never
// turns on both together.
void AimControllerForPerson::boardingStarts(GameObject& zone) {
    CutSceneController& cs = director();
    setActive(cs.L1arrows2, true);
    zone.setActive(false);
    setActive(cs.TpcControlls, false);
    setActive(cs.TpcEventSystem, false);
    setActive(cs.TpcCanvas, false);
    setElement(Tcam, kBoardingView, true);
    setActive(MainPlayer, false);
    const int k = chosenVehicle();
    // The range is tested before the cast because a negative index would turn into a huge size_t.
    // With 2 the third figure climbs in; with -1 or 4 no figure is shown and the boarding still
    // goes on.
    if (k >= 0 && k <= 3) setElement(climbingdummyplayeraim, size_t(k), true);
}

// Hands over from the on-foot rig to the vehicle. With no tractor for the chosen index, the camera
// object is not switched on here, but the vehicle's controls and canvas still are.
void AimControllerForPerson::boardingEnds() {
    setElement(Tcam, kBoardingView, false);
    CutSceneController& cs = director();
    // The tractor goes off and on around the camera so that the camera follows it.
    if (GameObject* tractor = game().tractorOf(chosenVehicle())) {
        tractor->setActive(false);
        setActive(cs.VehicleCamera, true);
        tractor->setActive(true);
    }
    setActive(cs.VehicleEventSystem, true);
    setActive(cs.VehicleCanvas, true);
    if (auto* cam = componentOf<VehicleCamera>(cs.VehicleCamera)) {
        cam->ChaseCameraDistance = 8.5f;
        cam->ChaseCameraHeight = 2.f;
    }
    setActive(cs.VehicleControls, true);
    game().playSlot(GamePlayController::kFirstTrack);
    setActive(cs.TpcEventSystem, false);
    setActive(animatedplayeronBike, false);
    // The figure that climbed in is the driver now; left on, it would stand beside the tractor.
    const int k = chosenVehicle();
    // The index is read afresh after the wait, so it must still be the one boardingStarts() used;
    // otherwise another figure is switched off and the one shown stays.
    if (k >= 0 && k <= 3) setElement(climbingdummyplayeraim, size_t(k), false);
}

// Moves this script's own object, the walker's body, to the field. Without FeildPoss it warns and
// hands over the sprayer where the walker stands. The track started here is the one fieldSprayed()
// stops.
void AimControllerForPerson::pickedUp() {
    if (FeildPoss) {
        object().setPosition(FeildPoss->position());
        object().setRotation(FeildPoss->rotation());
    } else {
        warnMissing(nameOf(&FeildPoss));
    }
    setActive(SprayMachine, true);
    game().playSlot(GamePlayController::kFirstTrack);
    setTpcControls(true);
}

// Each patch adds 0.07, so a bar at 0.10 stands at about 0.31 after three patches. Switching the
// box off keeps a patch from counting twice, and the mesh shows it as sprayed. Without a Fillbar
// patches still change, but entry() never ends the job.
void AimControllerForPerson::spray(GameObject& patch) {
    if (Fillbar) Fillbar->setFillAmount(Fillbar->fillAmount() + 0.07f);
    if (auto* box = componentOf<BoxCollider>(&patch)) box->setEnabled(false);
    if (auto* look = componentOf<MeshRenderer>(&patch)) look->setEnabled(true);
}

// Fillbar must not be null here; entry() tests it before the call. The controls stay off while the
// instructions show, until entry() switches both back after its wait.
void AimControllerForPerson::sprayingDone() {
    setActive(parentfillbar, false);
    Fillbar->setEnabled(false);
    Fillbar->setFillAmount(0.1f);
    setTpcControls(false);
    setInstructions(true);
}
