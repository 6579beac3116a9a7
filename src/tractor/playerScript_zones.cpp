// The zones the tractor drives into: fail zones in every level, level 2's ploughing, level 3's
// seeding and its field view, level 4's store drop and level 9's grain unloading.
#include "cutscenes/CutSceneController.h"
#include "gameplay/GamePlayController.h"
#include "gameplay/chosen_vehicle.h"
#include "gameplay/tags.h"
#include "harvest/Harvesting.h"
#include "platform/core/animator.h"
#include "platform/core/steps.h"
#include "platform/physics/collider.h"
#include "platform/render/render_components.h"
#include "tractor/playerScript.h"

using namespace fw;

namespace {

// The sound slot entering a ploughing zone plays, by vehicle index.
constexpr size_t kPloughSlot[] = {GamePlayController::kFirstTrack, GamePlayController::kChime,
                                  GamePlayController::kChime, GamePlayController::kChime};

// Guards the tables indexed by vehicle, such as the four entries of kPloughSlot. An index outside
// 0 to 3 skips the sound and animation chosen by vehicle, while the rest of the zone's work goes
// on.
bool known(int vehicle) {
    return vehicle >= 0 && vehicle <= 3;
}

}  // namespace

// The tags are tested in this order, each after the one before has finished its wait.
Routine playerScript::zone(Collider* entered) {
    GameObject& z = entered->object();
    const int vehicle = chosenVehicle();
    if (z.compareTag(tag::EndGame)) failHere(z);
    if (z.compareTag(tag::vfx)) co_await takeEffect(z);
    passMarker(z);
    fieldJob(z, vehicle);
    if (levelNumber() == 9 && z.compareTag(tag::petrolpump)) co_await unloadGrain(z);
}

void playerScript::failHere(const GameObject& zone) {
    showFailPanel(game().failPanel, &zone);
    freeze(true);
}

// The marker plays its effect for 2 s, then goes.
Routine playerScript::takeEffect(GameObject& marker) {
    if (auto* p = componentOf<ParticleSystem>(&marker)) p->play();
    co_await waitSeconds(2);
    marker.setActive(false);
}

void playerScript::passMarker(GameObject& z) {
    if (z.compareTag(tag::Gate1)) {
        setAnimator(gate2, true);
        setAnimator(gate1, true);
    }
    if (z.compareTag(tag::BikeParticles)) z.setActive(false);
    if (!z.compareTag(tag::arrows)) return;
    if (AudioSource* click = game().ParticlesClick)
        click->play();
    else
        warnMissing("ParticlesClick");
    z.setActive(false);
}

void playerScript::fieldJob(GameObject& z, int vehicle) {
    if (levelNumber() == 2) {
        if (z.compareTag(tag::effecton)) ploughZone(z, vehicle);
        if (z.compareTag(tag::land)) addProgress(z);
    }
    if (levelNumber() == 4 && z.compareTag(tag::DropStoreThings)) storeDrop(z);
    if (levelNumber() == 3) seedZone(z, vehicle);
}

// Level 9: the harvester pours its grain into the trolley for 9 s.
Routine playerScript::unloadGrain(GameObject& station) {
    for (size_t n = 0; n < GamePlayController::kSoundSlots; ++n) game().stopSlot(n);
    station.setActive(false);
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
    game().playSlot(GamePlayController::kEngineSound);
}

void playerScript::ploughZone(GameObject& z, int vehicle) {
    game().stopSlot(GamePlayController::kEngineSound);
    if (known(vehicle)) {
        game().playSlot(kPloughSlot[vehicle]);
        playState(Plowingaim, kPloughDown[vehicle]);
    }
    showBar(true);
    setElement(TrailRebdererAndEffect, kPloughEffect, true);
    setTrails(true);
    setDrag(2);
    if (auto* m = componentOf<MeshRenderer>(&z)) m->setEnabled(false);
}

void playerScript::seedZone(GameObject& z, int vehicle) {
    if (z.compareTag(tag::effecton)) {
        game().stopSlot(GamePlayController::kEngineSound);
        showBar(true);
        setDrag(2);
        setActive(spraymachineeffects, true);
        game().playSlot(GamePlayController::kFirstTrack);
    }
    if (z.compareTag(tag::land)) addProgress(z);
    // Any zone entered checks the bar: a full bar means the field is seeded.
    if (Fillbar && Fillbar->fillAmount() == 1.f) {
        setActive(L4Finish, true);
        freeze(true);
        startRoutine(L4FeildView());
        showBar(false);
        Fillbar->setFillAmount(0);
    }
    if (z.compareTag(tag::effecton)) {
        setAnimator(SeedingMachine, true);
        if (known(vehicle)) playState(SeedingMachine, kSeedingDown[vehicle]);
    }
}

void playerScript::storeDrop(GameObject& z) {
    game().stopSlot(GamePlayController::kSecondTrack);
    game().stopSlot(GamePlayController::kHarvesterSound);
    z.setActive(false);
    freeze(true);
    CutSceneController& cs = director();
    cutThroughBlack(*this, cs.flash(0));
    GameObject* walker = at(cs.L3Oblects, CutSceneController::kWalker);
    GameObject* spot = at(cs.poss, CutSceneController::kWalkerSpot);
    if (walker && spot) {
        walker->setPosition(spot->position());
        walker->setRotation(spot->rotation());
    }
    setActive(cs.VehicleCamera, false);
    setActive(cs.VehicleControls, false);
    setActive(cs.VehicleEventSystem, false);
    setElement(cs.L3Oblects, CutSceneController::kWalker, true);
    setElement(cs.L3Oblects, CutSceneController::kStoreSacks, true);
    setActive(cs.TpcControlls, true);
    setActive(cs.TpcCanvas, true);
    setActive(cs.TpcEventSystem, true);
    setActive(L3arrows2, false);
    // Every run of this script ends here; the calling run has no wait left, so it ends too.
    stopAllRoutines();
}
