/*
 * Turns the ad service's requests into placeholder drawing and press handling. update() takes the
 * pending interstitials and stores the time that draw() reads for the countdown bar, so it has to
 * run before draw() in a frame. The banners keep no state here: draw() asks the service each time
 * whether they are up. The close button's rectangle serves both drawing and hit testing, so the
 * two cannot drift apart.
 */
#include "platform/ui/ad_overlay.h"

#include <imgui.h>

#include <algorithm>

#include "platform/services/ad_service.h"

namespace fw {

void AdOverlay::update(AdService& ads, double realTime) {
    now_ = realTime;
    // Requests are drained even while hidden, so none waits to pop up once the overlay is
    // unhidden. Several pending at once merge into one interstitial, and a request during a
    // showing restarts its time.
    while (ads.pendingInterstitials() > 0) {
        ads.takeInterstitial();
        if (!hidden_) {
            interstitial_ = true;
            shownAt_ = realTime;
        }
    }
    if (interstitial_ && realTime - shownAt_ >= kInterstitialSeconds) interstitial_ = false;
}

ScreenRect AdOverlay::topBannerRect(const UiLayout& l) {
    const float w = 640 * l.scale(), h = 56 * l.scale();
    const float x = (float(l.windowWidth()) - w) / 2;
    return {x, 0, x + w, h};
}

// The rectangle banner stands at the right edge, above the pedals and the horn and below the
// top buttons: at the bottom left it would lie over the steering, and at the top left over BACK.
ScreenRect AdOverlay::rectangleBannerRect(const UiLayout& l) {
    const float w = 300 * l.scale(), h = 250 * l.scale();
    // The bottom edge sits 258 scaled units above the window's: at scale 1 in a window 720 high
    // the banner spans y 212 to 462.
    const float x = float(l.windowWidth()), y = float(l.windowHeight()) - 258 * l.scale();
    return {x - w, y - h, x, y};
}

ScreenRect AdOverlay::closeButtonRect(const UiLayout& l) {
    const float s = 64 * l.scale(), m = 16 * l.scale();
    const float x = float(l.windowWidth());
    return {x - s - m, m, x - m, m + s};
}

void AdOverlay::draw(const AdService& ads, const UiLayout& l, ImDrawList* list,
                     ImFont* font) const {
    if (hidden_) return;
    const float s = l.scale();
    auto label = [&](const ScreenRect& r, const char* text, float px) {
        const ImVec2 size = font->CalcTextSizeA(px, FLT_MAX, 0, text);
        list->AddText(font, px, {(r.x0 + r.x1 - size.x) / 2, (r.y0 + r.y1 - size.y) / 2},
                      IM_COL32(255, 255, 255, 230), text);
    };
    auto placeholder = [&](const ScreenRect& r, const char* text) {
        list->AddRectFilled({r.x0, r.y0}, {r.x1, r.y1}, IM_COL32(30, 30, 36, 235));
        list->AddRect({r.x0, r.y0}, {r.x1, r.y1}, IM_COL32(250, 200, 40, 255), 0, 0, 2 * s);
        label(r, text, 22 * s);
    };
    if (ads.topBannerShown()) placeholder(topBannerRect(l), "AD  banner");
    if (ads.bottomLeftShown()) placeholder(rectangleBannerRect(l), "AD  300 x 250");
    if (interstitial_) {
        const ScreenRect all{0, 0, float(l.windowWidth()), float(l.windowHeight())};
        list->AddRectFilled({0, 0}, {all.x1, all.y1}, IM_COL32(16, 18, 28, 245));
        label(all, "Advertisement", 56 * s);
        // The share of time left sets the bar's length: 1.5 s into the 3 s gives 0.5, so the bar
        // runs from a quarter to half of the width.
        const float left =
            float(std::clamp(1.0 - (now_ - shownAt_) / kInterstitialSeconds, 0.0, 1.0));
        const float by = all.y1 - 40 * s;
        list->AddRectFilled({all.x1 * 0.25f, by}, {all.x1 * (0.25f + 0.5f * left), by + 10 * s},
                            IM_COL32(250, 200, 40, 255), 5 * s);
        const ScreenRect c = closeButtonRect(l);
        list->AddCircleFilled({c.centre().x, c.centre().y}, c.width() / 2,
                              IM_COL32(240, 240, 240, 255));
        const float k = c.width() * 0.22f;
        const Vec2 m = c.centre();
        list->AddLine({m.x - k, m.y - k}, {m.x + k, m.y + k}, IM_COL32(20, 20, 20, 255), 5 * s);
        list->AddLine({m.x - k, m.y + k}, {m.x + k, m.y - k}, IM_COL32(20, 20, 20, 255), 5 * s);
    }
}

bool AdOverlay::pointerDown(Vec2 p, const UiLayout& l, double realTime) {
    // It may have run its time since it was last drawn.
    if (interstitial_ && realTime - shownAt_ >= kInterstitialSeconds) interstitial_ = false;
    if (!interstitial_) return false;
    // Closing comes before the hit test, so the return value only decides whether the game also
    // gets the press.
    interstitial_ = false;
    return closeButtonRect(l).contains(p);
}

}  // namespace fw
