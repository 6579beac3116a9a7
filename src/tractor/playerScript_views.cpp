// The tractor's closing views: the wait before level 2 completes, the field from above after
// level 3's seeding, and the pipe's aim going off as the unloading clip ends.
#include "cutscenes/CutSceneController.h"
#include "gameplay/GamePlayController.h"
#include "harvest/Harvesting.h"
#include "platform/core/steps.h"
#include "staging/FailPassController.h"
#include "tractor/playerScript.h"

using namespace fw;

Routine playerScript::wait() {
    if (FailPassController* fp = FailPassController::instance.require(*this))
        setActive(fp->finishparticles, true);
    showBar(false);
    freeze(true);
    setActive(smoothcamere, true);
    setActive(director().VehicleControls, false);
    setActive(director().VehicleCamera, false);
    co_await waitSeconds(6);
    game().LevelComplete();
}

// After the seeding: the field from above, then a flash to the next job with its instruction.
Routine playerScript::L4FeildView() {
    game().stopSlot(GamePlayController::kEngineSound);
    game().stopSlot(GamePlayController::kFirstTrack);
    setActive(l4arroes2, true);
    setActive(l4arroes1, false);
    CutSceneController& cs = director();
    vehicleRig(cs, false, false);
    setElement(cs.MidScenes, CutSceneController::kFieldSown, true);
    setElement(cs.trainsounds, CutSceneController::kTrainSound, true);
    co_await waitSeconds(5);
    setElement(cs.trainsounds, CutSceneController::kTrainSound, false);
    setElement(cs.MidScenes, CutSceneController::kFieldSown, false);
    co_await flashThroughBlack(*this, cs.flash(1.5));
    placeAt(possl4);
    freeze(false);
    setActive(cs.VehicleCamera, true);
    co_await showForSeconds(*this, cs.Instructions, 6);
    setActive(cs.VehicleControls, true);
    setActive(cs.whiteScreen, false);
}

Routine playerScript::waitAndpipeaimOff() {
    co_await waitSeconds(7.5);
    // Looked up after the wait, so it is the harvester registered at that moment.
    if (Harvesting* h = Harvesting::Intance.require(*this))
        playState(h->cropThroughPipe, Harvesting::kPipeBack);
}
