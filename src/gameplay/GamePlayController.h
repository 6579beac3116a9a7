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

    fw::GameObject* CompletePanel = nullptr;
    fw::GameObject* GameCompletePanel = nullptr;  // over the complete panel once level 10 is won
    fw::GameObject* PausePanel = nullptr;
    fw::GameObject* failPanel = nullptr;
    fw::GameObject* VehicleShowPanel = nullptr;
    int controlNumb = 0;
    fw::GameObject* playerHarvest = nullptr;
    fw::GameObject* playerBike = nullptr;
    std::vector<fw::GameObject*> CubeForDrive;
    fw::GameObject* tracktorL1 = nullptr;
    fw::GameObject* tracktorL2 = nullptr;
    fw::GameObject* tracktorL3 = nullptr;
    fw::GameObject* tracktorL4 = nullptr;
    fw::GameObject* collidertoDrivetracktor1 = nullptr;
    fw::GameObject* bikeLevel1 = nullptr;
    fw::Text* Lnumber = nullptr;
    std::vector<fw::AudioSource*> Music;  // the sound slots, by the names below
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
    fw::AudioSource* click = nullptr;
    int MusicNumber = 0;
    std::vector<fw::AudioSource*> Horn;
    int HornNumber = 0;
    std::vector<fw::GameObject*> trains;
    fw::AudioSource* ParticlesClick = nullptr;
    bool fail = false;
    bool finishes = false;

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
