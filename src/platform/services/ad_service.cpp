/*
 * Each call is recorded under its own name and then changes the banner flags or the number of
 * waiting interstitials, which the window reads.
 */
#include "platform/services/ad_service.h"

#include <algorithm>

namespace fw {

void AdService::ShowTopBanner() {
    calls_.push_back("ShowTopBanner");
    top_ = true;
}

void AdService::ShowBottomLeftRectangleBanner() {
    calls_.push_back("ShowBottomLeftRectangleBanner");
    bottomLeft_ = true;
}

void AdService::HideTopBanner() {
    calls_.push_back("HideTopBanner");
    top_ = false;
}

void AdService::HideBottomLeftBanner() {
    calls_.push_back("HideBottomLeftBanner");
    bottomLeft_ = false;
}

void AdService::HideAllBanners() {
    calls_.push_back("HideAllBanners");
    top_ = false;
    bottomLeft_ = false;
}

void AdService::ShowInterstitial() {
    calls_.push_back("ShowInterstitial");
    ++pendingInterstitials_;
}

// Matches the whole recorded name; HideAllBanners is recorded once, not as two single hides.
int AdService::count(const std::string& call) const {
    return int(std::count(calls_.begin(), calls_.end(), call));
}

}  // namespace fw
