#include "staging/bikeControls.h"

#include "platform/core/class_info.h"
#include "platform/services/ad_service.h"

using namespace fw;

void bikeControls::describe(Describer<bikeControls>& d) {
    d.field("pause", &bikeControls::pause)
        .op("pausebutton", &bikeControls::pausebutton)
        .op("HOMEbutton", &bikeControls::HOMEbutton)
        .op("RESUMEbutton", &bikeControls::RESUMEbutton)
        .op("RESTARTbutton", &bikeControls::RESTARTbutton);
}

void bikeControls::pausebutton() {
    setActive(pause, true, "pause");
    ads().HideTopBanner();
    ads().ShowInterstitial();
    ads().ShowBottomLeftRectangleBanner();
}

void bikeControls::HOMEbutton() {
    loadScene("MainMenu");
    ads().HideAllBanners();
    ads().HideBottomLeftBanner();
}

void bikeControls::RESUMEbutton() {
    ads().ShowTopBanner();
    ads().HideBottomLeftBanner();
    setActive(pause, false, "pause");
}

void bikeControls::RESTARTbutton() {
    loadScene(2);
    ads().ShowTopBanner();
    ads().HideBottomLeftBanner();
}
