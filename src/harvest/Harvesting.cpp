// The combine harvester: level 8's cutting and bar, level 9's parked unloading, and the guide
// arrows and effect markers it takes away in any level.
#include "harvest/Harvesting.h"

#include "cutscenes/CutSceneController.h"
#include "gameplay/GamePlayController.h"
#include "gameplay/chosen_vehicle.h"
#include "gameplay/tags.h"
#include "platform/core/animator.h"
#include "platform/core/class_info.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render_components.h"
#include "platform/vehicle/vehicle_camera.h"
#include "platform/vehicle/vehicle_controller.h"

using namespace fw;

void Harvesting::describe(Describer<Harvesting>& d) {
    using H = Harvesting;
    d.field("parentfillbar", &H::parentfillbar)
        .field("Fillbar", &H::Fillbar)
        .animatorField("front", &H::front, {kFrontUp, kFrontDown})
        .field("WheelRoundsycle", &H::WheelRoundsycle)
        .field("MudEffect", &H::MudEffect)
        .field("L9harvestposs", &H::L9harvestposs)
        .animatorField("cropThroughPipe", &H::cropThroughPipe, {kPipeOut, kPipeBack})
        .field("cropthrougEffect", &H::cropthrougEffect);
}

void Harvesting::start() {
    setTimeScale(1);
    // Other scripts can reach the harvester through this registration from its start step on, not
    // from awake.
    Intance.set(*this);
    const int level = levelNumber();
    CutSceneController& cs = director();
    if (level == 8)
        if (auto* cam = componentOf<VehicleCamera>(cs.VehicleCamera)) cam->setFirstPerson(true);
    // Level 9 sets its working look once, here. stayIn and leave both return early outside level
    // 8, so no trigger event undoes it.
    if (level == 9) {
        if (L9harvestposs) {
            object().setPosition(L9harvestposs->position());
            object().setRotation(L9harvestposs->rotation());
        } else {
            warnMissing(nameOf(&L9harvestposs));
        }
        // Kinematic, the body keeps the parked pose just set instead of answering to forces; the
        // vehicle controller is switched off below as well.
        if (Rigidbody* b = body()) b->setKinematic(true);
        playFront(kFrontDown);
        setReelTurning(true);
        setActive(MudEffect, true);
        setActive(cs.trollypossForwheat, true);
        if (auto* v = componentOf<VehicleController>(&object())) v->setEnabled(false);
    }
}

// Arrows and markers are handled before the level check, so they go in every level; wheat and
// field patches count in level 8 only.
void Harvesting::onTriggerEnter(Collider& other) {
    GameObject& o = other.object();
    const GamePlayController& gc = game();
    if (o.compareTag(tag::arrows)) {
        if (gc.ParticlesClick)
            gc.ParticlesClick->play();
        else
            warnMissing("ParticlesClick");
        o.setActive(false);
    }
    if (o.compareTag(tag::vfx)) {
        if (gc.click)
            gc.click->play();
        else
            warnMissing("click");
        o.setActive(false);
    }
    if (levelNumber() != 8) return;
    if (o.compareTag(tag::Wheat)) {
        // Only the mesh and this collider are switched off; the plant's object stays active,
        // unlike the arrows and markers above.
        if (auto* m = componentOf<MeshRenderer>(&o)) m->setEnabled(false);
        other.setEnabled(false);
    }
    if (o.compareTag(tag::land)) {
        if (Fillbar)
            Fillbar->setFillAmount(Fillbar->fillAmount() + 0.05f);
        else
            warnMissing(nameOf(&Fillbar));
        // The patch never counts again.
        if (auto* box = componentOf<BoxCollider>(&o)) box->setEnabled(false);
    }
}

// Every stay event starts a run of its own, so while the harvester is in the zone many runs
// overlap, each waiting out its own second.
void Harvesting::onTriggerStay(Collider& other) {
    startRoutine(stayIn(&other));
}

void Harvesting::onTriggerExit(Collider&) {
    startRoutine(leave());
}

// The collider is read only before the wait, so the run doesn't depend on it still existing a
// second later.
Routine Harvesting::stayIn(Collider* touched) {
    if (!touched->object().compareTag(tag::effecton) || levelNumber() != 8) co_return;
    // The harvest ends with the level: the harvester stands frozen in the field after it.
    if (game().finishes) co_return;
    // Drag is higher in the field, 0.07 against the 0.01 that leave sets, so the harvester loses
    // speed sooner while cutting.
    if (Rigidbody* b = body()) b->setLinearDrag(0.07f);
    showBar(true);
    playFront(kFrontDown);
    co_await waitSeconds(1);
    // Reel and mud follow the cutter by a second, here on lowering and in leave on raising.
    setReelTurning(true);
    setActive(MudEffect, true);
    // The first run to see the bar full resets it, so the level completes once.
    if (Fillbar && Fillbar->fillAmount() == 1.f) {
        if (Rigidbody* b = body()) b->setKinematic(true);
        Fillbar->setFillAmount(0);
        showBar(false);
        game().LevelComplete();
    }
}

// No tag is checked: onTriggerExit passes no collider on, so leaving whichever trigger starts this
// run.
Routine Harvesting::leave() {
    if (levelNumber() != 8) co_return;
    if (Rigidbody* b = body()) b->setLinearDrag(0.01f);
    showBar(false);
    playFront(kFrontUp);
    co_await waitSeconds(1);
    setReelTurning(false);
    setActive(MudEffect, false);
}

Rigidbody* Harvesting::body() const {
    return componentOf<Rigidbody>(&object());
}

void Harvesting::showBar(bool shown) {
    setActive(parentfillbar, shown);
    // Fillbar is a component, so its object is what gets switched; when it is missing, null goes
    // in with the field's name as label.
    setActive(Fillbar ? &Fillbar->object() : nullptr, shown, "Fillbar");
}

void Harvesting::playFront(const char* state) {
    if (auto* a = componentOf<Animator>(front)) a->play(state);
}

void Harvesting::setReelTurning(bool on) {
    if (auto* a = componentOf<Animator>(WheelRoundsycle)) a->setEnabled(on);
}
