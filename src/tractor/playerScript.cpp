// The tractor, on each of the four: the level's job set up as it starts (levels 1 to 10), the
// level 2 bar's end, and the zones and stations it meets, handed to the files beside this one.
#include "tractor/playerScript.h"

#include "cutscenes/CutSceneController.h"
#include "gameplay/GamePlayController.h"
#include "gameplay/chosen_vehicle.h"
#include "platform/core/animator.h"
#include "platform/core/class_info.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render_components.h"
#include "platform/vehicle/vehicle_camera.h"

using namespace fw;

// Prepares the tractor for the current level, watches the progress bar and turns engine callbacks
// into timed routines. start() picks the set-up by level number; after that, zones entered run
// zone() and objects touched run contact(), both built on the small helpers at the end. The bar's
// fill amount is the shared state: addProgress() raises it, and a full bar is used up and emptied
// by update() in level 2 and by seedZone() in level 3.
void playerScript::describe(Describer<playerScript>& d) {
    using P = playerScript;
    d.field("parentfillbar", &P::parentfillbar)
        .field("Fillbar", &P::Fillbar)
        .field("TrailRebdererAndEffect", &P::TrailRebdererAndEffect)
        .field("Land", &P::Land)
        .field("MaterialforLand", &P::MaterialforLand)
        .animatorField("Plowingaim", &P::Plowingaim, namesOf(kPloughDown, kPloughUp))
        .animatorField("SeedingMachine", &P::SeedingMachine, namesOf(kSeedingDown, kSeedingUp))
        .field("enterance", &P::enterance)
        .field("gate1", &P::gate1)
        .field("gate2", &P::gate2)
        .field("dummyplayer", &P::dummyplayer)
        .field("L4Finish", &P::L4Finish)
        .field("sunderLarkiL4", &P::sunderLarkiL4)
        .field("possl4", &P::possl4)
        .field("shafy", &P::shafy)
        .field("shaftwheel", &P::shaftwheel)
        .field("tubelwaterEffect", &P::tubelwaterEffect)
        .field("TubelPossL5", &P::TubelPossL5)
        .field("waterL5", &P::waterL5)
        .field("L5Finish", &P::L5Finish)
        .field("L6finish", &P::L6finish)
        .field("L7finish", &P::L7finish)
        .field("L9finish", &P::L9finish)
        .field("L6Posswithtrally", &P::L6Posswithtrally)
        .field("woods", &P::woods)
        .field("wheatborry", &P::wheatborry)
        .field("trollywheat", &P::trollywheat)
        .field("sheeps", &P::sheeps)
        .field("L3dropthings", &P::L3dropthings)
        .field("spraymachineeffects", &P::spraymachineeffects)
        .field("L3arrows1", &P::L3arrows1)
        .field("L3arrows2", &P::L3arrows2)
        .field("l4arroes1", &P::l4arroes1)
        .field("l4arroes2", &P::l4arroes2)
        .field("L51arrows", &P::L51arrows)
        .field("L52arrows", &P::L52arrows)
        .field("L61arrows", &P::L61arrows)
        .field("L62arrows", &P::L62arrows)
        .field("L71arrows", &P::L71arrows)
        .field("L72arrows", &P::L72arrows)
        .field("L91arrows", &P::L91arrows)
        .field("L92arrows", &P::L92arrows)
        .field("L101arrows", &P::L101arrows)
        .field("L102arrows", &P::L102arrows)
        .field("smoothcamere", &P::smoothcamere)
        .field("dummtTrolly", &P::dummtTrolly)
        .op("WaitAndPipeaimOff", &P::WaitAndPipeaimOff)
        .op("playl4", &P::playl4);
}

void playerScript::start() {
    setTimeScale(1);
    Instance.set(*this);
    // Level 8, or a number outside 1 to 10, falls to the default and gets no set-up of its own.
    switch (levelNumber()) {
        case 1:
            setActive(dummyplayer, false);
            break;
        case 2:
            setActive(enterance, false);
            setActive(Plowingaim, true);
            break;
        case 3:
            prepareSeeding();
            break;
        case 4:
            driveFromTheGate(10, 2);
            setActive(director().bikeCanvas, false);
            break;
        case 5:
        case 7:
            driveFromTheGate(10, 2);
            break;
        case 6:
            driveFromTheGate(10, 2.2f);
            break;
        case 9:
        case 10:
            prepareYard();
            break;
        default:
            break;
    }
}

// Level 3 has no opening: the tractor's set-up gives the player the vehicle rig itself.
void playerScript::prepareSeeding() {
    game().playSlot(GamePlayController::kEngineSound);
    setActive(enterance, false);
    setChase(11, 2);
    showVehicleRig();
    setActive(SeedingMachine, true);
}

// Leaves the vehicle rig as it is: prepareYard() shows it before calling this, while levels 4 to 7
// get only the chase view and the hidden entrance.
void playerScript::driveFromTheGate(float distance, float height) {
    setChase(distance, height);
    setActive(enterance, false);
}

void playerScript::prepareYard() {
    showVehicleRig();
    driveFromTheGate(14, 2.5f);
    setActive(wheatborry, false);
    // All four trolleys stand in the yard, whichever tractor is driven.
    for (size_t k = 0; k < 4; ++k) setElement(director().trolly, k, true);
    // Level 9 gets no engine sound here; unloadGrain() starts it once the grain is in.
    if (levelNumber() == 10) game().playSlot(GamePlayController::kEngineSound);
}

// Switches canvas and event system on too, where vehicleRig() touches only camera and controls.
void playerScript::showVehicleRig() {
    CutSceneController& cs = director();
    setActive(cs.VehicleCamera, true);
    setActive(cs.VehicleControls, true);
    setActive(cs.VehicleCanvas, true);
    setActive(cs.VehicleEventSystem, true);
}

void playerScript::update() {
    // Level 3 fills the same bar, but seedZone() tests and empties it there.
    if (levelNumber() != 2 || !Fillbar || Fillbar->fillAmount() != 1.f) return;
    // The field is ploughed: the amount goes back to 0, so this runs once.
    if (auto* r = componentOf<Renderer>(Land)) r->setMaterial(MaterialforLand);
    setActive(&Fillbar->object(), false, "Fillbar");
    setActive(parentfillbar, false);
    Fillbar->setFillAmount(0);
    // wait() calls LevelComplete() after 6 s; with the amount still at 1, the next frame would
    // start a second run.
    startRoutine(wait());
}

// Each zone gets its own run, so a marker's 2 s wait doesn't hold up the next zone.
void playerScript::onTriggerEnter(Collider& other) {
    startRoutine(zone(&other));
}

// contact() dereferences the object at once, so a collision without one must stop here.
void playerScript::onCollisionEnter(Collision& c) {
    if (c.gameObject) startRoutine(contact(c.gameObject));
}

// Returns at once; the 7.5 s wait passes inside the routine.
void playerScript::WaitAndPipeaimOff() {
    startRoutine(waitAndpipeaimOff());
}

// The same view seedZone() starts on a full bar, here as a separate run.
void playerScript::playl4() {
    startRoutine(L4FeildView());
}

// Null when the tractor has no Rigidbody, so callers test the result.
Rigidbody* playerScript::body() const {
    return componentOf<Rigidbody>(&object());
}

// Work zones pass 2, and leaveWorkZone() puts back 0.01.
void playerScript::setDrag(float drag) {
    if (Rigidbody* b = body()) b->setLinearDrag(drag);
}

// Three patches bring an empty bar to about 0.15, twenty to about 1. Only a BoxCollider is
// switched off, so a patch needs that type to count once.
void playerScript::addProgress(GameObject& patch) {
    if (Fillbar)
        Fillbar->setFillAmount(Fillbar->fillAmount() + 0.05f);
    else
        warnMissing(nameOf(&Fillbar));
    // The patch never counts again.
    if (auto* box = componentOf<BoxCollider>(&patch)) box->setEnabled(false);
}

void playerScript::showBar(bool shown) {
    setActive(parentfillbar, shown);
    setActive(Fillbar ? &Fillbar->object() : nullptr, shown, "Fillbar");
}

// The values hold until the next call: level 6 starts at 10 and 2.2, and loadWood() changes them
// to 14 and 2.5.
void playerScript::setChase(float distance, float height) {
    if (auto* cam = componentOf<VehicleCamera>(director().VehicleCamera)) {
        cam->ChaseCameraDistance = distance;
        cam->ChaseCameraHeight = height;
    }
}

// Starts at 1 because element 0 is the plough's effect, which is switched as a whole object.
void playerScript::setTrails(bool emitting) {
    for (size_t i = 1; i <= 5; ++i)
        if (GameObject* o = at(TrailRebdererAndEffect, i))
            if (auto* t = componentOf<TrailRenderer>(o)) t->emitting = emitting;
}

void playerScript::playState(GameObject* const& o, const char* state) {
    if (auto* a = componentOf<Animator>(o)) a->play(state);
}

// The pointer comes by reference so that nameOf() sees the address of the field itself; a copy
// would have another address. A caller passing a temporary, as hitchTrolley() does, gives the name
// in what.
void playerScript::placeAt(const GameObject* const& where, const char* what) {
    if (!where) {
        warnMissing(nameOf(&where, what));
        return;
    }
    object().setPosition(where->position());
    object().setRotation(where->rotation());
}
