#include "staging/TPCpanelsControls.h"

#include "platform/core/class_info.h"
#include "platform/services/ad_service.h"

using namespace fw;

void TPCpanelsControls::describe(Describer<TPCpanelsControls>& d) {
    d.field("pausePanel", &TPCpanelsControls::pausePanel)
        .field("failPanel", &TPCpanelsControls::failPanel)
        .op("pausebutton", &TPCpanelsControls::pausebutton)
        .op("HOMEbutton", &TPCpanelsControls::HOMEbutton)
        .op("RESUMEbutton", &TPCpanelsControls::RESUMEbutton)
        .op("RESTARTbutton", &TPCpanelsControls::RESTARTbutton);
}

void TPCpanelsControls::start() {
    Intance.set(*this);
}

void TPCpanelsControls::pausebutton() {
    ads().HideTopBanner();
    ads().ShowInterstitial();
    ads().ShowBottomLeftRectangleBanner();
    setActive(pausePanel, true, "pausePanel");
}

void TPCpanelsControls::HOMEbutton() {
    loadScene("MainMenu");
    ads().HideAllBanners();
    ads().HideBottomLeftBanner();
}

void TPCpanelsControls::RESUMEbutton() {
    ads().ShowTopBanner();
    ads().HideBottomLeftBanner();
    setActive(pausePanel, false, "pausePanel");
}

void TPCpanelsControls::RESTARTbutton() {
    loadScene(2);
    ads().ShowTopBanner();
    ads().HideBottomLeftBanner();
}
