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

    fw::GameObject* parentfillbar = nullptr;
    fw::Image* Fillbar = nullptr;
    std::vector<fw::GameObject*> TrailRebdererAndEffect;  // 0: effect, 1-5: trail renderers
    fw::GameObject* Land = nullptr;
    fw::Material* MaterialforLand = nullptr;
    fw::GameObject* Plowingaim = nullptr;
    fw::GameObject* SeedingMachine = nullptr;
    fw::GameObject* enterance = nullptr;
    fw::GameObject* gate1 = nullptr;
    fw::GameObject* gate2 = nullptr;
    fw::GameObject* dummyplayer = nullptr;
    fw::GameObject* L4Finish = nullptr;
    fw::GameObject* sunderLarkiL4 = nullptr;
    fw::GameObject* possl4 = nullptr;
    fw::GameObject* shafy = nullptr;
    fw::GameObject* shaftwheel = nullptr;
    fw::GameObject* tubelwaterEffect = nullptr;
    fw::GameObject* TubelPossL5 = nullptr;
    fw::GameObject* waterL5 = nullptr;
    fw::GameObject* L5Finish = nullptr;
    fw::GameObject* L6finish = nullptr;
    fw::GameObject* L7finish = nullptr;
    fw::GameObject* L9finish = nullptr;
    fw::GameObject* L6Posswithtrally = nullptr;
    std::vector<fw::GameObject*> woods;
    fw::GameObject* wheatborry = nullptr;
    fw::GameObject* trollywheat = nullptr;
    fw::GameObject* sheeps = nullptr;
    fw::GameObject* L3dropthings = nullptr;
    fw::GameObject* spraymachineeffects = nullptr;
    fw::GameObject* L3arrows1 = nullptr;
    fw::GameObject* L3arrows2 = nullptr;
    fw::GameObject* l4arroes1 = nullptr;
    fw::GameObject* l4arroes2 = nullptr;
    fw::GameObject* L51arrows = nullptr;
    fw::GameObject* L52arrows = nullptr;
    fw::GameObject* L61arrows = nullptr;
    fw::GameObject* L62arrows = nullptr;
    fw::GameObject* L71arrows = nullptr;
    fw::GameObject* L72arrows = nullptr;
    fw::GameObject* L91arrows = nullptr;
    fw::GameObject* L92arrows = nullptr;
    fw::GameObject* L101arrows = nullptr;
    fw::GameObject* L102arrows = nullptr;
    fw::GameObject* smoothcamere = nullptr;
    fw::GameObject* dummtTrolly = nullptr;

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
    void prepareSeeding(CutSceneController* cs);
    void driveFromTheGate(float distance, float height);
    void prepareYard(CutSceneController* cs);
    void showVehicleRig(CutSceneController* cs);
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
    void playSlot(size_t n);
    void stopSlot(size_t n);
};
