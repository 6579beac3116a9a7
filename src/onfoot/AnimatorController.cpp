// The motorbike: the farm gates it opens, and level 1's ride up to the rider getting off.
#include "onfoot/AnimatorController.h"

#include "cutscenes/CutSceneController.h"
#include "gameplay/GamePlayController.h"
#include "gameplay/chosen_vehicle.h"
#include "gameplay/tags.h"
#include "platform/core/animator.h"
#include "platform/core/class_info.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

using namespace fw;

void AnimatorController::describe(Describer<AnimatorController>& d) {
    using A = AnimatorController;
    d.field("Gate", &A::Gate)
        .field("Gate1", &A::Gate1)
        .field("Gate2", &A::Gate2)
        .field("Gate3", &A::Gate3)
        .field("AimT", &A::AimT)
        .field("Pudina", &A::Pudina)
        .field("PudinaCube", &A::PudinaCube)
        .field("bikePlayer", &A::bikePlayer)
        .field("animatedBikePlayer", &A::animatedBikePlayer)
        .field("bikeplayercam", &A::bikeplayercam)
        .field("VehicleEventSystem", &A::VehicleEventSystem)
        .field("Bikeparticles", &A::Bikeparticles)
        .field("L1arrows", &A::L1arrows);
}

void AnimatorController::start() {
    // Time runs at normal speed from here, whatever scale was set before.
    setTimeScale(1);
    Instance.set(*this);
}

void AnimatorController::onTriggerEnter(Collider& other) {
    startRoutine(entry(&other));
}

void AnimatorController::onTriggerStay(Collider& other) {
    startRoutine(stay(&other));
}

void AnimatorController::onTriggerExit(Collider& other) {
    startRoutine(exit(&other));
}

Routine AnimatorController::stay(Collider* touched) {
    GameObject& z = touched->object();
    if (z.compareTag(tag::Gate)) {
        co_await waitSeconds(0.01);
        setAnimator(Gate, true);
        setAnimator(Gate1, true);
    }
    // The tag Gate1 stands for the second pair, the fields Gate2 and Gate3. The field Gate1 is the
    // second leaf of the first pair.
    if (z.compareTag(tag::Gate1)) {
        co_await waitSeconds(0.01);
        setAnimator(Gate2, true);
        setAnimator(Gate3, true);
    }
}

Routine AnimatorController::exit(Collider* touched) {
    GameObject& z = touched->object();
    // The second leaf of each pair is left open on purpose: only the first one closes.
    if (z.compareTag(tag::Gate)) {
        // The same short delay as in stay, so an opening requested on an earlier step is not due
        // after this closing.
        co_await waitSeconds(0.01);
        setAnimator(Gate, false);
        setAnimator(Gate1, true);
    }
    if (z.compareTag(tag::Gate1)) {
        co_await waitSeconds(0.01);
        setAnimator(Gate2, false);
        setAnimator(Gate3, true);
    }
}

Routine AnimatorController::entry(Collider* touched) {
    GameObject& z = touched->object();
    const bool level1 = levelNumber() == 1;
    if (z.compareTag(tag::EndGame)) {
        showFailPanel(game().failPanel, &z);
        setActive(director().BikeSounds, false);
    }
    if (z.compareTag(tag::arrows)) {
        if (AudioSource* click = game().ParticlesClick)
            click->play();
        else
            warnMissing("ParticlesClick");
        z.setActive(false);
    }
    if (z.compareTag(tag::vfx)) z.setActive(false);
    if (z.compareTag(tag::Pudina) && level1) {
        z.setActive(false);
        co_await showForSeconds(*this, PudinaCube, 10);
    }
    if (z.compareTag(tag::AimT) && level1) co_await stopAtAimT(z);
    if (z.compareTag(tag::BikeToTCP) && level1) co_await getOff(z);
}

Routine AnimatorController::stopAtAimT(GameObject& zone) {
    zone.setActive(false);
    co_await waitSeconds(0.001);
    freeze(true);
    setActive(AimT, true);
    setAnimator(AimT, true);
    // The director frees the bike again at the end of its middle scene.
    CutSceneController& cs = director();
    cs.startRoutine(cs.LoadMidScene2());
}

// The rider gets off at the showroom: the on-foot rig takes over through a flash.
Routine AnimatorController::getOff(GameObject& zone) {
    CutSceneController& cs = director();
    setActive(L1arrows, false);
    zone.setActive(false);
    freeze(true);
    onFootRig(cs);
    setActive(bikePlayer, false);
    co_await flashThroughBlack(*this, cs.onFootFlash(2));
    setActive(animatedBikePlayer, true);
    setActive(bikeplayercam, true);
    co_await waitSeconds(1.1);
    setActive(cs.TPCcanvaswhitescreenON, false);
    // The dismount is over and the walker is the rider now; left on, a second figure would stand
    // by the parked bike for the rest of the level.
    setActive(animatedBikePlayer, false);
    setActive(cs.TpcArrows, true);
    setActive(cs.BikeSounds, false);
}

// Takes a reference, so the caller checks for a missing director. The bike's event system goes off
// before the on-foot one comes on.
void AnimatorController::onFootRig(CutSceneController& cs) {
    setActive(cs.bikeCanvas, false);
    setActive(cs.bikeEventSystem, false);
    setActive(cs.bikeCamere, false);
    // The bike's driving controls would otherwise go on steering the next vehicle.
    setActive(cs.bikeControlsss, false);
    setActive(cs.TpcCanvas, true);
    setActive(cs.TpcControlls, true);
    setActive(cs.TpcEventSystem, true);
}
