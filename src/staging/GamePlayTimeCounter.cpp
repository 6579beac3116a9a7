// The countdown of every level: 280 s of game time, then the level fails.
#include "staging/GamePlayTimeCounter.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "gameplay/GamePlayController.h"
#include "gameplay/chosen_vehicle.h"
#include "platform/core/class_info.h"

using namespace fw;

void GamePlayTimeCounter::describe(Describer<GamePlayTimeCounter>& d) {
    d.field("levelTime", &GamePlayTimeCounter::levelTime)
        .field("Lnumber", &GamePlayTimeCounter::Lnumber)
        .field("Instructions", &GamePlayTimeCounter::Instructions)
        .op("LevelsTimer", &GamePlayTimeCounter::LevelsTimer);
}

void GamePlayTimeCounter::awake() {
    Instance.set(*this);
}

void GamePlayTimeCounter::LevelsTimer() {
    if (levelTime) levelTime->text = "280";
}

void GamePlayTimeCounter::start() {
    LevelsTimer();
    str = levelTime ? levelTime->text : "280";
    int limit = 0;
    std::from_chars(str.data(), str.data() + str.size(), limit);
    timer = float(limit);
    isTimer = true;
    if (Lnumber) Lnumber->text = std::to_string(levelNumber());
}

// "00" pattern: at least two digits, a minus sign in front of negative values.
static std::string twoDigits(float v) {
    const long n = std::lround(v);
    char buf[24];
    std::snprintf(buf, sizeof buf, n < 0 ? "-%02ld" : "%02ld", n < 0 ? -n : n);
    return buf;
}

std::string GamePlayTimeCounter::format(float remaining) {
    // For 65.4 the minutes are floor(1.09) = 1 and the seconds floor(5.4) = 5, giving "01:05"; for
    // -0.5 both floors give -1, hence "-01:-01".
    const float minutes = std::floor(remaining / 60.f);
    const float seconds = std::floor(std::fmod(remaining, 60.f));  // keeps the sign of remaining
    return twoDigits(minutes) + ":" + twoDigits(seconds);
}

void GamePlayTimeCounter::update() {
    timer -= time().deltaTime;
    timerMinuts = std::floor(timer / 60.f);
    timerSeconds = std::floor(std::fmod(timer, 60.f));
    if (levelTime) {
        // The text only changes once a second; building it each frame is waste.
        if (shown.empty() || timerMinuts != shownMinutes || timerSeconds != shownSeconds) {
            shown = format(timer);
            shownMinutes = timerMinuts;
            shownSeconds = timerSeconds;
        }
        levelTime->text = shown;
    }
    if (timer <= 0 && isTimer) {
        // The timer stays at or below zero from here on, so clearing the flag keeps later frames
        // from starting the failure again.
        isTimer = false;
        if (!fail) startRoutine(loadFail());
    }
}

Routine GamePlayTimeCounter::loadFail() {
    fail = true;
    co_await waitSeconds(2.1);
    game().LevelFail();
}
