#pragma once

#include <vector>

#include "gameplay/LevelScript.h"
#include "platform/core/material.h"
#include "platform/core/registration.h"
#include "platform/ui/ui_components.h"

namespace fw {
class Rigidbody;
}

/// The tractor script, on each of the four tractors; only the chosen one is live. It prepares
/// the level's job when the tractor starts, reacts to the zones it enters and leaves and to the
/// stations it touches, and holds every object those jobs switch.
class playerScript : public LevelScript {
  public:
    static inline fw::Registration<playerScript> Instance;

    fw::GameObject* parentfillbar = nullptr;  // the job's progress bar, shown while working
    fw::Image* Fillbar = nullptr;             // its fill: 0.05 per field patch
    std::vector<fw::GameObject*> TrailRebdererAndEffect;  // the plough's effect, then 5 trails
    static constexpr size_t kPloughEffect = 0;            // the element switched, not emitting
    fw::GameObject* Land = nullptr;            // level 2's field, ploughed once the bar is full
    fw::Material* MaterialforLand = nullptr;   // the ploughed field's material
    fw::GameObject* Plowingaim = nullptr;      // this tractor's plough, with its states
    fw::GameObject* SeedingMachine = nullptr;  // this tractor's seeder (level 3)
    fw::GameObject* enterance = nullptr;       // level 1's yard entrance, gone in other levels
    fw::GameObject* gate1 = nullptr;           // level 1's two yard gates
    fw::GameObject* gate2 = nullptr;
    fw::GameObject* dummyplayer = nullptr;       // the driver figure seated in this tractor
    fw::GameObject* L4Finish = nullptr;          // level 3's finish, shown once the field is sown
    fw::GameObject* sunderLarkiL4 = nullptr;     // the figure in level 3's end scene
    fw::GameObject* possl4 = nullptr;            // where level 3's field view puts the tractor
    fw::GameObject* shafy = nullptr;             // level 5's tube-well shaft
    fw::GameObject* shaftwheel = nullptr;        // its wheel, animated as the pump runs
    fw::GameObject* tubelwaterEffect = nullptr;  // the well's water jet
    fw::GameObject* TubelPossL5 = nullptr;       // where the tractor stands at the well
    fw::GameObject* waterL5 = nullptr;           // the water spreading over level 5's field
    fw::GameObject* L5Finish = nullptr;          // level 5's finish, shown after refuelling
    fw::GameObject* L6finish = nullptr;          // level 6's finish, shown as the wood is loaded
    fw::GameObject* L7finish = nullptr;          // level 7's finish, for the harvester
    fw::GameObject* L9finish = nullptr;          // level 9's finish, shown after unloading
    fw::GameObject* L6Posswithtrally = nullptr;  // where level 6 puts the tractor with its trolley
    std::vector<fw::GameObject*> woods;          // the wood loads on this tractor's trolley
    static constexpr size_t kWoodLoad = 0;       // the one loaded, whatever the vehicle
    fw::GameObject* wheatborry = nullptr;        // level 8's sacks of wheat, gone in 9 and 10
    fw::GameObject* trollywheat = nullptr;       // the grain heaped on this tractor's trolley
    fw::GameObject* sheeps = nullptr;            // level 10's sheep, out once the pen opens
    fw::GameObject* L3dropthings = nullptr;      // the goods put down at the store gate
    fw::GameObject* spraymachineeffects = nullptr;  // the seeder's spray while sowing
    // The guide arrows of each level's two legs: to its station, then on to its finish.
    fw::GameObject* L3arrows1 = nullptr;     // level 4: to the trolley
    fw::GameObject* L3arrows2 = nullptr;     // level 4: on to the store, until the drop
    fw::GameObject* l4arroes1 = nullptr;     // level 3: to the field
    fw::GameObject* l4arroes2 = nullptr;     // level 3: on to its finish
    fw::GameObject* L51arrows = nullptr;     // level 5: to the pump
    fw::GameObject* L52arrows = nullptr;     // level 5: on to its finish
    fw::GameObject* L61arrows = nullptr;     // level 6: to the wood
    fw::GameObject* L62arrows = nullptr;     // level 6: on to its finish
    fw::GameObject* L71arrows = nullptr;     // level 7: to the harvest station
    fw::GameObject* L72arrows = nullptr;     // level 7: on to its finish
    fw::GameObject* L91arrows = nullptr;     // level 9: to the unloading point
    fw::GameObject* L92arrows = nullptr;     // level 9: on to its finish
    fw::GameObject* L101arrows = nullptr;    // level 10: to the sheep pen
    fw::GameObject* L102arrows = nullptr;    // level 10: on to its finish
    fw::GameObject* smoothcamere = nullptr;  // level 2's finish view camera over the field
    fw::GameObject* dummtTrolly = nullptr;   // the trolley waiting in level 4 until hitched

    // The states played on the plough and the seeder, by vehicle index; the loader checks
    // their animators have them.
    static constexpr const char* kPloughDown[] = {"PlowingmachineT1", "plowingdown", "plowingup",
                                                  "PlowingmachineT4"};
    static constexpr const char* kPloughUp[] = {"PlowingmachineT1up", "plowingup", "plowingup",
                                                "PlowingmachineT4up"};
    static constexpr const char* kSeedingDown[] = {"T0seedingMachine", "T1seedingMachineDown",
                                                   "T2seedingMachineDown", "T3seedingMachineDown"};
    static constexpr const char* kSeedingUp[] = {"T0seedingMachineup", "T1seedingMachineup",
                                                 "T2seedingMachineup", "T3seedingMachineup"};

    void start() override;
    void update() override;
    void onTriggerEnter(fw::Collider& other) override;
    void onTriggerExit(fw::Collider& other) override;
    void onCollisionEnter(fw::Collision& contact) override;

    /// Bound to scene content: ends the harvester's unloading animation after a while.
    void WaitAndPipeaimOff();
    /// Called by an animation event: the field view after the seeding.
    void playl4();

    // The timed routines; every start is an independent run.
    fw::Routine wait();
    fw::Routine L4FeildView();
    fw::Routine waitAndpipeaimOff();

    static void describe(fw::Describer<playerScript>& d);

  private:
    // The set-up of the level's job as the tractor starts.
    void prepareSeeding();
    void driveFromTheGate(float distance, float height);
    void prepareYard();
    void showVehicleRig();
    // One run per zone entered and per object touched; colliders outlive every run.
    fw::Routine zone(fw::Collider* zone);
    fw::Routine contact(fw::GameObject* touched);
    // The stations' sequences, one step each.
    fw::Routine storeGate(fw::GameObject& gate, CutSceneController& cs);
    fw::Routine haulTrolley(CutSceneController& cs);
    fw::Routine hitchTrolley(CutSceneController& cs, int vehicle);
    fw::Routine refuel(fw::GameObject& pump, CutSceneController& cs);
    fw::Routine loadWood(fw::GameObject& station, CutSceneController& cs);
    fw::Routine bringHarvester(fw::GameObject& station, CutSceneController& cs);
    void openSheepPen(fw::GameObject& station, CutSceneController& cs);
    fw::Routine stationScene(fw::GameObject& station, CutSceneController& cs, size_t scene);
    void vehicleRig(CutSceneController& cs, bool camera, bool controls);
    // The zone run's steps.
    void failHere(const fw::GameObject& zone);
    fw::Routine takeEffect(fw::GameObject& marker);
    void passMarker(fw::GameObject& zone);
    void fieldJob(fw::GameObject& zone, int vehicle);
    fw::Routine unloadGrain(fw::GameObject& station);
    void ploughZone(fw::GameObject& zone, int vehicle);
    void seedZone(fw::GameObject& zone, int vehicle);
    void storeDrop(fw::GameObject& zone);
    void leaveWorkZone(fw::GameObject& zone, int vehicle);

    // Helpers that turn a missing reference into one warning, never a crash.
    fw::Rigidbody* body() const;
    void setDrag(float drag);
    void addProgress(fw::GameObject& patch);
    void showBar(bool shown);
    void setChase(float distance, float height);
    void setTrails(bool emitting);
    void playState(fw::GameObject* const& o, const char* state);
    void placeAt(const fw::GameObject* const& where, const char* what = nullptr);
};
