// The driven vehicle's finish and fail zones, in every level: each level's ending and pass,
// or the fail panel.
#include "staging/FailPassController.h"

#include "cutscenes/CutSceneController.h"
#include "gameplay/GamePlayController.h"
#include "gameplay/chosen_vehicle.h"
#include "gameplay/tags.h"
#include "platform/core/class_info.h"
#include "platform/core/steps.h"
#include "platform/physics/collider.h"
#include "platform/vehicle/vehicle_camera.h"
#include "tractor/playerScript.h"

using namespace fw;

// Turns the vehicle's trigger contacts into the end of a level. onTriggerEnter starts a routine
// for the collider entered: an EndGame zone brings up the fail panel and freezes the vehicle,
// arrows and vfx objects are hidden, and a Finish zone picks an ending by level number. The
// endings freeze the vehicle, some play a director's end scene over timed waits, and they close
// with LevelComplete. They share the registered tractor, which may be null, and putBack_, which
// stops a restored finish from starting a second ending.
void FailPassController::describe(Describer<FailPassController>& d) {
    d.field("tracktorBody", &FailPassController::tracktorBody)
        .field("finishparticles", &FailPassController::finishparticles);
}

void FailPassController::start() {
    setTimeScale(1);
    instance.set(*this);
    // The distance and height set here replace whatever the camera held before; without a
    // VehicleCamera component they are skipped.
    if (auto* cam = componentOf<VehicleCamera>(director().VehicleCamera)) {
        cam->ChaseCameraDistance = 10;
        cam->ChaseCameraHeight = 3;
    }
}

void FailPassController::onTriggerEnter(Collider& other) {
    startRoutine(entry(&other));
}

Routine FailPassController::entry(Collider* entered) {
    GameObject& z = entered->object();
    if (z.compareTag(tag::EndGame)) {
        showFailPanel(game().failPanel, &z);
        freeze(true);
    }
    if (z.compareTag(tag::arrows)) z.setActive(false);
    if (z.compareTag(tag::vfx)) z.setActive(false);
    // Only a finish zone gets past this line, and not the one that grainEnding switched back on.
    if (!z.compareTag(tag::Finish) || entered == putBack_) co_return;
    setTimeScale(1);
    // Switched off before any wait, so the vehicle cannot enter it again while the ending runs.
    // This also happens on levels whose case does nothing.
    z.setActive(false);
    playerScript* const tractor = playerScript::Instance.get();
    switch (levelNumber()) {
        case 1:
            co_await rideEnding();
            break;
        case 3:
            co_await seedingEnding(tractor);
            break;
        case 5:
            co_await wellEnding(tractor);
            break;
        case 6:
        case 10:
            // There is no scene or wait here: the level completes in the same run, right after the
            // freeze.
            setActive(finishparticles, true);
            freeze(true);
            game().LevelComplete();
            break;
        case 7:
            co_await harvestEnding();
            break;
        case 9:
            co_await grainEnding(tractor, *entered);
            break;
        default:
            break;  // levels 2, 4 and 8 are passed by their jobs
    }
}

void FailPassController::endScene(size_t i, bool on) {
    if (GameObject* o = at(director().EndScenes, i)) o->setActive(on);
}

// The pointer to member lets an ending name the part while the null check stays in one place. A
// missing tractor gives a warning and the ending carries on to LevelComplete.
void FailPassController::tractorPart(playerScript* tractor, GameObject* playerScript::*member,
                                     bool on) {
    if (tractor)
        setActive(tractor->*member, on);
    else
        warnMissing("registration playerScript");
}

// Callers co_await this, so the next step of an ending starts only once the flash has finished.
Routine FailPassController::flash(double seconds) {
    co_await flashThroughBlack(*this, director().flash(seconds));
}

// Let go of for a moment, the bike settles, then the last scene between two flashes.
Routine FailPassController::rideEnding() {
    setActive(finishparticles, true);
    game().stopSlot(GamePlayController::kFirstTrack);
    game().playSlot(GamePlayController::kEngineSound);
    freeze(true);
    co_await waitSeconds(0.5);
    freeze(false);
    co_await waitSeconds(0.1);
    freeze(true);
    co_await flash(1.5);
    setActive(director().VehicleControls, false);
    endScene(CutSceneController::kFirstDriveDone, true);
    // Apart from the two flashes, the waits add up to 0.5 + 0.1 + 4 = 4.6 s before LevelComplete.
    co_await waitSeconds(4);
    endScene(CutSceneController::kFirstDriveDone, false);
    co_await flash(1.5);
    game().LevelComplete();
}

Routine FailPassController::seedingEnding(playerScript* tractor) {
    setActive(finishparticles, true);
    game().stopSlot(GamePlayController::kEngineSound);
    game().stopSlot(GamePlayController::kFirstTrack);
    freeze(true);
    tractorPart(tractor, &playerScript::sunderLarkiL4, true);
    setActive(director().VehicleControls, false);
    setActive(director().VehicleCamera, false);
    endScene(CutSceneController::kSowingDone, true);
    // The scene is held for 15 s; the vehicle's camera and controls stay off afterwards, as
    // nothing here turns them back on.
    co_await waitSeconds(15);
    endScene(CutSceneController::kSowingDone, false);
    game().LevelComplete();
}

// The tractor is brought to the well, whose pump starts and then the water.
Routine FailPassController::wellEnding(playerScript* tractor) {
    setActive(finishparticles, true);
    game().stopSlot(GamePlayController::kFirstTrack);
    game().stopSlot(GamePlayController::kChime);
    freeze(true);
    setActive(director().VehicleControls, false);
    setActive(director().VehicleCamera, false);
    co_await flash(1.5);
    endScene(CutSceneController::kWellWaters, true);
    // A missing tractor and a missing marker both end in the warning below, and the sequence goes
    // on with the vehicle where it stopped.
    if (GameObject* well = tractor ? tractor->TubelPossL5 : nullptr) {
        object().setPosition(well->position());
        object().setRotation(well->rotation());
    } else {
        warnMissing("playerScript.TubelPossL5");
    }
    tractorPart(tractor, &playerScript::shafy, true);
    if (tractor) setAnimator(tractor->shaftwheel, true);
    // Counted from the end of the flash: shaft at 0 s, water sound and effect at 1.5 s, the
    // waterL5 animator at 3 s, LevelComplete at 9 s.
    co_await waitSeconds(1.5);
    game().playSlot(GamePlayController::kWaterSound);
    tractorPart(tractor, &playerScript::tubelwaterEffect, true);
    co_await waitSeconds(1.5);
    if (tractor) setAnimator(tractor->waterL5, true);
    co_await waitSeconds(6);
    game().LevelComplete();
}

Routine FailPassController::harvestEnding() {
    setActive(finishparticles, true);
    freeze(true);
    setActive(director().VehicleCamera, false);
    setActive(director().VehicleControls, false);
    endScene(CutSceneController::kHarvestIn, true);
    co_await waitSeconds(5);
    endScene(CutSceneController::kHarvestIn, false);
    game().LevelComplete();
    // The harvester's controller lit its own particles but is not the registered one.
    setActive(finishparticles, false);
    if (FailPassController* live = instance.require(*this)) setActive(live->finishparticles, false);
}

// The finish stays for the end cut scene, which shows the tractor from outside.
Routine FailPassController::grainEnding(playerScript* tractor, const Collider& finish) {
    for (size_t n : {GamePlayController::kFirstTrack, GamePlayController::kSecondTrack,
                     GamePlayController::kHarvesterSound, GamePlayController::kBikeSound})
        game().stopSlot(n);
    game().playSlot(GamePlayController::kChime);
    // entry switched this zone off before the ending began, so it has to be turned on again here.
    finish.object().setActive(true);
    putBack_ = &finish;  // the vehicle stands in it: the new entry must not start again
    freeze(true);
    for (size_t k = 0; k < 4; ++k)
        if (GameObject* t = at(director().trolly, k)) t->setActive(false);
    setActive(tracktorBody, false);
    tractorPart(tractor, &playerScript::dummyplayer, false);
    setActive(director().VehicleCamera, false);
    setActive(director().VehicleControls, false);
    const int k = chosenVehicle();
    // The scenes lie in a row, one per vehicle: vehicle 2 uses kGrainBroughtIn + 2. Outside 0 to 3
    // both the scene and its 17.5 s wait are skipped, and the level completes at once.
    if (k >= 0 && k <= 3) {
        endScene(CutSceneController::kGrainBroughtIn + size_t(k), true);
        co_await waitSeconds(17.5);
        endScene(CutSceneController::kGrainBroughtIn + size_t(k), false);
    }
    game().LevelComplete();
}
