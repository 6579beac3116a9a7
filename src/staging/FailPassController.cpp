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

void FailPassController::describe(Describer<FailPassController>& d) {
    d.field("tracktorBody", &FailPassController::tracktorBody)
        .field("finishparticles", &FailPassController::finishparticles);
}

void FailPassController::start() {
    setTimeScale(1);
    instance.set(*this);
    if (CutSceneController* cs = director())
        if (auto* cam = componentOf<VehicleCamera>(cs->VehicleCamera)) {
            cam->ChaseCameraDistance = 10;
            cam->ChaseCameraHeight = 3;
        }
}

void FailPassController::onTriggerEnter(Collider& other) {
    startRoutine(entry(&other));
}

Routine FailPassController::entry(Collider* entered) {
    GameObject& z = entered->object();
    GamePlayController* gc = game();
    if (z.compareTag(tag::EndGame)) {
        if (gc) showFailPanel(gc->failPanel, &z);
        freeze(true);
    }
    if (z.compareTag(tag::arrows)) z.setActive(false);
    if (z.compareTag(tag::vfx)) z.setActive(false);
    if (!z.compareTag(tag::Finish) || entered == putBack_) co_return;
    setTimeScale(1);
    z.setActive(false);
    Ending e{gc, director(), playerScript::Instance.get()};
    switch (levelNumber()) {
        case 1:
            co_await rideEnding(e);
            break;
        case 3:
            co_await seedingEnding(e);
            break;
        case 5:
            co_await wellEnding(e);
            break;
        case 6:
        case 10:
            setActive(finishparticles, true);
            freeze(true);
            complete(e);
            break;
        case 7:
            co_await harvestEnding(e);
            break;
        case 9:
            co_await grainEnding(e, *entered);
            break;
        default:
            break;  // levels 2, 4 and 8 are passed by their jobs
    }
}

void FailPassController::slot(const Ending& e, size_t n, bool play) {
    if (e.gc) play ? e.gc->playSlot(n) : e.gc->stopSlot(n);
}

void FailPassController::complete(const Ending& e) {
    if (e.gc) e.gc->LevelComplete();
}

void FailPassController::cutTo(const Ending& e, GameObject* CutSceneController::*member, bool on) {
    if (e.cs) setActive(e.cs->*member, on);
}

void FailPassController::endScene(const Ending& e, size_t i, bool on) {
    if (e.cs)
        if (GameObject* o = at(e.cs->EndScenes, i)) o->setActive(on);
}

void FailPassController::tractorPart(const Ending& e, GameObject* playerScript::*member, bool on) {
    if (e.tractor)
        setActive(e.tractor->*member, on);
    else
        warnMissing("registration playerScript");
}

// Without the director the flash is dark, but it still takes its time.
Routine FailPassController::flash(Ending e, double seconds) {
    if (e.cs)
        co_await flashThroughBlack(*this, e.cs->flash(seconds));
    else
        co_await waitSeconds(seconds);
}

// Let go of for a moment, the bike settles, then the last scene between two flashes.
Routine FailPassController::rideEnding(Ending e) {
    setActive(finishparticles, true);
    slot(e, GamePlayController::kFirstTrack, false);
    slot(e, GamePlayController::kEngineSound, true);
    freeze(true);
    co_await waitSeconds(0.5);
    freeze(false);
    co_await waitSeconds(0.1);
    freeze(true);
    co_await flash(e, 1.5);
    cutTo(e, &CutSceneController::VehicleControls, false);
    endScene(e, CutSceneController::kFirstDriveDone, true);
    co_await waitSeconds(4);
    endScene(e, CutSceneController::kFirstDriveDone, false);
    co_await flash(e, 1.5);
    complete(e);
}

Routine FailPassController::seedingEnding(Ending e) {
    setActive(finishparticles, true);
    slot(e, GamePlayController::kEngineSound, false);
    slot(e, GamePlayController::kFirstTrack, false);
    freeze(true);
    tractorPart(e, &playerScript::sunderLarkiL4, true);
    cutTo(e, &CutSceneController::VehicleControls, false);
    cutTo(e, &CutSceneController::VehicleCamera, false);
    endScene(e, CutSceneController::kSowingDone, true);
    co_await waitSeconds(15);
    endScene(e, CutSceneController::kSowingDone, false);
    complete(e);
}

// The tractor is brought to the well, whose pump starts and then the water.
Routine FailPassController::wellEnding(Ending e) {
    setActive(finishparticles, true);
    slot(e, GamePlayController::kFirstTrack, false);
    slot(e, GamePlayController::kChime, false);
    freeze(true);
    cutTo(e, &CutSceneController::VehicleControls, false);
    cutTo(e, &CutSceneController::VehicleCamera, false);
    co_await flash(e, 1.5);
    endScene(e, CutSceneController::kWellWaters, true);
    if (GameObject* well = e.tractor ? e.tractor->TubelPossL5 : nullptr) {
        object().setPosition(well->position());
        object().setRotation(well->rotation());
    } else {
        warnMissing("playerScript.TubelPossL5");
    }
    tractorPart(e, &playerScript::shafy, true);
    if (e.tractor) setAnimator(e.tractor->shaftwheel, true);
    co_await waitSeconds(1.5);
    slot(e, GamePlayController::kWaterSound, true);
    tractorPart(e, &playerScript::tubelwaterEffect, true);
    co_await waitSeconds(1.5);
    if (e.tractor) setAnimator(e.tractor->waterL5, true);
    co_await waitSeconds(6);
    complete(e);
}

Routine FailPassController::harvestEnding(Ending e) {
    setActive(finishparticles, true);
    freeze(true);
    cutTo(e, &CutSceneController::VehicleCamera, false);
    cutTo(e, &CutSceneController::VehicleControls, false);
    endScene(e, CutSceneController::kHarvestIn, true);
    co_await waitSeconds(5);
    endScene(e, CutSceneController::kHarvestIn, false);
    complete(e);
    // The harvester's controller lit its own particles but is not the registered one.
    setActive(finishparticles, false);
    if (FailPassController* live = instance.require(*this)) setActive(live->finishparticles, false);
}

// The finish stays for the end cut scene, which shows the tractor from outside.
Routine FailPassController::grainEnding(Ending e, const Collider& finish) {
    for (size_t n : {GamePlayController::kFirstTrack, GamePlayController::kSecondTrack,
                     GamePlayController::kHarvesterSound, GamePlayController::kBikeSound})
        slot(e, n, false);
    slot(e, GamePlayController::kChime, true);
    finish.object().setActive(true);
    putBack_ = &finish;  // the vehicle stands in it: the new entry must not start again
    freeze(true);
    if (e.cs)
        for (size_t k = 0; k < 4; ++k)
            if (GameObject* t = at(e.cs->trolly, k)) t->setActive(false);
    setActive(tracktorBody, false);
    tractorPart(e, &playerScript::dummyplayer, false);
    cutTo(e, &CutSceneController::VehicleCamera, false);
    cutTo(e, &CutSceneController::VehicleControls, false);
    const int k = chosenVehicle();
    if (k >= 0 && k <= 3) {
        endScene(e, CutSceneController::kGrainBroughtIn + size_t(k), true);
        co_await waitSeconds(17.5);
        endScene(e, CutSceneController::kGrainBroughtIn + size_t(k), false);
    }
    complete(e);
}
