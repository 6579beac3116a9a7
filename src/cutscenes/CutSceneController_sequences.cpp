#include "cutscenes/CutSceneController.h"
#include "front/MenuController.h"
#include "gameplay/GamePlayController.h"
#include "gameplay/chosen_vehicle.h"
#include "onfoot/AnimatorController.h"
#include "platform/core/animator.h"
#include "platform/physics/rigidbody.h"

using namespace fw;

namespace {

bool levelIs(int n) {
    return MenuController::levelNo == n;
}

// Levels 6 and 7 open the same way with their own camera height and panel time.
struct PlainOpening {
    int level;
    float height;
    double wait;
};
constexpr PlainOpening kPlainOpenings[] = {{6, 2.f, 7.0}, {7, 1.5f, 10.5}};

}  // namespace

Routine CutSceneController::SceneLoader() {
    setActive(VehicleCamera, false, "VehicleCamera");
    setActive(VehicleControls, false, "VehicleControls");
    GamePlayController* gc = GamePlayController::Instance.require(*this, "GamePlayController");
    // Each block is chosen after the one before it has ended, by the level number of that moment.
    if (levelIs(1)) {
        if (gc) {
            setElement(gc->trains, 0, true, "trains");
            setElement(gc->trains, 1, true, "trains");
        }
        setElement(trainsounds, 1, true, "trainsounds");
        setElement(StartScenes, 0, true, "StartScenes");
        co_await waitSeconds(2.7);
        setElement(trainsounds, 1, false, "trainsounds");
        setElement(StartScenes, 0, false, "StartScenes");
        setActive(whiteScreen, true, "whiteScreen");
        setElement(StartScenes, 1, true, "StartScenes");
        startRoutine(soundload());
        co_await waitSeconds(11);
        setElement(trainsounds, 0, false, "trainsounds");
        setActive(BlackScreen, true, "BlackScreen");
        setActive(whiteScreen, false, "whiteScreen");
        co_await waitSeconds(0.2);
        setElement(StartScenes, 1, false, "StartScenes");
        setActive(BlackScreen, false, "BlackScreen");
        setActive(whiteScreen, true, "whiteScreen");
        setElement(trainsounds, 1, true, "trainsounds");
        setElement(StartScenes, 2, true, "StartScenes");
        co_await waitSeconds(3.5);
        setActive(BlackScreen, true, "BlackScreen");
        setActive(whiteScreen, false, "whiteScreen");
        co_await waitSeconds(0.2);
        setActive(BlackScreen, false, "BlackScreen");
        setElement(StartScenes, 2, false, "StartScenes");
        setElement(trainsounds, 1, false, "trainsounds");
        setActive(bikeCamere, true, "bikeCamere");
        if (GameObject* tractor = gc ? gc->tractorOf(chosenVehicle()) : nullptr) {
            tractor->setActive(false);
            setActive(gc->bikeLevel1, true, "bikeLevel1");
            setActive(bikeCamere, true, "bikeCamere");
            setActive(bikeCanvas, true, "bikeCanvas");
            setActive(bikeEventSystem, true, "bikeEventSystem");
            setActive(bikeControlsss, true, "bikeControlsss");
        }
        if (gc) {
            for (size_t i : {0, 1})
                if (GameObject* train = at(gc->trains, i, "trains"))
                    if (auto* a = componentOf<Animator>(train, "Animator")) a->setEnabled(false);
            setElement(gc->trains, 1, false, "trains");
            setElement(gc->trains, 0, false, "trains");
        }
        setActive(bikeControlsss, false, "bikeControlsss");
        setActive(bikeInstructions, true, "bikeInstructions");
        co_await waitSeconds(7.5);
        setActive(bikeInstructions, false, "bikeInstructions");
        setActive(bikeControlsss, true, "bikeControlsss");
    }
    if (levelIs(2)) {
        setElement(trainsounds, 1, true, "trainsounds");
        setActive(VehicleCanvas, true, "VehicleCanvas");
        setElement(StartScenes, 3, true, "StartScenes");
        co_await waitSeconds(4.5);
        setElement(StartScenes, 3, false, "StartScenes");
        setActive(BlackScreen, true, "BlackScreen");
        co_await waitSeconds(2);
        setActive(BlackScreen, false, "BlackScreen");
        setActive(whiteScreen, true, "whiteScreen");
        setElement(StartScenes, 4, true, "StartScenes");
        co_await waitSeconds(4.5);
        setElement(StartScenes, 4, false, "StartScenes");
        setActive(whiteScreen, false, "whiteScreen");
        setActive(VehicleCamera, true, "VehicleCamera");
        // The chosen tractor blinks as the camera finds it; another index has no tractor.
        if (GameObject* tractor = gc ? gc->tractorOf(chosenVehicle()) : nullptr) {
            tractor->setActive(false);
            co_await waitSeconds(0.2);
            tractor->setActive(true);
        }
        setActive(Instructions, true, "Instructions");
        co_await waitSeconds(5);
        setActive(Instructions, false, "Instructions");
        setActive(VehicleControls, true, "VehicleControls");
        setChaseDistance(11);
        setChaseHeight(2);
        setElement(trainsounds, 1, false, "trainsounds");
        if (gc) gc->playSlot(4);
    }
    if (levelIs(4)) {
        if (gc) gc->playSlot(2);
        setActive(VehicleCanvas, true, "VehicleCanvas");
        setChaseDistance(9);
        setActive(VehicleCamera, true, "VehicleCamera");
        setActive(VehicleEventSystem, true, "VehicleEventSystem");
        setActive(Instructions, true, "Instructions");
        co_await waitSeconds(4.5);
        setActive(Instructions, false, "Instructions");
        setActive(VehicleControls, true, "VehicleControls");
    }
    if (levelIs(5)) {
        setActive(VehicleCamera, true, "VehicleCamera");
        setChaseDistance(9);
        setActive(VehicleCanvas, true, "VehicleCanvas");
        setActive(VehicleEventSystem, true, "VehicleEventSystem");
        setActive(Instructions, true, "Instructions");
        co_await waitSeconds(7);
        setActive(Instructions, false, "Instructions");
        setActive(VehicleControls, true, "VehicleControls");
        setActive(fuelicon, true, "fuelicon");
    }
    for (const PlainOpening& o : kPlainOpenings) {
        if (!levelIs(o.level)) continue;
        if (gc) gc->playSlot(4);
        setActive(VehicleCamera, true, "VehicleCamera");
        setChaseDistance(9);
        setChaseHeight(o.height);
        setActive(VehicleCanvas, true, "VehicleCanvas");
        setActive(VehicleEventSystem, true, "VehicleEventSystem");
        setActive(Instructions, true, "Instructions");
        co_await waitSeconds(o.wait);
        setActive(Instructions, false, "Instructions");
        setActive(VehicleControls, true, "VehicleControls");
    }
    if (levelIs(8)) {
        setActive(VehicleCanvas, true, "VehicleCanvas");
        setActive(VehicleEventSystem, true, "VehicleEventSystem");
        setActive(VehicleCamera, true, "VehicleCamera");
        setActive(Instructions, true, "Instructions");
        co_await waitSeconds(7);
        setActive(Instructions, false, "Instructions");
        setActive(VehicleControls, true, "VehicleControls");
    }
}

Routine CutSceneController::soundload() {
    if (!levelIs(1)) co_return;
    co_await waitSeconds(2);
    setElement(trainsounds, 0, true, "trainsounds");
}

Routine CutSceneController::LoadMidScene2() {
    if (!levelIs(1)) {
        setActive(bikeCamere, true, "bikeCamere");
        setActive(bikeControlsss, true, "bikeControlsss");
        co_return;
    }
    setActive(bikeCamere, false, "bikeCamere");
    setActive(bikeControlsss, false, "bikeControlsss");
    setActive(whiteScreen, true, "whiteScreen");
    co_await waitSeconds(0.05);
    setActive(whiteScreen, false, "whiteScreen");
    setElement(MidScenes, 0, true, "MidScenes");
    co_await waitSeconds(8);
    setElement(MidScenes, 0, false, "MidScenes");
    // The rider's script sits on the motorbike, so the rider's body is the bike's.
    if (AnimatorController* rider =
            AnimatorController::Instance.require(*this, "AnimatorController"))
        if (auto* body = componentOf<Rigidbody>(&rider->object(), "Rigidbody of the bike"))
            body->setKinematic(false);
    setActive(bikeCamere, true, "bikeCamere");
    setActive(bikeControlsss, true, "bikeControlsss");
}

Routine CutSceneController::callHarvest() {
    if (!levelIs(7)) co_return;
    GamePlayController* gc = GamePlayController::Instance.require(*this, "GamePlayController");
    const int k = chosenVehicle();
    GameObject* tractor = gc ? gc->tractorOf(k) : nullptr;
    if (!tractor) co_return;  // another index matches no row
    setActive(VehicleCamera, true, "VehicleCamera");
    setChaseDistance(13);
    setChaseHeight(2.5f);
    tractor->setActive(false);
    // With the first tractor the harvester was already brought in by the station's sequence.
    if (k != 0) setActive(gc->playerHarvest, true, "playerHarvest");
    co_await waitSeconds(0.1);
    setActive(VehicleControls, true, "VehicleControls");
}
