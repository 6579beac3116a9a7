#include "staging/FailPassController.h"

#include "cutscenes/CutSceneController.h"
#include "front/MenuController.h"
#include "gameplay/GamePlayController.h"
#include "gameplay/chosen_vehicle.h"
#include "platform/core/animator.h"
#include "platform/core/class_info.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/vehicle_camera.h"
#include "tractor/playerScript.h"

using namespace fw;

void FailPassController::describe(Describer<FailPassController>& d) {
    d.field("tracktorBody", &FailPassController::tracktorBody)
        .field("finishparticles", &FailPassController::finishparticles);
}

void FailPassController::start() {
    setTimeScale(1);
    instance.set(*this);
    if (CutSceneController* cs = CutSceneController::Instance.require(*this, "CutSceneController"))
        if (auto* cam = componentOf<VehicleCamera>(cs->VehicleCamera, "VehicleCamera")) {
            cam->ChaseCameraDistance = 10;
            cam->ChaseCameraHeight = 3;
        }
}

void FailPassController::onTriggerEnter(Collider& other) {
    startRoutine(entry(&other));
}

void FailPassController::freeze(bool frozen) const {
    if (auto* body = componentOf<Rigidbody>(&object(), "Rigidbody")) body->setKinematic(frozen);
}

Routine FailPassController::entry(Collider* entered) {
    GameObject& z = entered->object();
    GamePlayController* gc = GamePlayController::Instance.require(*this, "GamePlayController");
    if (z.compareTag("EndGame")) {
        if (gc) setActive(gc->failPanel, true, "failPanel");
        freeze(true);
    }
    if (z.compareTag("arrows")) z.setActive(false);
    if (z.compareTag("vfx")) z.setActive(false);
    if (!z.compareTag("Finish") || entered == putBack_) co_return;
    setTimeScale(1);
    z.setActive(false);

    CutSceneController* cs = CutSceneController::Instance.require(*this, "CutSceneController");
    playerScript* tractor = playerScript::Instance.get();
    auto show = [&](GameObject* CutSceneController::*member, bool on, const char* what) {
        if (cs) setActive(cs->*member, on, what);
    };
    auto endScene = [&](size_t i, bool on) {
        if (cs)
            if (GameObject* o = at(cs->EndScenes, i, "EndScenes")) o->setActive(on);
    };
    auto slot = [&](size_t n, bool play) {
        if (gc) play ? gc->playSlot(n) : gc->stopSlot(n);
    };
    auto complete = [&] {
        if (gc) gc->LevelComplete();
    };
    auto tractorPart = [&](GameObject* playerScript::*member, bool on, const char* what) {
        if (tractor)
            setActive(tractor->*member, on, what);
        else
            warnMissing(std::string("playerScript for ") + what);
    };

    switch (MenuController::levelNo) {
        case 1:
            setActive(finishparticles, true, "finishparticles");
            slot(0, false);
            slot(4, true);
            freeze(true);
            co_await waitSeconds(0.5);
            freeze(false);
            co_await waitSeconds(0.1);
            freeze(true);
            show(&CutSceneController::BlackScreen, true, "BlackScreen");
            co_await waitSeconds(1.5);
            show(&CutSceneController::BlackScreen, false, "BlackScreen");
            show(&CutSceneController::whiteScreen, true, "whiteScreen");
            show(&CutSceneController::VehicleControls, false, "VehicleControls");
            endScene(1, true);
            co_await waitSeconds(4);
            endScene(1, false);
            show(&CutSceneController::BlackScreen, true, "BlackScreen");
            co_await waitSeconds(1.5);
            show(&CutSceneController::BlackScreen, false, "BlackScreen");
            show(&CutSceneController::whiteScreen, true, "whiteScreen");
            complete();
            break;
        case 3:
            setActive(finishparticles, true, "finishparticles");
            slot(4, false);
            slot(0, false);
            freeze(true);
            tractorPart(&playerScript::sunderLarkiL4, true, "sunderLarkiL4");
            show(&CutSceneController::VehicleControls, false, "VehicleControls");
            show(&CutSceneController::VehicleCamera, false, "VehicleCamera");
            endScene(2, true);
            co_await waitSeconds(15);
            endScene(2, false);
            complete();
            break;
        case 5: {
            setActive(finishparticles, true, "finishparticles");
            slot(0, false);
            slot(1, false);
            freeze(true);
            show(&CutSceneController::VehicleControls, false, "VehicleControls");
            show(&CutSceneController::VehicleCamera, false, "VehicleCamera");
            show(&CutSceneController::BlackScreen, true, "BlackScreen");
            co_await waitSeconds(1.5);
            show(&CutSceneController::BlackScreen, false, "BlackScreen");
            endScene(3, true);
            show(&CutSceneController::whiteScreen, true, "whiteScreen");
            if (GameObject* well = tractor ? tractor->TubelPossL5 : nullptr) {
                object().setPosition(well->position());
                object().setRotation(well->rotation());
            } else {
                warnMissing("TubelPossL5");
            }
            tractorPart(&playerScript::shafy, true, "shafy");
            if (tractor)
                if (auto* a = componentOf<Animator>(tractor->shaftwheel, "Animator of shaftwheel"))
                    a->setEnabled(true);
            co_await waitSeconds(1.5);
            slot(6, true);
            tractorPart(&playerScript::tubelwaterEffect, true, "tubelwaterEffect");
            co_await waitSeconds(1.5);
            if (tractor)
                if (auto* a = componentOf<Animator>(tractor->waterL5, "Animator of waterL5"))
                    a->setEnabled(true);
            co_await waitSeconds(6);
            complete();
            break;
        }
        case 6:
        case 10:
            setActive(finishparticles, true, "finishparticles");
            freeze(true);
            complete();
            break;
        case 7:
            setActive(finishparticles, true, "finishparticles");
            freeze(true);
            show(&CutSceneController::VehicleCamera, false, "VehicleCamera");
            show(&CutSceneController::VehicleControls, false, "VehicleControls");
            endScene(4, true);
            co_await waitSeconds(5);
            endScene(4, false);
            complete();
            // The harvester's controller lit its own particles but is not the registered one.
            setActive(finishparticles, false, "finishparticles");
            if (FailPassController* live = instance.require(*this, "FailPassController"))
                setActive(live->finishparticles, false, "finishparticles");
            break;
        case 9: {
            for (size_t n : {0, 2, 3, 5}) slot(n, false);
            slot(1, true);
            // The finish stays for the end cut scene, which shows the tractor from outside.
            z.setActive(true);
            putBack_ = entered;  // the vehicle stands in it: the new entry must not start again
            freeze(true);
            if (cs)
                for (size_t k = 0; k < 4; ++k)
                    if (GameObject* t = at(cs->trolly, k, "trolly")) t->setActive(false);
            setActive(tracktorBody, false, "tracktorBody");
            tractorPart(&playerScript::dummyplayer, false, "dummyplayer");
            show(&CutSceneController::VehicleCamera, false, "VehicleCamera");
            show(&CutSceneController::VehicleControls, false, "VehicleControls");
            const int k = chosenVehicle();
            if (k < 0 || k > 3) {
                complete();
                break;
            }
            endScene(5 + size_t(k), true);
            co_await waitSeconds(17.5);
            endScene(5 + size_t(k), false);
            complete();
            break;
        }
        default:
            break;  // levels 2, 4 and 8 are passed by their jobs
    }
}
