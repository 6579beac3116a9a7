#include "cutscenes/CutSceneController.h"
#include "front/MenuController.h"
#include "gameplay/GamePlayController.h"
#include "gameplay/chosen_vehicle.h"
#include "harvest/Harvesting.h"
#include "platform/core/animator.h"
#include "platform/physics/collider.h"
#include "platform/render/render_components.h"
#include "tractor/playerScript.h"

using namespace fw;

namespace {

// The sound slot entering a ploughing zone plays, by vehicle index.
constexpr size_t kPloughSlot[] = {0, 1, 1, 1};

bool known(int vehicle) {
    return vehicle >= 0 && vehicle <= 3;
}

}  // namespace

Routine playerScript::zone(Collider* entered) {
    GameObject& z = entered->object();
    const int vehicle = chosenVehicle();
    auto level = [] { return MenuController::levelNo; };
    if (z.compareTag("EndGame")) {
        if (GamePlayController* gc = game()) setActive(gc->failPanel, true);
        freeze(true);
    }
    if (z.compareTag("vfx")) {
        if (auto* p = componentOf<ParticleSystem>(&z)) p->play();
        co_await waitSeconds(2);
        z.setActive(false);
    }
    if (z.compareTag("Gate1")) {
        setAnimator(gate2, true);
        setAnimator(gate1, true);
    }
    if (z.compareTag("BikeParticles")) z.setActive(false);
    if (z.compareTag("arrows")) {
        if (GamePlayController* gc = game()) {
            if (gc->ParticlesClick)
                gc->ParticlesClick->play();
            else
                warnMissing("ParticlesClick");
        }
        z.setActive(false);
    }
    if (level() == 2) {
        if (z.compareTag("effecton")) ploughZone(z, vehicle);
        if (z.compareTag("land")) addProgress(z);
    }
    if (level() == 4 && z.compareTag("DropStoreThings")) storeDrop(z);
    if (level() == 3) seedZone(z, vehicle);
    if (level() == 9 && z.compareTag("petrolpump")) {
        for (size_t n = 0; n <= 6; ++n) stopSlot(n);
        z.setActive(false);
        Harvesting* h = Harvesting::Intance.require(*this);
        if (h) {
            playState(h->cropThroughPipe, Harvesting::kPipeOut);
            setActive(h->cropthrougEffect, true);
        }
        setActive(trollywheat, true);
        co_await waitSeconds(9);
        if (h) {
            playState(h->cropThroughPipe, Harvesting::kPipeBack);
            setActive(h->cropthrougEffect, false);
        }
        setActive(L9finish, true);
        setActive(L91arrows, false);
        setActive(L92arrows, true);
        playSlot(4);
    }
}

void playerScript::ploughZone(GameObject& z, int vehicle) {
    stopSlot(4);
    if (known(vehicle)) {
        playSlot(kPloughSlot[vehicle]);
        playState(Plowingaim, kPloughDown[vehicle]);
    }
    showBar(true);
    setElement(TrailRebdererAndEffect, 0, true);
    setTrails(true);
    setDrag(2);
    if (auto* m = componentOf<MeshRenderer>(&z)) m->setEnabled(false);
}

void playerScript::seedZone(GameObject& z, int vehicle) {
    if (z.compareTag("effecton")) {
        stopSlot(4);
        showBar(true);
        setDrag(2);
        setActive(spraymachineeffects, true);
        playSlot(0);
    }
    if (z.compareTag("land")) addProgress(z);
    // Any zone entered checks the bar: a full bar means the field is seeded.
    if (Fillbar && Fillbar->fillAmount() == 1.f) {
        setActive(L4Finish, true);
        freeze(true);
        startRoutine(L4FeildView());
        showBar(false);
        Fillbar->setFillAmount(0);
    }
    if (z.compareTag("effecton")) {
        setAnimator(SeedingMachine, true);
        if (known(vehicle)) playState(SeedingMachine, kSeedingDown[vehicle]);
    }
}

void playerScript::storeDrop(GameObject& z) {
    stopSlot(2);
    stopSlot(3);
    z.setActive(false);
    freeze(true);
    CutSceneController* cs = director();
    if (cs) {
        setActive(cs->BlackScreen, true);
        setActive(cs->whiteScreen, true);
        setActive(cs->BlackScreen, false);
        GameObject* walker = at(cs->L3Oblects, 3);
        GameObject* spot = at(cs->poss, 0);
        if (walker && spot) {
            walker->setPosition(spot->position());
            walker->setRotation(spot->rotation());
        }
        setActive(cs->VehicleCamera, false);
        setActive(cs->VehicleControls, false);
        setActive(cs->VehicleEventSystem, false);
        setElement(cs->L3Oblects, 3, true);
        setElement(cs->L3Oblects, 4, true);
        setActive(cs->TpcControlls, true);
        setActive(cs->TpcCanvas, true);
        setActive(cs->TpcEventSystem, true);
    }
    setActive(L3arrows2, false);
    // Every run of this script ends here; the calling run has no wait left, so it ends too.
    stopAllRoutines();
}
