#pragma once

#include <vector>

#include "gameplay/LevelScript.h"
#include "platform/core/registration.h"
#include "platform/core/steps.h"
#include "platform/ui/ui_components.h"

/// The gameplay scene's director: opens every level with its cut scenes and control rig, and
/// holds the rigs, overlays, cut-scene objects and level props that the other sequences switch.
class CutSceneController : public LevelScript {
  public:
    static inline fw::Registration<CutSceneController> Instance;

    // Vehicle rig.
    fw::GameObject* VehicleCamera = nullptr;
    fw::GameObject* VehicleControls = nullptr;
    fw::GameObject* VehicleCanvas = nullptr;
    fw::GameObject* VehicleEventSystem = nullptr;
    // On-foot rig (its camera belongs to the walker).
    fw::GameObject* TpcControlls = nullptr;
    fw::GameObject* TpcCanvas = nullptr;
    fw::GameObject* TpcEventSystem = nullptr;
    // Bike rig.
    fw::GameObject* bikeControlsss = nullptr;
    fw::GameObject* bikeCanvas = nullptr;
    fw::GameObject* bikeEventSystem = nullptr;
    fw::GameObject* bikeCamere = nullptr;

    fw::GameObject* BlackScreen = nullptr;
    fw::GameObject* whiteScreen = nullptr;
    fw::GameObject* TPCcanvasblackscreenoff = nullptr;
    fw::GameObject* TPCcanvaswhitescreenON = nullptr;
    fw::GameObject* bikecanvasblackscreenoff = nullptr;
    fw::GameObject* bikecanvaswhitescreenON = nullptr;
    fw::GameObject* Instructions = nullptr;
    fw::GameObject* bikeInstructions = nullptr;
    fw::Text* InstructionText = nullptr;

    std::vector<fw::GameObject*> StartScenes;
    std::vector<fw::GameObject*> MidScenes;
    std::vector<fw::GameObject*> EndScenes;
    std::vector<fw::GameObject*> TracktorSlideScene;
    std::vector<fw::GameObject*> trainsounds;
    fw::GameObject* env = nullptr;
    std::vector<fw::GameObject*> farmingObjects;
    fw::GameObject* L8poss = nullptr;
    fw::GameObject* HarvesyBody = nullptr;
    fw::GameObject* fuelicon = nullptr;
    fw::GameObject* fuelgage = nullptr;
    std::vector<fw::GameObject*> L3Oblects;
    std::vector<fw::GameObject*> poss;
    std::vector<fw::GameObject*> trolly;
    std::vector<fw::GameObject*> borrys;
    fw::GameObject* trollypossForwheat = nullptr;
    fw::GameObject* L10 = nullptr;
    fw::GameObject* L1arrows2 = nullptr;
    fw::GameObject* GrassL4 = nullptr;
    fw::GameObject* BikeSounds = nullptr;
    fw::GameObject* TpcArrows = nullptr;
    fw::GameObject* finishcam = nullptr;

    void start() override;

    void trackthings();
    void load();
    void harvestON();
    void trainsound();
    void MIDcutScene();

    // The sequences; each run is independent of the others.
    fw::Routine SceneLoader();
    fw::Routine soundload();
    fw::Routine LoadMidScene2();
    fw::Routine callHarvest();

    /// The cut through black to white on the driving screen, and on the on-foot screen.
    fw::Flash flash(double seconds, bool whiteOffFirst = false) const;
    fw::Flash onFootFlash(double seconds) const;

    static void describe(fw::Describer<CutSceneController>& d);

  private:
    // The openings of the levels, and their shared steps.
    fw::Routine trainArrives(GamePlayController* gc);
    fw::Routine ontoTheBike(GamePlayController* gc);
    fw::Routine ploughOpening(GamePlayController* gc);
    fw::Routine haulOpening(GamePlayController* gc);
    fw::Routine refuelOpening();
    fw::Routine plainOpening(GamePlayController* gc, float height, double wait);
    fw::Routine combineOpening();
    fw::Routine instructThenDrive(double seconds);
    void stopTrains(GamePlayController& gc);
    // The chase view of the vehicle camera on the VehicleCamera object.
    void setChaseDistance(float distance);
    void setChaseHeight(float height);
};
