// The director's openings, level by level (level 1's train and bike, 2's plough, 4's haul,
// 5's refuel, the plain ones, 8's combine), and the middle scenes of the jobs.
#include "cutscenes/CutSceneController.h"
#include "gameplay/GamePlayController.h"
#include "gameplay/chosen_vehicle.h"
#include "onfoot/AnimatorController.h"
#include "platform/core/animator.h"
#include "platform/core/steps.h"
#include "platform/physics/rigidbody.h"

using namespace fw;

namespace {

bool levelIs(int n) {
    return levelNumber() == n;
}

// Levels 6 and 7 open the same way with their own camera height and panel time.
struct PlainOpening {
    int level;
    float height;
    double wait;
};
constexpr PlainOpening kPlainOpenings[] = {{6, 2.f, 7.0}, {7, 1.5f, 10.5}};

}  // namespace

// Each opening is chosen after the one before it has ended, by the level number of that moment.
Routine CutSceneController::SceneLoader() {
    setActive(VehicleCamera, false);
    setActive(VehicleControls, false);
    if (levelIs(1)) {
        co_await trainArrives();
        co_await ontoTheBike();
    }
    if (levelIs(2)) co_await ploughOpening();
    if (levelIs(4)) co_await haulOpening();
    if (levelIs(5)) co_await refuelOpening();
    for (const PlainOpening& o : kPlainOpenings)
        if (levelIs(o.level)) co_await plainOpening(o.height, o.wait);
    if (levelIs(8)) co_await combineOpening();
}

// The instruction panel, then the vehicle is the player's.
Routine CutSceneController::instructThenDrive(double seconds) {
    co_await showForSeconds(*this, Instructions, seconds);
    setActive(VehicleControls, true);
}

// Level 1: the train comes in, seen from the platform and then from the station.
Routine CutSceneController::trainArrives() {
    setElement(game().trains, 0, true);
    setElement(game().trains, 1, true);
    setElement(trainsounds, kTrainSound, true);
    setElement(StartScenes, kTrainsPass, true);
    co_await waitSeconds(2.7);
    setElement(trainsounds, kTrainSound, false);
    setElement(StartScenes, kTrainsPass, false);
    setActive(whiteScreen, true);
    setElement(StartScenes, kSeasonBegins, true);
    startRoutine(soundload());
    co_await waitSeconds(11);
    setElement(trainsounds, kLaterTrain, false);
    co_await flashThroughBlack(*this, flash(0.2, true));
    setElement(StartScenes, kSeasonBegins, false);
    setElement(trainsounds, kTrainSound, true);
    setElement(StartScenes, kBikeWaits, true);
    co_await waitSeconds(3.5);
}

// The last shot ends in black; the trains stop and the player rides the motorbike.
Routine CutSceneController::ontoTheBike() {
    GamePlayController& gc = game();
    setActive(BlackScreen, true);
    setActive(whiteScreen, false);
    co_await waitSeconds(0.2);
    setActive(BlackScreen, false);
    setElement(StartScenes, kBikeWaits, false);
    setElement(trainsounds, kTrainSound, false);
    setActive(bikeCamere, true);
    if (GameObject* tractor = gc.tractorOf(chosenVehicle())) {
        tractor->setActive(false);
        setActive(gc.bikeLevel1, true);
        setActive(bikeCamere, true);
        setActive(bikeCanvas, true);
        setActive(bikeEventSystem, true);
        setActive(bikeControlsss, true);
    }
    stopTrains(gc);
    setActive(bikeControlsss, false);
    co_await showForSeconds(*this, bikeInstructions, 7.5);
    setActive(bikeControlsss, true);
}

void CutSceneController::stopTrains(GamePlayController& gc) {
    for (size_t i : {0, 1})
        if (GameObject* train = at(gc.trains, i))
            if (auto* a = componentOf<Animator>(train)) a->setEnabled(false);
    setElement(gc.trains, 1, false);
    setElement(gc.trains, 0, false);
}

// Level 2: two shots of the farm between a flash, then the camera finds the tractor.
Routine CutSceneController::ploughOpening() {
    setElement(trainsounds, kTrainSound, true);
    setActive(VehicleCanvas, true);
    co_await showElement(StartScenes, kFieldNeedsPlough, 4.5);
    co_await flashThroughBlack(*this, flash(2));
    co_await showElement(StartScenes, kTractorAtTheGate, 4.5);
    setActive(whiteScreen, false);
    setActive(VehicleCamera, true);
    // The chosen tractor blinks as the camera finds it; another index has no tractor.
    if (GameObject* tractor = game().tractorOf(chosenVehicle())) {
        tractor->setActive(false);
        co_await waitSeconds(0.2);
        tractor->setActive(true);
    }
    co_await instructThenDrive(5);
    setChaseDistance(11);
    setChaseHeight(2);
    setElement(trainsounds, kTrainSound, false);
    game().playSlot(GamePlayController::kEngineSound);
}

Routine CutSceneController::haulOpening() {
    game().playSlot(GamePlayController::kSecondTrack);
    setActive(VehicleCanvas, true);
    setChaseDistance(9);
    setActive(VehicleCamera, true);
    setActive(VehicleEventSystem, true);
    co_await instructThenDrive(4.5);
}

Routine CutSceneController::refuelOpening() {
    setActive(VehicleCamera, true);
    setChaseDistance(9);
    setActive(VehicleCanvas, true);
    setActive(VehicleEventSystem, true);
    co_await instructThenDrive(7);
    setActive(fuelicon, true);
}

Routine CutSceneController::plainOpening(float height, double wait) {
    game().playSlot(GamePlayController::kEngineSound);
    setActive(VehicleCamera, true);
    setChaseDistance(9);
    setChaseHeight(height);
    setActive(VehicleCanvas, true);
    setActive(VehicleEventSystem, true);
    co_await instructThenDrive(wait);
}

Routine CutSceneController::combineOpening() {
    setActive(VehicleCanvas, true);
    setActive(VehicleEventSystem, true);
    setActive(VehicleCamera, true);
    co_await instructThenDrive(7);
}

Routine CutSceneController::soundload() {
    if (!levelIs(1)) co_return;
    co_await waitSeconds(2);
    setElement(trainsounds, kLaterTrain, true);
}

Routine CutSceneController::LoadMidScene2() {
    if (!levelIs(1)) {
        setActive(bikeCamere, true);
        setActive(bikeControlsss, true);
        co_return;
    }
    setActive(bikeCamere, false);
    setActive(bikeControlsss, false);
    co_await showForSeconds(*this, whiteScreen, 0.05);
    setElement(MidScenes, kShowroomScene, true);
    co_await waitSeconds(8);
    setElement(MidScenes, kShowroomScene, false);
    // The rider's script sits on the motorbike, so the rider's body is the bike's.
    if (AnimatorController* rider = AnimatorController::Instance.require(*this))
        if (auto* body = componentOf<Rigidbody>(&rider->object(), "Rigidbody of the bike"))
            body->setKinematic(false);
    setActive(bikeCamere, true);
    setActive(bikeControlsss, true);
}

Routine CutSceneController::callHarvest() {
    if (!levelIs(7)) co_return;
    GamePlayController& gc = game();
    const int k = chosenVehicle();
    GameObject* tractor = gc.tractorOf(k);
    if (!tractor) co_return;  // another index matches no row
    setActive(VehicleCamera, true);
    setChaseDistance(13);
    setChaseHeight(2.5f);
    tractor->setActive(false);
    // With the first tractor the harvester was already brought in by the station's sequence.
    if (k != 0) setActive(gc.playerHarvest, true);
    co_await waitSeconds(0.1);
    setActive(VehicleControls, true);
}
