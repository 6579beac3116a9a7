// The on-foot screen's pause panel and buttons (levels 1 and 4), with the game going on.
#include "staging/TPCpanelsControls.h"

#include "platform/core/class_info.h"

using namespace fw;

// Binds the on-foot screen's buttons by name to handlers that hand over to the shared LevelScript
// helpers. Pause and resume are one helper call with opposite flags on pausePanel; failPanel is
// bound here but no handler below uses it.
void TPCpanelsControls::describe(Describer<TPCpanelsControls>& d) {
    d.field("pausePanel", &TPCpanelsControls::pausePanel)
        .field("failPanel", &TPCpanelsControls::failPanel)
        .op("pausebutton", &TPCpanelsControls::pausebutton)
        .op("HOMEbutton", &TPCpanelsControls::HOMEbutton)
        .op("RESUMEbutton", &TPCpanelsControls::RESUMEbutton)
        .op("RESTARTbutton", &TPCpanelsControls::RESTARTbutton);
}

// Registered in the start step, not in awake as LevelsController is.
void TPCpanelsControls::start() {
    Intance.set(*this);
}

void TPCpanelsControls::pausebutton() {
    showPausePanel(pausePanel, true);
}

void TPCpanelsControls::HOMEbutton() {
    goHome();
}

void TPCpanelsControls::RESUMEbutton() {
    showPausePanel(pausePanel, false);
}

void TPCpanelsControls::RESTARTbutton() {
    restartLevel();
}
