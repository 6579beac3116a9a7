// The gameplay controller, in every level: the level's start, volumes, music and horn slots,
// its outcome (reward, progress, panels), pause, restart, next level and home.
#include "gameplay/GamePlayController.h"

#include <cstdint>
#include <string>

#include "front/MenuController.h"
#include "front/store_keys.h"
#include "gameplay/chosen_vehicle.h"
#include "platform/core/class_info.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/store.h"
#include "platform/vehicle/driving_controls.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_system.h"
#include "tractor/playerScript.h"

using namespace fw;

namespace {

constexpr int kLastLevel = 10;

struct Volumes {
    float music;
    float effects;
};

// The menu's sliders as they stood when the menu was left; a level started straight from the
// command line has no menu, so the stored settings stand in (half volume when never set).
Volumes menuVolumes(const Store& store) {
    // Both sliders must be there for the menu to count. With either one missing neither is read,
    // and both volumes come from the store.
    if (MenuController* menu = MenuController::Intance.get();
        menu && menu->MusicSlider && menu->SfxSlider)
        return {menu->MusicSlider->value(), menu->SfxSlider->value()};
    auto stored = [&](std::string_view key) {
        // Each key falls back by itself: with music stored as 0.8 and effects never set, the
        // result is 0.8 and 0.5.
        return store.hasKey(key) ? store.getFloat(key) : 0.5f;
    };
    return {stored(store_key::voluemvalue), stored(store_key::Sfxvalue)};
}

}  // namespace

void GamePlayController::describe(Describer<GamePlayController>& d) {
    d.field("CompletePanel", &GamePlayController::CompletePanel)
        .field("GameCompletePanel", &GamePlayController::GameCompletePanel)
        .field("PausePanel", &GamePlayController::PausePanel)
        .field("failPanel", &GamePlayController::failPanel)
        .field("VehicleShowPanel", &GamePlayController::VehicleShowPanel)
        .field("controlNumb", &GamePlayController::controlNumb)
        .field("playerHarvest", &GamePlayController::playerHarvest)
        .field("playerBike", &GamePlayController::playerBike)
        .field("CubeForDrive", &GamePlayController::CubeForDrive)
        .field("tracktorL1", &GamePlayController::tracktorL1)
        .field("tracktorL2", &GamePlayController::tracktorL2)
        .field("tracktorL3", &GamePlayController::tracktorL3)
        .field("tracktorL4", &GamePlayController::tracktorL4)
        .field("collidertoDrivetracktor1", &GamePlayController::collidertoDrivetracktor1)
        .field("bikeLevel1", &GamePlayController::bikeLevel1)
        .field("Lnumber", &GamePlayController::Lnumber)
        .field("Music", &GamePlayController::Music)
        .field("click", &GamePlayController::click)
        .field("MusicNumber", &GamePlayController::MusicNumber)
        .field("Horn", &GamePlayController::Horn)
        .field("HornNumber", &GamePlayController::HornNumber)
        .field("trains", &GamePlayController::trains)
        .field("ParticlesClick", &GamePlayController::ParticlesClick)
        .op("LevelComplete", &GamePlayController::LevelComplete)
        .op("LevelFail", &GamePlayController::LevelFail)
        .op("Next", &GamePlayController::Next)
        .op("HOMEbutton", &GamePlayController::HOMEbutton)
        .op("RESTARTbutton", &GamePlayController::RESTARTbutton)
        .op("PAUSEbutton", &GamePlayController::PAUSEbutton)
        .op("RESUMEbutton", &GamePlayController::RESUMEbutton)
        .op("ChangeControl", &GamePlayController::ChangeControl)
        .op("ChangeMusic", &GamePlayController::ChangeMusic)
        .op("changeHorn", &GamePlayController::changeHorn)
        .op("driveORpanelOff", &GamePlayController::driveORpanelOff)
        .op("Drivebutton", &GamePlayController::Drivebutton);
}

GameObject* GamePlayController::tractorOf(int vehicle) const {
    switch (vehicle) {
        case 0:
            return tracktorL1;
        case 1:
            return tracktorL2;
        case 2:
            return tracktorL3;
        case 3:
            return tracktorL4;
        default:
            return nullptr;
    }
}

void GamePlayController::playSlot(size_t n) {
    if (AudioSource* s = at(Music, n)) s->play();
}

void GamePlayController::stopSlot(size_t n) {
    if (AudioSource* s = at(Music, n)) s->stop();
}

void GamePlayController::playClick() {
    if (click)
        click->play();
    else
        warnMissing(nameOf(&click));
}

// The horns share the music volume, and the effects volume goes to the click sound. Null entries
// in either list are skipped, so a scene may leave slots empty.
void GamePlayController::applyVolumes() {
    const Volumes v = menuVolumes(store());
    for (AudioSource* s : Music)
        if (s) s->setVolume(v.music);
    for (AudioSource* s : Horn)
        if (s) s->setVolume(v.music);
    if (click) click->setVolume(v.effects);
}

// Registered at creation, so every script's start step finds it.
void GamePlayController::awake() {
    Instance.set(*this);
}

void GamePlayController::start() {
    ads().ShowTopBanner();
    setTimeScale(1);
    applyVolumes();
    if (Lnumber) Lnumber->text = std::to_string(levelNumber());
    if (levelNumber() == 1) {
        // Level 1 begins on the motorbike; the chosen tractor comes after the showroom visit.
        if (GameObject* tractor = tractorOf(chosenVehicle())) {
            tractor->setActive(false);
            setActive(bikeLevel1, true);
        }
    }
}

// Runs every frame, so a time scale set elsewhere does not last, and a slider moved during play is
// heard on the next frame. This is why pausing cannot be done by stopping the clock.
void GamePlayController::update() {
    setTimeScale(1);
    applyVolumes();
}

void GamePlayController::LevelComplete() {
    if (finishes) return;  // a time-out before does not take the win away
    ads().HideTopBanner();
    ads().ShowBottomLeftRectangleBanner();
    ads().ShowInterstitial();
    setTimeScale(1);
    finishes = true;
    const int n = levelNumber();
    // The reward and the progress marker are saved together or not at all, off the frame; the
    // panel's buttons load a scene, which waits for the save.
    store().save([n](Store::Change& c) {
        // A balance edited up to the limit stays there rather than wrapping.
        const int32_t coins = c.getInt(store_key::Coin);
        c.setInt(store_key::Coin, coins > INT32_MAX - 1000 ? INT32_MAX : coins + 1000);
        const int s = c.getInt(store_key::levels);
        if (s < n + 1 && s <= 9) c.setInt(store_key::levels, n + 1);
    });
    setActive(CompletePanel, true);
    // The last level won is the game won: say so before its button goes on to the menu.
    if (n == kLastLevel) setActive(GameCompletePanel, true);
}

void GamePlayController::LevelFail() {
    setTimeScale(1);
    // A won level is never reported as lost.
    if (fail || finishes) return;
    ads().ShowBottomLeftRectangleBanner();
    fail = true;
    showFailPanel(failPanel, &object());  // the controller carries the time-out's reason
}

void GamePlayController::Next() {
    playClick();
    setTimeScale(1);
    if (levelNumber() < 10) {
        playAds();
        ++MenuController::levelNo;
        loadScene(scene().buildIndex());
    } else {
        loadScene("MainMenu");
        ads().HideBottomLeftBanner();
    }
}

void GamePlayController::HOMEbutton() {
    playClick();
    goHome();
}

void GamePlayController::RESTARTbutton() {
    playClick();
    restartLevel();
}

// Reaches the tractor through its script's registration, whichever vehicle is being driven. The
// hand-over uses it to release the tractor, while pause and resume use freezeDriven.
void GamePlayController::freezeTractor(bool frozen) {
    playerScript* tractor = playerScript::Instance.require(*this);
    if (!tractor) return;
    if (auto* body = componentOf<Rigidbody>(&tractor->object())) body->setKinematic(frozen);
}

// The vehicle the player drives, which is the tractor until the harvester takes over (level 7's
// harvest, level 8): pausing must stop what the player is driving.
void GamePlayController::freezeDriven(bool frozen) {
    const auto* vehicles = scene().findSystem<VehicleSystem>();
    VehicleController* driven = vehicles ? vehicles->driven() : nullptr;
    // A kinematic body is no longer moved by forces, which holds the vehicle while the clock runs
    // on. With no vehicle system, no driven vehicle or no body, nothing is frozen.
    if (Rigidbody* body = driven ? driven->body() : nullptr) body->setKinematic(frozen);
}

void GamePlayController::PAUSEbutton() {
    pauseAds();
    playClick();
    setActive(PausePanel, true);
    freezeDriven(true);
}

void GamePlayController::RESUMEbutton() {
    playAds();
    playClick();
    setActive(PausePanel, false);
    freezeDriven(false);
}

void GamePlayController::ChangeControl() {
    playClick();
    // Flips between 0 and 1, and any other value goes to 0. Doubling then selects scheme 2 for 1
    // and scheme 0 for 0, so scheme 1 is not reached from here.
    controlNumb = controlNumb == 0 ? 1 : 0;
    SetMobileControlScheme(controlNumb * 2);
}

void GamePlayController::ChangeMusic() {
    playClick();
    if (MusicNumber != 0) {
        MusicNumber = 0;
        playSlot(kFirstTrack);
        for (size_t n : {kChime, kSecondTrack, kHarvesterSound, kEngineSound}) stopSlot(n);
        log().write("3");
    } else {
        MusicNumber = 1;
        playSlot(kSecondTrack);
        for (size_t n : {kChime, kFirstTrack, kHarvesterSound, kEngineSound}) stopSlot(n);
        log().write("1");
    }
}

void GamePlayController::changeHorn() {
    playClick();
    AudioSource* horn = nullptr;
    // The number picks the horn for this press and is flipped for the next one. Starting at 0, the
    // presses sound slot 0, then slot 1, then slot 0 again.
    if (HornNumber != 0) {
        HornNumber = 0;
        horn = at(Horn, 1);
    } else {
        HornNumber = 1;
        horn = at(Horn, 0);
    }
    if (horn) horn->play();
}
