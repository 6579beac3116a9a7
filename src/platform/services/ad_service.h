#pragma once

#include <string>
#include <vector>

namespace fw {

/// The advertising service. There is no ad network: the calls are recorded and the banner
/// state is kept for the window to draw placeholders. Ads never pause the game.
class AdService {
  public:
    void ShowTopBanner();
    void ShowBottomLeftRectangleBanner();
    void HideTopBanner();
    void HideBottomLeftBanner();
    void HideAllBanners();
    void ShowInterstitial();

    const std::vector<std::string>& calls() const { return calls_; }
    int count(const std::string& call) const;
    bool topBannerShown() const { return top_; }
    bool bottomLeftShown() const { return bottomLeft_; }
    /// Interstitials requested and not yet taken by the window.
    int pendingInterstitials() const { return pendingInterstitials_; }
    void takeInterstitial() {
        if (pendingInterstitials_ > 0) --pendingInterstitials_;
    }

  private:
    std::vector<std::string> calls_;
    bool top_ = false;
    bool bottomLeft_ = false;
    int pendingInterstitials_ = 0;
};

}  // namespace fw
