#pragma once

#include <string>

#include "gameplay/LevelScript.h"
#include "platform/core/registration.h"
#include "platform/ui/ui_components.h"

/// The level countdown: 280 s of game time from the first frame, shown as minutes and seconds;
/// 2.1 s after it runs out the level is failed.
class GamePlayTimeCounter : public LevelScript {
  public:
    static inline fw::Registration<GamePlayTimeCounter> Instance;

    fw::Text* levelTime = nullptr;
    float timer = 0;
    float timerMinuts = 0;
    float timerSeconds = 0;
    fw::Text* Lnumber = nullptr;
    fw::GameObject* Instructions = nullptr;

    void awake() override;
    void start() override;
    void update() override;
    void LevelsTimer();
    static void describe(fw::Describer<GamePlayTimeCounter>& d);

    /// The display text of a remaining time: "04:40", "01:05", "00:09", "-01:-01".
    static std::string format(float remaining);

  private:
    fw::Routine loadFail();

    std::string str;
    // The countdown text last built, and the minutes and seconds it shows.
    std::string shown;
    float shownMinutes = 0, shownSeconds = 0;
    bool isTimer = false;
    bool fail = false;
};
