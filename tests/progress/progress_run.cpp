/*
 * Puts the showroom and gameplay scripts into one bare scene on a given data folder, so a test can
 * buy or complete a level without playing. Both actions take the notice count first and compare it
 * afterwards, so a notice posted in between counts as a failed save. Seeding and reading back open
 * their own store, without the fault layer.
 */
#include "progress/progress_run.h"

#include <cstdlib>

#include "app/game_classes.h"
#include "front/MenuController.h"
#include "front/TracktorSelection.h"
#include "gameplay/GamePlayController.h"
#include "platform/core/registration.h"
#include "platform/core/scene.h"
#include "progress/fault_vfs.h"

namespace fw::test {

Saved readSaved(const std::filesystem::path& dir) {
    // Declared before the store, which is given its address, so it is destroyed after it.
    Warnings quiet;
    quiet.setEcho(false);
    Store store(dir, &quiet);
    return {store.getInt("Coin"), store.getInt("levels"), store.getInt("Car1")};
}

void seed(const std::filesystem::path& dir, const Saved& s) {
    Store store(dir);
    store.update([&](Store::Change& c) {
        c.setInt("Coin", s.coin);
        c.setInt("levels", s.levels);
        c.setInt("Car1", s.car1);
    });
}

int agreedCoins(const Saved& from, const Saved& s) {
    // The price counts only for a newly owned tractor: from 10000 coins and marker 3, marker 4
    // with the tractor bought agrees with 10000 + 1000 - 2000 = 9000.
    const int bought = s.car1 == 1 && from.car1 != 1 ? TracktorSelection::priceOf(1) : 0;
    return from.coin + 1000 * (s.levels - from.levels) - bought;
}

ProgressRun::ProgressRun(const std::filesystem::path& dir, bool faultLayer) {
    app::registerGameClasses();
    EngineOptions options;
    options.dataDir = dir;
    options.echoLog = false;
    options.echoWarnings = std::getenv("FW_ECHO") != nullptr;
    Store::Options store;
    if (faultLayer) store.vfs = FaultVfs::get().kName;
    engine_ = std::make_unique<Engine>(options, store);
    auto scene = std::make_shared<Scene>(*engine_, "progress", 2);
    GameObject& root = scene->createObject("Progress");
    GameObject& select = scene->createObject("SelectButton");
    buyButton_ = &scene->createObject("BuyButton");
    showroom_ = &root.addComponent<TracktorSelection>();
    showroom_->SelectButton = &select;
    showroom_->BuyButton = buyButton_;
    gameplay_ = &root.addComponent<GamePlayController>();
    engine_->installScene(std::move(scene));
    engine_->frame(1.0 / 60.0);
}

ProgressRun::~ProgressRun() {
    // Runs before the members are destroyed, so the engine still exists during the reset.
    RegistrationBase::resetAll();
}

bool ProgressRun::buy() {
    const long before = notices();
    showroom_->currentCar = 1;
    // Shown first, so that finding it hidden afterwards means this purchase hid it.
    buyButton_->setActive(true);
    showroom_->BuyMethod();
    return !buyButton_->activeSelf() && notices() == before;
}

bool ProgressRun::completeLevel(int n) {
    const long before = notices();
    MenuController::levelNo = n;
    gameplay_->finishes = gameplay_->fail = false;
    gameplay_->LevelComplete();
    // The player goes on only through the complete panel's buttons, which wait for the save.
    engine_->store().settle();
    return notices() == before;
}

}  // namespace fw::test
