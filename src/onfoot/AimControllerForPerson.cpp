// The walker: level 1's showroom gate, counter and boarding, and level 4's spraying on foot.
#include "onfoot/AimControllerForPerson.h"

#include "cutscenes/CutSceneController.h"
#include "gameplay/GamePlayController.h"
#include "gameplay/chosen_vehicle.h"
#include "gameplay/tags.h"
#include "platform/core/animator.h"
#include "platform/core/class_info.h"
#include "platform/physics/collider.h"
#include "platform/render/render_components.h"
#include "staging/TPCpanelsControls.h"

using namespace fw;

void AimControllerForPerson::describe(Describer<AimControllerForPerson>& d) {
    using P = AimControllerForPerson;
    d.field("showroomgate1", &P::showroomgate1)
        .field("showroomgate2", &P::showroomgate2)
        .field("Vehicles", &P::Vehicles)
        .field("BikePlayerCam", &P::BikePlayerCam)
        .field("drivebutton", &P::drivebutton)
        .field("animatedplayeronBike", &P::animatedplayeronBike)
        .field("DummyPlayerForAnimation", &P::DummyPlayerForAnimation)
        .field("MainPlayer", &P::MainPlayer)
        .field("Entrance", &P::Entrance)
        .field("seller", &P::seller)
        .field("climbingdummyplayeraim", &P::climbingdummyplayeraim)
        .field("Tcam", &P::Tcam)
        .field("SprayMachine", &P::SprayMachine)
        .field("FeildPoss", &P::FeildPoss)
        .field("Finishpoint", &P::Finishpoint)
        .field("parentfillbar", &P::parentfillbar)
        .field("Fillbar", &P::Fillbar)
        .field("animatorPos", &P::animatorPos)
        .field("MoterBike", &P::MoterBike);
}

void AimControllerForPerson::start() {
    Instance.set(*this);
}

// Each zone entered starts its own run, so a run held up by a wait does not keep a later entry
// from being handled meanwhile.
void AimControllerForPerson::onTriggerEnter(Collider& other) {
    startRoutine(entry(&other));
}

void AimControllerForPerson::onTriggerStay(Collider& other) {
    startRoutine(stay(&other));
}

// Reached from both entry() and stay(), and so many times while the walker stands at the gate. It
// only asks for fixed on states, never toggles, so overlapping runs all ask for the same thing.
void AimControllerForPerson::openShowroom() {
    setAnimator(showroomgate2, true);
    setAnimator(showroomgate1, true);
    setActive(Vehicles, true);
}

// Started again on every stay step, so several of these runs can be waiting at once. The drive
// button is tested after the gate's wait and in any level, unlike the boarding in entry(), which
// is for level 1.
Routine AimControllerForPerson::stay(Collider* touched) {
    GameObject& z = touched->object();
    if (z.compareTag(tag::ShowGate)) {
        co_await waitSeconds(0.01);
        openShowroom();
    }
    if (z.compareTag(tag::DriveTrackTor)) setActive(drivebutton, true);
}

// The tests run from top to bottom without an early return, so one entry may match several of
// them, and a wait in one holds back all those below it. After the failure panel is shown the run
// still goes on.
Routine AimControllerForPerson::entry(Collider* touched) {
    GameObject& z = touched->object();
    if (z.compareTag(tag::EndGame))
        if (auto* panels = TPCpanelsControls::Intance.require(*this))
            showFailPanel(panels->failPanel, &z);
    if (z.compareTag(tag::ShowGate)) {
        co_await waitSeconds(0.01);
        openShowroom();
    }
    if (z.compareTag(tag::arrows)) z.setActive(false);
    if (z.compareTag(tag::vfx)) z.setActive(false);
    if (z.compareTag(tag::VehicleSelectionPanel)) counter();
    if (z.compareTag(tag::DriveTrackTor) && levelNumber() == 1) {
        // The zone goes at once, so the character boards only once.
        boardingStarts(z);
        // The four seconds leave the boarding view and the climbing figure on screen. On-foot
        // input is off from boardingStarts(), and the vehicle's comes on only in boardingEnds().
        co_await waitSeconds(4);
        boardingEnds();
    }
    if (levelNumber() == 4) co_await sprayJob(z);
}

// Level 4 on foot: pick up the sprayer, spray the field's patches, walk to the finish.
Routine AimControllerForPerson::sprayJob(GameObject& z) {
    // Awaited, so the tests below wait until the flash is over and pickedUp() has run.
    if (z.compareTag(tag::pickSprayMachine)) co_await pickUpSprayer(z);
    // Only the collider goes off; the patch object itself stays active.
    if (z.compareTag(tag::grassgrow))
        if (auto* c = componentOf<Collider>(&z)) c->setEnabled(false);
    if (z.compareTag(tag::effecton)) {
        setActive(parentfillbar, true);
        if (Fillbar)
            Fillbar->object().setActive(true);
        else
            warnMissing(nameOf(&Fillbar));
    }
    // Must come before the fill test below, so that the patch that fills the bar also ends the
    // spraying in this same run.
    if (z.compareTag(tag::land)) spray(z);
    // Tested on every entry that gets this far, whatever was entered.
    if (Fillbar && Fillbar->fillAmount() == 1.f) {
        // This sets the fill back to 0.1 before the wait, so another zone entered during the five
        // seconds does not find a full bar and start the ending again.
        sprayingDone();
        co_await waitSeconds(5);
        // Undoes the two switches made by sprayingDone(): the walker can move again and the
        // instructions go. The finish appears only now, so the walk to it starts with working
        // controls.
        setTpcControls(true);
        setInstructions(false);
        setActive(Finishpoint, true);
        setActive(SprayMachine, false);
    }
    if (z.compareTag(tag::Finish)) co_await fieldSprayed(z);
}

// The zone goes before the flash, so it cannot be entered again meanwhile; the walker is moved
// only once the flash has been awaited.
Routine AimControllerForPerson::pickUpSprayer(GameObject& z) {
    z.setActive(false);
    co_await flashThroughBlack(*this, director().flash(2));
    pickedUp();
}

// The grass grows on the sprayed field, then the level is passed.
Routine AimControllerForPerson::fieldSprayed(GameObject& z) {
    CutSceneController& cs = director();
    game().stopSlot(GamePlayController::kFirstTrack);
    setElement(cs.trainsounds, CutSceneController::kTrainSound, true);
    z.setActive(false);
    setTpcControls(false);
    setElement(cs.L3Oblects, CutSceneController::kGrassMarker, true);
    // The marker shows for 0.5 + 3.5 = 4 seconds in all, with the grass animation started after
    // the first half second. The level is passed only when both waits are over.
    co_await waitSeconds(0.5);
    setAnimator(cs.GrassL4, true);
    co_await waitSeconds(3.5);
    setElement(cs.L3Oblects, CutSceneController::kGrassMarker, false);
    z.setActive(false);
    game().LevelComplete();
}

// Second half of counter(): after three seconds it swaps the walking-in figure for the walker
// again and opens the vehicle panel. The on-foot controls stay off when it ends.
Routine AimControllerForPerson::wait() {
    setTpcControls(false);
    co_await waitSeconds(3);
    setActive(MainPlayer, true);
    setActive(DummyPlayerForAnimation, false);
    setActive(game().VehicleShowPanel, true);
}
