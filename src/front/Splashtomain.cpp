// The splash screen (no level): on to the main menu after a second.
#include "front/Splashtomain.h"

void Splashtomain::start() {
    startRoutine(toMainMenu());
}

fw::Routine Splashtomain::toMainMenu() {
    co_await fw::waitSeconds(1);
    loadScene(1);
}

void Splashtomain::describe(fw::Describer<Splashtomain>&) {}
