#include "cutscenes/CutSceneController.h"
#include "gameplay/GamePlayController.h"
#include "harvest/Harvesting.h"
#include "staging/FailPassController.h"
#include "tractor/playerScript.h"

using namespace fw;

Routine playerScript::wait() {
    if (FailPassController* fp = FailPassController::instance.require(*this, "FailPassController"))
        setActive(fp->finishparticles, true, "finishparticles");
    showBar(false);
    freeze(true);
    setActive(smoothcamere, true, "smoothcamere");
    if (CutSceneController* cs = director()) {
        setActive(cs->VehicleControls, false, "VehicleControls");
        setActive(cs->VehicleCamera, false, "VehicleCamera");
    }
    co_await waitSeconds(6);
    if (GamePlayController* gc = game()) gc->LevelComplete();
}

Routine playerScript::L4FeildView() {
    // Without the director the tractor still gets its next place and is let go.
    CutSceneController* cs = director();
    auto show = [&](GameObject* CutSceneController::*member, bool on, const char* what) {
        if (cs) setActive(cs->*member, on, what);
    };
    auto element = [&](std::vector<GameObject*> CutSceneController::*member, size_t i, bool on,
                       const char* what) {
        if (cs) setElement(cs->*member, i, on, what);
    };
    stopSlot(4);
    stopSlot(0);
    setActive(l4arroes2, true, "l4arroes2");
    setActive(l4arroes1, false, "l4arroes1");
    show(&CutSceneController::VehicleControls, false, "VehicleControls");
    element(&CutSceneController::MidScenes, 1, true, "MidScenes");
    element(&CutSceneController::trainsounds, 1, true, "trainsounds");
    show(&CutSceneController::VehicleCamera, false, "VehicleCamera");
    co_await waitSeconds(5);
    element(&CutSceneController::trainsounds, 1, false, "trainsounds");
    element(&CutSceneController::MidScenes, 1, false, "MidScenes");
    show(&CutSceneController::BlackScreen, true, "BlackScreen");
    co_await waitSeconds(1.5);
    show(&CutSceneController::whiteScreen, true, "whiteScreen");
    placeAt(possl4, "possl4");
    freeze(false);
    show(&CutSceneController::BlackScreen, false, "BlackScreen");
    show(&CutSceneController::VehicleCamera, true, "VehicleCamera");
    show(&CutSceneController::Instructions, true, "Instructions");
    co_await waitSeconds(6);
    show(&CutSceneController::Instructions, false, "Instructions");
    show(&CutSceneController::VehicleControls, true, "VehicleControls");
    show(&CutSceneController::whiteScreen, false, "whiteScreen");
}

Routine playerScript::waitAndpipeaimOff() {
    co_await waitSeconds(7.5);
    if (Harvesting* h = Harvesting::Intance.require(*this, "Harvesting"))
        playState(h->cropThroughPipe, "harvestCropThroughOff", "Animator of cropThroughPipe");
}
