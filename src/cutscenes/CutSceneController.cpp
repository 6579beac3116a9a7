// The director, in every level: the opening cut scenes and control rig, and the rigs, overlays
// and props the other scripts switch.
#include "cutscenes/CutSceneController.h"

#include "gameplay/GamePlayController.h"
#include "gameplay/chosen_vehicle.h"
#include "platform/core/class_info.h"
#include "platform/vehicle/vehicle_camera.h"

using namespace fw;

// Ties each member to a name given as text. The compiler checks the member but not the text, so
// renaming one leaves the other as it was.
void CutSceneController::describe(Describer<CutSceneController>& d) {
    d.field("VehicleCamera", &CutSceneController::VehicleCamera)
        .field("VehicleControls", &CutSceneController::VehicleControls)
        .field("VehicleCanvas", &CutSceneController::VehicleCanvas)
        .field("VehicleEventSystem", &CutSceneController::VehicleEventSystem)
        .field("TpcControlls", &CutSceneController::TpcControlls)
        .field("TpcCanvas", &CutSceneController::TpcCanvas)
        .field("TpcEventSystem", &CutSceneController::TpcEventSystem)
        .field("bikeControlsss", &CutSceneController::bikeControlsss)
        .field("bikeCanvas", &CutSceneController::bikeCanvas)
        .field("bikeEventSystem", &CutSceneController::bikeEventSystem)
        .field("bikeCamere", &CutSceneController::bikeCamere)
        .field("BlackScreen", &CutSceneController::BlackScreen)
        .field("whiteScreen", &CutSceneController::whiteScreen)
        .field("TPCcanvasblackscreenoff", &CutSceneController::TPCcanvasblackscreenoff)
        .field("TPCcanvaswhitescreenON", &CutSceneController::TPCcanvaswhitescreenON)
        .field("bikecanvasblackscreenoff", &CutSceneController::bikecanvasblackscreenoff)
        .field("bikecanvaswhitescreenON", &CutSceneController::bikecanvaswhitescreenON)
        .field("Instructions", &CutSceneController::Instructions)
        .field("bikeInstructions", &CutSceneController::bikeInstructions)
        .field("InstructionText", &CutSceneController::InstructionText)
        .field("StartScenes", &CutSceneController::StartScenes)
        .field("MidScenes", &CutSceneController::MidScenes)
        .field("EndScenes", &CutSceneController::EndScenes)
        .field("TracktorSlideScene", &CutSceneController::TracktorSlideScene)
        .field("trainsounds", &CutSceneController::trainsounds)
        .field("env", &CutSceneController::env)
        .field("farmingObjects", &CutSceneController::farmingObjects)
        .field("L8poss", &CutSceneController::L8poss)
        .field("HarvesyBody", &CutSceneController::HarvesyBody)
        .field("fuelicon", &CutSceneController::fuelicon)
        .field("fuelgage", &CutSceneController::fuelgage)
        .field("L3Oblects", &CutSceneController::L3Oblects)
        .field("poss", &CutSceneController::poss)
        .field("trolly", &CutSceneController::trolly)
        .field("borrys", &CutSceneController::borrys)
        .field("trollypossForwheat", &CutSceneController::trollypossForwheat)
        .field("L10", &CutSceneController::L10)
        .field("L1arrows2", &CutSceneController::L1arrows2)
        .field("GrassL4", &CutSceneController::GrassL4)
        .field("BikeSounds", &CutSceneController::BikeSounds)
        .field("TpcArrows", &CutSceneController::TpcArrows)
        .field("finishcam", &CutSceneController::finishcam)
        .op("trackthings", &CutSceneController::trackthings)
        .op("load", &CutSceneController::load)
        .op("harvestON", &CutSceneController::harvestON)
        .op("trainsound", &CutSceneController::trainsound)
        .op("MIDcutScene", &CutSceneController::MIDcutScene);
}

// Only describes the cut; the screens switch when a sequence hands the result to
// flashThroughBlack. trainArrives asks for whiteOffFirst because it has left whiteScreen on since
// its second scene.
Flash CutSceneController::flash(double seconds, bool whiteOffFirst) const {
    return {BlackScreen, whiteScreen, seconds, whiteOffFirst};
}

Flash CutSceneController::onFootFlash(double seconds) const {
    return {TPCcanvasblackscreenoff, TPCcanvaswhitescreenON, seconds, false};
}

void CutSceneController::setChaseDistance(float distance) {
    // The fw:: is needed: inside this class the plain name means the VehicleCamera object, not the
    // component type. Without the component the call changes nothing. The openings may call this
    // before they switch the camera object on.
    if (auto* cam = componentOf<fw::VehicleCamera>(VehicleCamera))
        cam->ChaseCameraDistance = distance;
}

void CutSceneController::setChaseHeight(float height) {
    if (auto* cam = componentOf<fw::VehicleCamera>(VehicleCamera)) cam->ChaseCameraHeight = height;
}

// Registered at creation, so every script's start step finds it.
void CutSceneController::awake() {
    Instance.set(*this);
}

// Beyond starting the opening, this sets up what the sequences leave to it: the surroundings, the
// level's props, and level 8's harvester and camera view. load() repeats only the opening.
void CutSceneController::start() {
    setActive(env, true);
    startRoutine(SceneLoader());
    trackthings();
    const int level = levelNumber();
    GamePlayController& gc = game();
    if (level == 8) {
        // The harvester takes the field whatever tractor was chosen.
        for (int k = 0; k < 4; ++k) setActive(gc.tractorOf(k), false, "tracktorL");
        setActive(gc.playerHarvest, true);
        // The harvester is moved only when both it and its start spot are set. A missing spot is
        // reported and the harvester stays where the scene put it.
        if (gc.playerHarvest && L8poss) {
            gc.playerHarvest->setPosition(L8poss->position());
            gc.playerHarvest->setRotation(L8poss->rotation());
        } else if (!L8poss) {
            warnMissing(nameOf(&L8poss));
        }
    }
    if (level == 9) setActive(HarvesyBody, true);
    // combineOpening sets no chase view of its own, unlike the openings of levels 2, 4, 6 and 7,
    // so level 8's height and distance come from here.
    if (level == 8) {
        setChaseHeight(3);
        setChaseDistance(13.5f);
    }
}

// Reads the level number afresh, so calling it again after the level changes brings the props into
// line; repeating it in the same level switches the same things the same way. Levels other than 1
// and 2 are left alone.
void CutSceneController::trackthings() {
    const int level = levelNumber();
    if (level == 1) setElement(farmingObjects, kLevel2Props, false);
    if (level == 2) {
        // ploughOpening shows the driving screen but does not switch on its input, as the other
        // vehicle openings do, so level 2 depends on this line.
        setActive(VehicleEventSystem, true);
        setActive(game().collidertoDrivetracktor1, false);
        setElement(farmingObjects, kLevel2Props, true);
    }
}

// Starts the opening for the current level from the top, which first switches the vehicle's camera
// and controls off. It does not stop a run already under way.
void CutSceneController::load() {
    startRoutine(SceneLoader());
}

// The sequence ends at once outside level 7, or when the chosen vehicle index has no tractor.
// Otherwise it hides the tractor, moves the camera back and gives the controls over after 0.1 s.
void CutSceneController::harvestON() {
    startRoutine(callHarvest());
}

// Has an effect only in level 1, where the later train is heard after 2 s. trainArrives starts the
// same routine itself and switches the sound off 11 s later.
void CutSceneController::trainsound() {
    startRoutine(soundload());
}

// Returns at once while the scene plays on over later frames. In level 1 the showroom shows for 8
// s and the bike's body is then made non-kinematic; in other levels only the bike's camera and
// controls come on.
void CutSceneController::MIDcutScene() {
    startRoutine(LoadMidScene2());
}
