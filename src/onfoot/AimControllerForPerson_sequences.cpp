#include "cutscenes/CutSceneController.h"
#include "gameplay/GamePlayController.h"
#include "gameplay/chosen_vehicle.h"
#include "onfoot/AimControllerForPerson.h"
#include "platform/core/animator.h"
#include "platform/physics/collider.h"
#include "platform/render/render_components.h"
#include "platform/vehicle/vehicle_camera.h"
#include "staging/GamePlayTimeCounter.h"

using namespace fw;

void AimControllerForPerson::setTpcControls(bool on) const {
    if (CutSceneController* cs = director()) setActive(cs->TpcControlls, on, "TpcControlls");
}

void AimControllerForPerson::setInstructions(bool on) const {
    if (auto* t = GamePlayTimeCounter::Instance.require(*this, "GamePlayTimeCounter"))
        setActive(t->Instructions, on, "Instructions");
}

void AimControllerForPerson::setElement(const std::vector<GameObject*>& v, size_t i, bool on,
                                        const char* what) const {
    if (GameObject* o = at(v, i, what)) o->setActive(on);
}

void AimControllerForPerson::counter() {
    setTpcControls(false);
    setActive(MoterBike, false, "MoterBike");
    setActive(DummyPlayerForAnimation, true, "DummyPlayerForAnimation");
    setActive(Entrance, false, "Entrance");
    setActive(MainPlayer, false, "MainPlayer");
    enableAnimator(seller, "Animator of seller");
    startRoutine(wait());
}

void AimControllerForPerson::boardingStarts(GameObject& zone) {
    CutSceneController* cs = director();
    if (cs) setActive(cs->L1arrows2, true, "L1arrows2");
    zone.setActive(false);
    if (cs) {
        setActive(cs->TpcControlls, false, "TpcControlls");
        setActive(cs->TpcEventSystem, false, "TpcEventSystem");
        setActive(cs->TpcCanvas, false, "TpcCanvas");
    }
    setElement(Tcam, 0, true, "Tcam");
    setActive(MainPlayer, false, "MainPlayer");
    const int k = chosenVehicle();
    if (k >= 0 && k <= 3)
        setElement(climbingdummyplayeraim, size_t(k), true, "climbingdummyplayeraim");
}

void AimControllerForPerson::boardingEnds() {
    setElement(Tcam, 0, false, "Tcam");
    CutSceneController* cs = director();
    GamePlayController* gc = game();
    // The tractor goes off and on around the camera so that the camera follows it.
    if (GameObject* tractor = gc ? gc->tractorOf(chosenVehicle()) : nullptr) {
        tractor->setActive(false);
        if (cs) setActive(cs->VehicleCamera, true, "VehicleCamera");
        tractor->setActive(true);
    }
    if (cs) {
        setActive(cs->VehicleEventSystem, true, "VehicleEventSystem");
        setActive(cs->VehicleCanvas, true, "VehicleCanvas");
        if (auto* cam = componentOf<VehicleCamera>(cs->VehicleCamera, "VehicleCamera")) {
            cam->ChaseCameraDistance = 8.5f;
            cam->ChaseCameraHeight = 2.f;
        }
        setActive(cs->VehicleControls, true, "VehicleControls");
    }
    if (gc) gc->playSlot(0);
    if (cs) setActive(cs->TpcEventSystem, false, "TpcEventSystem");
    setActive(animatedplayeronBike, false, "animatedplayeronBike");
}

void AimControllerForPerson::pickedUp() {
    if (FeildPoss) {
        object().setPosition(FeildPoss->position());
        object().setRotation(FeildPoss->rotation());
    } else {
        warnMissing("FeildPoss");
    }
    setActive(SprayMachine, true, "SprayMachine");
    if (GamePlayController* gc = game()) gc->playSlot(0);
    if (CutSceneController* cs = director()) {
        setActive(cs->whiteScreen, true, "whiteScreen");
        setActive(cs->BlackScreen, false, "BlackScreen");
    }
    setTpcControls(true);
}

void AimControllerForPerson::spray(GameObject& patch) const {
    if (Fillbar) Fillbar->setFillAmount(Fillbar->fillAmount() + 0.07f);
    if (auto* box = componentOf<BoxCollider>(&patch, "BoxCollider")) box->setEnabled(false);
    if (auto* look = componentOf<MeshRenderer>(&patch, "MeshRenderer")) look->setEnabled(true);
}

void AimControllerForPerson::sprayingDone() {
    setActive(parentfillbar, false, "parentfillbar");
    Fillbar->setEnabled(false);
    Fillbar->setFillAmount(0.1f);
    setTpcControls(false);
    setInstructions(true);
}
