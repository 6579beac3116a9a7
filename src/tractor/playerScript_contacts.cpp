#include "cutscenes/CutSceneController.h"
#include "front/MenuController.h"
#include "gameplay/GamePlayController.h"
#include "gameplay/chosen_vehicle.h"
#include "platform/physics/collider.h"
#include "platform/render/render_components.h"
#include "platform/vehicle/vehicle_camera.h"
#include "staging/FailPassController.h"
#include "tractor/playerScript.h"

using namespace fw;

namespace {

constexpr const char* kPloughUp[] = {"PlowingmachineT1up", "plowingup", "plowingup",
                                     "PlowingmachineT4up"};

bool station(const GameObject& o, int level) {
    return MenuController::levelNo == level && o.compareTag("petrolpump");
}

}  // namespace

Routine playerScript::contact(GameObject* touched) {
    CutSceneController* cs = nullptr;
    auto rig = [&](bool camera, bool controls) {
        setActive(cs->VehicleCamera, camera, "VehicleCamera");
        setActive(cs->VehicleControls, controls, "VehicleControls");
    };
    auto element = [&](const std::vector<GameObject*>& v, size_t i, bool on, const char* what) {
        setElement(v, i, on, what);
    };
    const int k = chosenVehicle();
    const bool knownVehicle = k >= 0 && k <= 3;

    if (touched->compareTag("StoreGate") && (cs = director())) {
        setActive(L3dropthings, true, "L3dropthings");
        freeze(true);
        touched->setActive(false);
        rig(false, false);
        element(cs->L3Oblects, 0, true, "L3Oblects");
        enableAnimator(at(cs->L3Oblects, 1, "L3Oblects"), "Animator of L3Oblects[1]");
        co_await waitSeconds(5);
        element(cs->L3Oblects, 0, false, "L3Oblects");
        setActive(cs->BlackScreen, true, "BlackScreen");
        co_await waitSeconds(2);
        setActive(cs->whiteScreen, true, "whiteScreen");
        setActive(cs->BlackScreen, false, "BlackScreen");
        element(cs->L3Oblects, 5, true, "L3Oblects");
        co_await waitSeconds(2);
        element(cs->L3Oblects, 5, false, "L3Oblects");
        element(cs->L3Oblects, 6, true, "L3Oblects");
        co_await waitSeconds(2);
        element(cs->L3Oblects, 6, false, "L3Oblects");
        setActive(cs->BlackScreen, true, "BlackScreen");
        co_await waitSeconds(2);
        setActive(cs->whiteScreen, true, "whiteScreen");
        setActive(cs->BlackScreen, false, "BlackScreen");
        rig(true, true);
        freeze(false);
    }

    if (station(*touched, 4) && (cs = director())) {
        setActive(cs->VehicleControls, false, "VehicleControls");
        setActive(cs->BlackScreen, true, "BlackScreen");
        co_await waitSeconds(1);
        setActive(cs->VehicleCamera, false, "VehicleCamera");
        if (knownVehicle) element(cs->trolly, size_t(k), true, "trolly");
        freeze(false);
        placeAt(at(cs->L3Oblects, 2, "L3Oblects"), "L3Oblects[2]");
        co_await waitSeconds(2);
        setActive(L3arrows1, false, "L3arrows1");
        setActive(L3arrows2, true, "L3arrows2");
        setActive(cs->VehicleCamera, true, "VehicleCamera");
        if (auto* cam = componentOf<VehicleCamera>(cs->VehicleCamera, "VehicleCamera"))
            cam->setFirstPerson(true);
        setActive(cs->whiteScreen, true, "whiteScreen");
        setActive(cs->BlackScreen, false, "BlackScreen");
        setActive(cs->VehicleControls, true, "VehicleControls");
        co_await waitSeconds(4);
        setActive(dummtTrolly, false, "dummtTrolly");
    }

    if (station(*touched, 5) && (cs = director())) {
        setActive(L51arrows, false, "L51arrows");
        setActive(cs->fuelicon, false, "fuelicon");
        setActive(cs->fuelgage, true, "fuelgage");
        touched->setActive(false);
        freeze(true);
        rig(false, false);
        element(cs->MidScenes, 2, true, "MidScenes");
        co_await waitSeconds(5);
        element(cs->MidScenes, 2, false, "MidScenes");
        setActive(cs->BlackScreen, true, "BlackScreen");
        co_await waitSeconds(1.5);
        setActive(cs->BlackScreen, false, "BlackScreen");
        setActive(cs->whiteScreen, true, "whiteScreen");
        element(cs->MidScenes, 3, true, "MidScenes");
        co_await waitSeconds(5);
        element(cs->MidScenes, 3, false, "MidScenes");
        setActive(cs->fuelgage, false, "fuelgage");
        rig(true, true);
        freeze(false);
        setActive(L5Finish, true, "L5Finish");
        setActive(L52arrows, true, "L52arrows");
    }

    if (station(*touched, 6) && (cs = director())) {
        setActive(L61arrows, false, "L61arrows");
        setActive(L62arrows, true, "L62arrows");
        setActive(L6finish, true, "L6finish");
        touched->setActive(false);
        freeze(true);
        rig(false, false);
        element(cs->MidScenes, 4, true, "MidScenes");
        co_await waitSeconds(5);
        element(cs->MidScenes, 4, false, "MidScenes");
        setActive(cs->BlackScreen, true, "BlackScreen");
        setChase(14, 2.5f);
        // The wood goes on whatever the tractor; the trolley and its empty load follow it.
        if (knownVehicle) element(cs->trolly, size_t(k), true, "trolly");
        element(woods, 0, true, "woods");
        if (knownVehicle) element(cs->borrys, size_t(k), false, "borrys");
        freeze(false);
        placeAt(L6Posswithtrally, "L6Posswithtrally");
        co_await waitSeconds(1.5);
        setActive(cs->BlackScreen, false, "BlackScreen");
        setActive(cs->whiteScreen, true, "whiteScreen");
        rig(true, true);
    }

    if (station(*touched, 7) && (cs = director())) {
        setActive(L71arrows, false, "L71arrows");
        setActive(L72arrows, true, "L72arrows");
        touched->setActive(false);
        freeze(true);
        rig(false, false);
        element(cs->MidScenes, 5, true, "MidScenes");
        co_await waitSeconds(5);
        element(cs->MidScenes, 5, false, "MidScenes");
        setActive(cs->BlackScreen, true, "BlackScreen");
        co_await waitSeconds(1.2);
        if (GamePlayController* gc = game()) setActive(gc->playerHarvest, true, "playerHarvest");
        setActive(cs->BlackScreen, false, "BlackScreen");
        FailPassController* fp = FailPassController::instance.require(*this, "FailPassController");
        if (fp) setActive(fp->finishparticles, true, "finishparticles");
        element(cs->MidScenes, 6, true, "MidScenes");
        co_await waitSeconds(5);
        element(cs->MidScenes, 6, false, "MidScenes");
        setActive(L7finish, true, "L7finish");
        if (fp) setActive(fp->finishparticles, false, "finishparticles");
        // The harvester takes over; the tractor stays frozen.
        cs->startRoutine(cs->callHarvest());
    }

    if (station(*touched, 10) && (cs = director())) {
        touched->setActive(false);
        setActive(sheeps, true, "sheeps");
        setActive(cs->L10, true, "L10");
        setActive(L101arrows, false, "L101arrows");
        setActive(L102arrows, true, "L102arrows");
    }
}

void playerScript::onTriggerExit(Collider& other) {
    GameObject& z = other.object();
    if (z.compareTag("effecton")) leaveWorkZone(z, chosenVehicle());
}

void playerScript::leaveWorkZone(GameObject& z, int vehicle) {
    playSlot(4);
    stopSlot(1);
    if (vehicle >= 0 && vehicle <= 3)
        playState(Plowingaim, kPloughUp[vehicle], "Animator of Plowingaim");
    setElement(TrailRebdererAndEffect, 0, false, "TrailRebdererAndEffect");
    setTrails(false);
    if (auto* m = componentOf<MeshRenderer>(&z, "MeshRenderer")) m->setEnabled(true);
    setDrag(0.01f);
    if (MenuController::levelNo != 3) return;
    showBar(false);
    playSlot(4);
    stopSlot(0);
    for (const char* up :
         {"T0seedingMachineup", "T1seedingMachineup", "T2seedingMachineup", "T3seedingMachineup"})
        playState(SeedingMachine, up, "Animator of SeedingMachine");
    setDrag(0.01f);
    setActive(spraymachineeffects, false, "spraymachineeffects");
}
