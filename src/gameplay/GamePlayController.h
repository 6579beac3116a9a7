#pragma once

#include <vector>

#include "gameplay/LevelScript.h"
#include "platform/audio/audio_source.h"
#include "platform/core/registration.h"
#include "platform/ui/ui_components.h"

/// The gameplay scene's controller: level start, volumes, the level's outcome (reward,
/// progress, panels), pause, restart, next level, home, control scheme, music and horn.
class GamePlayController : public LevelScript {
  public:
    static inline fw::Registration<GamePlayController> Instance;

    fw::GameObject* CompletePanel = nullptr;      // the level complete panel
    fw::GameObject* GameCompletePanel = nullptr;  // over the complete panel once level 10 is won
    fw::GameObject* PausePanel = nullptr;         // the driving screen's pause panel
    fw::GameObject* failPanel = nullptr;          // the fail panel, with its reason
    fw::GameObject* VehicleShowPanel = nullptr;   // the "your tractor" panel of the hand-over
    int controlNumb = 0;                          // 0: touch buttons, 1: steering wheel
    fw::GameObject* playerHarvest = nullptr;      // the harvester, driven in levels 7 and 8
    fw::GameObject* playerBike = nullptr;       // level 1's motorbike itself, left at the hand-over
    std::vector<fw::GameObject*> CubeForDrive;  // element kDriveCube: the hand-over's drive cube
    static constexpr size_t kDriveCube = 0;
    fw::GameObject* tracktorL1 = nullptr;  // the four tractors, vehicle indices 0 to 3
    fw::GameObject* tracktorL2 = nullptr;
    fw::GameObject* tracktorL3 = nullptr;
    fw::GameObject* tracktorL4 = nullptr;
    fw::GameObject* collidertoDrivetracktor1 = nullptr;  // where the walker boards in level 1
    fw::GameObject* bikeLevel1 = nullptr;                // level 1's motorbike with its rig
    fw::Text* Lnumber = nullptr;                         // the level number on the driving screen
    std::vector<fw::AudioSource*> Music;                 // the sound slots, by the names below
    // Elements of Music, named after the clips the scene gives them.
    enum SoundSlot : size_t {
        kFirstTrack,
        kChime,
        kSecondTrack,
        kHarvesterSound,
        kEngineSound,
        kBikeSound,
        kWaterSound,
        kSoundSlots
    };
    fw::AudioSource* click = nullptr;           // the buttons' click, at the effects volume
    int MusicNumber = 0;                        // 0: kFirstTrack chosen, 1: kSecondTrack
    std::vector<fw::AudioSource*> Horn;         // the two horns, played in turn
    int HornNumber = 0;                         // the horn the next press plays
    std::vector<fw::GameObject*> trains;        // level 1's two trains, with animators
    fw::AudioSource* ParticlesClick = nullptr;  // heard as a guide row is reached
    bool fail = false;                          // the time ran out
    bool finishes = false;                      // the level is complete

    void awake() override;
    void start() override;
    void update() override;

    void LevelComplete();
    void LevelFail();
    void Next();
    void HOMEbutton();
    void RESTARTbutton();
    void PAUSEbutton();
    void RESUMEbutton();
    void ChangeControl();
    void ChangeMusic();
    void changeHorn();

    // The hand-over from walking to driving.
    void driveORpanelOff();
    void Drivebutton();
    fw::Routine Blacktowhite();
    fw::Routine T0();
    fw::Routine T1();
    fw::Routine T2();
    fw::Routine T3();

    /// The tractor of a vehicle index (tracktorL1 for 0 ... tracktorL4 for 3), null otherwise.
    fw::GameObject* tractorOf(int vehicle) const;
    /// Plays or stops sound slot n of Music; a missing slot is warned about, never a crash.
    void playSlot(size_t n);
    void stopSlot(size_t n);

    static void describe(fw::Describer<GamePlayController>& d);

  private:
    void applyVolumes();
    void playClick();
    void freezeTractor(bool frozen);
    void freezeDriven(bool frozen);
    // Presents the tractor of vehicle k with its slide scene; T0 ... T3 are its four runs.
    fw::Routine presentTractor(int k);
};
