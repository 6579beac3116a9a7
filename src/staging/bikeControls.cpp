// The bike screen's pause panel and buttons (the bike's ride), with the game going on.
#include "staging/bikeControls.h"

#include "platform/core/class_info.h"

using namespace fw;

void bikeControls::describe(Describer<bikeControls>& d) {
    d.field("pause", &bikeControls::pause)
        .op("pausebutton", &bikeControls::pausebutton)
        .op("HOMEbutton", &bikeControls::HOMEbutton)
        .op("RESUMEbutton", &bikeControls::RESUMEbutton)
        .op("RESTARTbutton", &bikeControls::RESTARTbutton);
}

void bikeControls::pausebutton() {
    showPausePanel(pause, true);
}

void bikeControls::HOMEbutton() {
    goHome();
}

void bikeControls::RESUMEbutton() {
    showPausePanel(pause, false);
}

void bikeControls::RESTARTbutton() {
    restartLevel();
}
