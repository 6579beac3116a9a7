#pragma once

// The two saves that pair values, made by the game's own scripts on a real data folder: the
// showroom's purchase (coins down, tractor owned) and the level reward (coins up, marker raised).

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

class TracktorSelection;
class GamePlayController;

namespace fw::test {

struct Saved {
    int coin = 0;
    int levels = 0;
    int car1 = 0;
};

/// What a fresh start of the game would read from the folder (no fault layer).
Saved readSaved(const std::filesystem::path& dir);
void seed(const std::filesystem::path& dir, const Saved& s);
/// The coins that agree with the rest of `s`, from a start of `from`: 1000 for each level the
/// marker rose, the price of vehicle 1 when it is owned.
int agreedCoins(const Saved& from, const Saved& s);

class ProgressRun {
  public:
    explicit ProgressRun(const std::filesystem::path& dir, bool faultLayer = true);
    ~ProgressRun();

    /// Presses buy on vehicle 1; true when the player was shown it bought and told no problem.
    bool buy();
    /// Completes level `n`; true when the player was told no problem.
    bool completeLevel(int n);
    Engine& engine() { return *engine_; }
    long notices() const { return engine_->notices().posted(); }

  private:
    std::unique_ptr<Engine> engine_;
    TracktorSelection* showroom_ = nullptr;
    GamePlayController* gameplay_ = nullptr;
    GameObject* buyButton_ = nullptr;
};

}  // namespace fw::test
