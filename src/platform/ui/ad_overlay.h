#pragma once

#include "platform/core/math.h"
#include "platform/ui/ui_layout.h"

struct ImDrawList;
struct ImFont;

namespace fw {

class AdService;

/// Placeholders for the advertising service's calls, drawn over everything: a strip along the
/// top while the top banner is shown, a rectangle at the right edge for the "bottom-left"
/// rectangle banner (clear of the on-screen driving controls and the panels' buttons), and an
/// interstitial that covers the screen until the player closes it or 3 s of real time pass. The
/// game keeps running under them. Hidden, it still takes the interstitial requests but draws
/// nothing.
class AdOverlay {
  public:
    static constexpr double kInterstitialSeconds = 3.0;

    void setHidden(bool hidden) { hidden_ = hidden; }
    bool hidden() const { return hidden_; }

    /// Takes requested interstitials; `realTime` in seconds.
    void update(AdService& ads, double realTime);
    void draw(const AdService& ads, const UiLayout& layout, ImDrawList* list, ImFont* font) const;
    bool interstitialShown() const { return interstitial_; }
    void closeInterstitial() { interstitial_ = false; }

    /// True when the overlay takes a press. Any press closes the interstitial (it is a
    /// placeholder: there is nothing to open); one on its close button is taken, any other goes
    /// on to the game, so a tap aimed at a button is not lost. `realTime` as in update().
    bool pointerDown(Vec2 p, const UiLayout& layout, double realTime);

    static ScreenRect topBannerRect(const UiLayout& layout);
    static ScreenRect rectangleBannerRect(const UiLayout& layout);
    static ScreenRect closeButtonRect(const UiLayout& layout);

  private:
    bool hidden_ = false;
    bool interstitial_ = false;
    double shownAt_ = 0;
    double now_ = 0;
};

}  // namespace fw
