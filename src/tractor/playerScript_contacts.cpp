// The stations the tractor touches: the store gate, level 4's trolley, level 5's fuel pump,
// level 6's wood, level 7's harvester and level 10's sheep pen.
#include "cutscenes/CutSceneController.h"
#include "gameplay/GamePlayController.h"
#include "gameplay/chosen_vehicle.h"
#include "gameplay/tags.h"
#include "platform/core/steps.h"
#include "platform/physics/collider.h"
#include "platform/render/render_components.h"
#include "platform/vehicle/vehicle_camera.h"
#include "staging/FailPassController.h"
#include "tractor/playerScript.h"

using namespace fw;

namespace {

bool station(const GameObject& o, int level) {
    return levelNumber() == level && o.compareTag(tag::petrolpump);
}

}  // namespace

// Each station is chosen after the one before has ended, by the level of that moment.
Routine playerScript::contact(GameObject* touched) {
    CutSceneController& cs = director();
    if (touched->compareTag(tag::StoreGate)) co_await storeGate(*touched, cs);
    if (station(*touched, 4)) co_await haulTrolley(cs);
    if (station(*touched, 5)) co_await refuel(*touched, cs);
    if (station(*touched, 6)) co_await loadWood(*touched, cs);
    if (station(*touched, 7)) co_await bringHarvester(*touched, cs);
    if (station(*touched, 10)) openSheepPen(*touched, cs);
}

// Covers the camera and the controls only, unlike showVehicleRig(); the canvas and the event
// system keep their state.
void playerScript::vehicleRig(CutSceneController& cs, bool camera, bool controls) {
    setActive(cs.VehicleCamera, camera);
    setActive(cs.VehicleControls, controls);
}

// Stops the tractor, takes the rig away and shows the station's cut scene.
Routine playerScript::stationScene(GameObject& station, CutSceneController& cs, size_t scene) {
    // The station goes off before the wait, so it cannot be touched again meanwhile. Nothing is
    // restored at the end: a caller that wants driving to resume must bring back the rig and
    // unfreeze the tractor.
    station.setActive(false);
    freeze(true);
    vehicleRig(cs, false, false);
    co_await showElement(cs.MidScenes, scene, 5);
}

// The goods go into the store, seen in three shots between two flashes.
Routine playerScript::storeGate(GameObject& gate, CutSceneController& cs) {
    setActive(L3dropthings, true);
    freeze(true);
    gate.setActive(false);
    vehicleRig(cs, false, false);
    setElement(cs.L3Oblects, CutSceneController::kStoreGateShot, true);
    setAnimator(at(cs.L3Oblects, CutSceneController::kStoreGateArm), true,
                "Animator of CutSceneController.L3Oblects[1]");
    co_await waitSeconds(5);
    setElement(cs.L3Oblects, CutSceneController::kStoreGateShot, false);
    co_await flashThroughBlack(*this, cs.flash(2));
    co_await showElement(cs.L3Oblects, CutSceneController::kStoreCraneShot, 2);
    co_await showElement(cs.L3Oblects, CutSceneController::kStoreDollyShot, 2);
    co_await flashThroughBlack(*this, cs.flash(2));
    vehicleRig(cs, true, true);
    freeze(false);
}

// Level 4: in the dark the trolley is hitched and the tractor put at the store, then the view
// comes back from the cab.
Routine playerScript::haulTrolley(CutSceneController& cs) {
    const int k = chosenVehicle();
    setActive(cs.VehicleControls, false);
    // The hitch is passed into the flash, so the camera switch and the tractor's jump happen
    // behind the black screen.
    co_await flashThroughBlack(*this, cs.flash(2), hitchTrolley(cs, k));
    setActive(L3arrows1, false);
    setActive(L3arrows2, true);
    setActive(cs.VehicleCamera, true);
    if (auto* cam = componentOf<VehicleCamera>(cs.VehicleCamera)) cam->setFirstPerson(true);
    setActive(cs.VehicleControls, true);
    co_await waitSeconds(4);
    setActive(dummtTrolly, false);
}

// A second into the black, the vehicle's trolley appears and the tractor goes to the hitch.
Routine playerScript::hitchTrolley(CutSceneController& cs, int vehicle) {
    co_await waitSeconds(1);
    setActive(cs.VehicleCamera, false);
    if (vehicle >= 0 && vehicle <= 3) setElement(cs.trolly, size_t(vehicle), true);
    freeze(false);
    placeAt(at(cs.L3Oblects, CutSceneController::kHitchPoint), "CutSceneController.L3Oblects[2]");
}

Routine playerScript::refuel(GameObject& pump, CutSceneController& cs) {
    setActive(L51arrows, false);
    setActive(cs.fuelicon, false);
    setActive(cs.fuelgage, true);
    co_await stationScene(pump, cs, CutSceneController::kFillingUp);
    co_await flashThroughBlack(*this, cs.flash(1.5));
    co_await showElement(cs.MidScenes, CutSceneController::kTankFull, 5);
    setActive(cs.fuelgage, false);
    vehicleRig(cs, true, true);
    freeze(false);
    setActive(L5Finish, true);
    setActive(L52arrows, true);
}

Routine playerScript::loadWood(GameObject& station, CutSceneController& cs) {
    const int k = chosenVehicle();
    setActive(L61arrows, false);
    setActive(L62arrows, true);
    setActive(L6finish, true);
    co_await stationScene(station, cs, CutSceneController::kLoadingWood);
    setChase(14, 2.5f);
    // The wood goes on whatever the tractor; the trolley and its empty load follow it.
    if (k >= 0 && k <= 3) setElement(cs.trolly, size_t(k), true);
    setElement(woods, kWoodLoad, true);
    if (k >= 0 && k <= 3) setElement(cs.borrys, size_t(k), false);
    freeze(false);
    placeAt(L6Posswithtrally);
    co_await flashThroughBlack(*this, cs.flash(1.5));
    vehicleRig(cs, true, true);
}

// Level 7: the harvester comes in the dark and takes over; the tractor stays frozen.
Routine playerScript::bringHarvester(GameObject& station, CutSceneController& cs) {
    setActive(L71arrows, false);
    setActive(L72arrows, true);
    co_await stationScene(station, cs, CutSceneController::kHarvestBegins);
    setActive(cs.BlackScreen, true);
    co_await waitSeconds(1.2);
    setActive(game().playerHarvest, true);
    setActive(cs.BlackScreen, false);
    FailPassController* fp = FailPassController::instance.require(*this);
    if (fp) setActive(fp->finishparticles, true);
    co_await showElement(cs.MidScenes, CutSceneController::kHarvesterTakesOver, 5);
    setActive(L7finish, true);
    if (fp) setActive(fp->finishparticles, false);
    cs.startRoutine(cs.callHarvest());
}

// Nothing here waits or freezes the tractor: the station gives way to the sheep and the next
// arrows in one go, and driving continues.
void playerScript::openSheepPen(GameObject& station, CutSceneController& cs) {
    station.setActive(false);
    setActive(sheeps, true);
    setActive(cs.L10, true);
    setActive(L101arrows, false);
    setActive(L102arrows, true);
}

void playerScript::onTriggerExit(Collider& other) {
    GameObject& z = other.object();
    if (z.compareTag(tag::effecton)) leaveWorkZone(z, chosenVehicle());
}

void playerScript::leaveWorkZone(GameObject& z, int vehicle) {
    game().playSlot(GamePlayController::kEngineSound);
    game().stopSlot(GamePlayController::kChime);
    if (vehicle >= 0 && vehicle <= 3) playState(Plowingaim, kPloughUp[vehicle]);
    setElement(TrailRebdererAndEffect, kPloughEffect, false);
    setTrails(false);
    if (auto* m = componentOf<MeshRenderer>(&z)) m->setEnabled(true);
    setDrag(0.01f);
    if (levelNumber() != 3) return;
    showBar(false);
    game().playSlot(GamePlayController::kEngineSound);
    game().stopSlot(GamePlayController::kFirstTrack);
    for (const char* up : kSeedingUp) playState(SeedingMachine, up);
    setDrag(0.01f);
    setActive(spraymachineeffects, false);
}
