// The ad placeholders the window draws: which banners are up, and each interstitial shown once.
#include "platform/services/ad_service.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(AdService, BannersFollowTheLastCallAndHideAllTakesBoth) {
    AdService ads;
    ads.ShowTopBanner();
    ads.ShowBottomLeftRectangleBanner();
    EXPECT_TRUE(ads.topBannerShown() && ads.bottomLeftShown());
    ads.HideTopBanner();
    EXPECT_FALSE(ads.topBannerShown());
    EXPECT_TRUE(ads.bottomLeftShown());
    ads.ShowTopBanner();
    ads.HideAllBanners();
    EXPECT_FALSE(ads.topBannerShown() || ads.bottomLeftShown());
    EXPECT_EQ(ads.count("ShowTopBanner"), 2);
    EXPECT_EQ(ads.calls().back(), "HideAllBanners");
}

TEST(AdService, EachInterstitialAskedForIsShownOnce) {
    AdService ads;
    ads.ShowInterstitial();
    ads.ShowInterstitial();  // a pause and a fail panel in the same frame
    EXPECT_EQ(ads.pendingInterstitials(), 2);
    ads.takeInterstitial();
    ads.takeInterstitial();
    ads.takeInterstitial();  // one take too many owes nothing to the next request
    EXPECT_EQ(ads.pendingInterstitials(), 0);
    ads.ShowInterstitial();
    EXPECT_EQ(ads.pendingInterstitials(), 1);
}

}  // namespace
}  // namespace fw
