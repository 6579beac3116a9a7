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
    fw::GameObject* VehicleCamera = nullptr;       // the chase camera behind the driven vehicle
    fw::GameObject* VehicleControls = nullptr;     // the on-screen driving controls
    fw::GameObject* VehicleCanvas = nullptr;       // the driving screen
    fw::GameObject* VehicleEventSystem = nullptr;  // its input
    // On-foot rig (its camera belongs to the walker).
    fw::GameObject* TpcControlls = nullptr;    // the on-screen walking controls
    fw::GameObject* TpcCanvas = nullptr;       // the on-foot screen
    fw::GameObject* TpcEventSystem = nullptr;  // its input
    // Bike rig.
    fw::GameObject* bikeControlsss = nullptr;   // the on-screen riding controls
    fw::GameObject* bikeCanvas = nullptr;       // the riding screen
    fw::GameObject* bikeEventSystem = nullptr;  // its input
    fw::GameObject* bikeCamere = nullptr;       // the camera behind the bike

    fw::GameObject* BlackScreen = nullptr;              // the driving screen's cut to black
    fw::GameObject* whiteScreen = nullptr;              // and the white it fades from
    fw::GameObject* TPCcanvasblackscreenoff = nullptr;  // the same two on the on-foot screen
    fw::GameObject* TPCcanvaswhitescreenON = nullptr;
    fw::GameObject* bikecanvasblackscreenoff = nullptr;  // and on the riding screen
    fw::GameObject* bikecanvaswhitescreenON = nullptr;
    fw::GameObject* Instructions = nullptr;      // the level's instruction panel
    fw::GameObject* bikeInstructions = nullptr;  // the ride's instruction panel
    fw::Text* InstructionText = nullptr;         // the instruction panel's text, typed out

    std::vector<fw::GameObject*> StartScenes;  // the openings' cut scenes, by the names below
    enum StartScene : size_t {
        kTrainsPass,        // level 1: the morning trains run past the farm
        kSeasonBegins,      // level 1: a new season in the fields
        kBikeWaits,         // level 1: the bike by the road
        kFieldNeedsPlough,  // level 2: the field to plough
        kTractorAtTheGate,  // level 2: the chosen tractor ready at the gate
    };
    std::vector<fw::GameObject*> MidScenes;  // cut scenes inside a level, by the names below
    enum MidScene : size_t {
        kShowroomScene,  // level 1: the tractor showroom on the ride
        kFieldSown,      // level 3: the sown field
        kFillingUp,      // level 5: at the pump
        kTankFull,       // level 5: the tank is full
        kLoadingWood,    // level 6
        kHarvestBegins,  // level 7: the station where the harvest begins
        kHarvesterTakesOver,
    };
    std::vector<fw::GameObject*> EndScenes;  // the finish cut scenes; element 0 is not used
    enum EndScene : size_t {
        kFirstDriveDone = 1,  // level 1
        kSowingDone,          // level 3
        kWellWaters,          // level 5: the tube well waters the field
        kHarvestIn,           // level 7
        kGrainBroughtIn,      // level 9, then one per vehicle index: this one for vehicle 0
    };
    std::vector<fw::GameObject*> TracktorSlideScene;  // the showroom slide of each vehicle index
    std::vector<fw::GameObject*> trainsounds;         // the train sounds, by the names below
    enum TrainSound : size_t {
        kLaterTrain,  // heard 2 s into level 1's second scene
        kTrainSound,  // switched with most scenes
    };
    fw::GameObject* env = nullptr;                // the farm's surroundings, on in every level
    std::vector<fw::GameObject*> farmingObjects;  // element kLevel2Props: level 2's props
    static constexpr size_t kLevel2Props = 0;
    fw::GameObject* L8poss = nullptr;        // where level 8's harvester starts
    fw::GameObject* HarvesyBody = nullptr;   // level 9's parked harvester
    fw::GameObject* fuelicon = nullptr;      // level 5's empty-tank warning
    fw::GameObject* fuelgage = nullptr;      // the gauge filling at the pump
    std::vector<fw::GameObject*> L3Oblects;  // props the tractor's sequences switch, below
    enum StoreProp : size_t {
        kStoreGateShot,   // the store gate's first shot
        kStoreGateArm,    // the gate's animated arm
        kHitchPoint,      // where the tractor stands hitched in level 4
        kWalker,          // the walking player left at the store
        kStoreSacks,      // the sacks dropped at the store
        kStoreCraneShot,  // the store gate's second shot
        kStoreDollyShot,  // its third
        kGrassMarker,     // shown while level 4's grass grows at its finish
    };
    std::vector<fw::GameObject*> poss;  // element kWalkerSpot: where the walker is put at the drop
    static constexpr size_t kWalkerSpot = 0;
    std::vector<fw::GameObject*> trolly;           // the trolley of each vehicle index
    std::vector<fw::GameObject*> borrys;           // the load of each vehicle index's trolley
    fw::GameObject* trollypossForwheat = nullptr;  // the trolley the harvester fills in level 8
    fw::GameObject* L10 = nullptr;                 // the fence shown as level 10's sheep come out
    fw::GameObject* L1arrows2 = nullptr;   // level 1's guide from the tractors to its finish
    fw::GameObject* GrassL4 = nullptr;     // the grass that grows at level 4's finish
    fw::GameObject* BikeSounds = nullptr;  // the bike's engine sound
    fw::GameObject* TpcArrows = nullptr;   // the guide from the bike to the showroom gate
    fw::GameObject* finishcam = nullptr;   // the finish view's camera

    void awake() override;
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
    fw::Routine trainArrives();
    fw::Routine ontoTheBike();
    fw::Routine ploughOpening();
    fw::Routine haulOpening();
    fw::Routine refuelOpening();
    fw::Routine plainOpening(float height, double wait);
    fw::Routine combineOpening();
    fw::Routine instructThenDrive(double seconds);
    void stopTrains(GamePlayController& gc);
    // The chase view of the vehicle camera on the VehicleCamera object.
    void setChaseDistance(float distance);
    void setChaseHeight(float height);
};
