/*
 * Lays out and draws the notice strips and the error screen, and tells which error button a press
 * hit. The overlay keeps no state: an empty loadFailure means there is no error screen, and both
 * draw() and pointerDown() decide by that string. They also share the button rectangles, so both
 * need the same layout for presses to match the picture.
 */
#include "platform/ui/notice_overlay.h"

#include <imgui.h>

#include <algorithm>

#include "platform/services/notices.h"

namespace fw {
namespace {

// Below the top banner's strip, so an advertisement never hides a notice.
constexpr float kTop = 72, kWidth = 820, kHeight = 46, kGap = 8;
constexpr float kButtonWidth = 260, kButtonHeight = 72;

void centredText(ImDrawList* list, ImFont* font, float px, const ScreenRect& r, const char* text,
                 ImU32 colour) {
    const ImVec2 size = font->CalcTextSizeA(px, FLT_MAX, 0, text);
    list->AddText(font, px, {(r.x0 + r.x1 - size.x) / 2, (r.y0 + r.y1 - size.y) / 2}, colour, text);
}

void button(ImDrawList* list, ImFont* font, float s, const ScreenRect& r, const char* text) {
    list->AddRectFilled({r.x0, r.y0}, {r.x1, r.y1}, IM_COL32(235, 235, 235, 255), 10 * s);
    centredText(list, font, 30 * s, r, text, IM_COL32(20, 24, 32, 255));
}

}  // namespace

ScreenRect NoticeOverlay::noticeRect(const UiLayout& l, int index, float textWidth) {
    const float s = l.scale(), window = float(l.windowWidth());
    // At least kWidth, wider for long text, but held 8 units clear of each window edge. At scale 1
    // in a 1280 window, a textWidth of 900 gives 900 and one of 1400 gives 1264.
    const float w = std::min(std::max(kWidth * s, textWidth), window - 16 * s);
    const float x = (window - w) / 2;
    const float y = (kTop + float(index) * (kHeight + kGap)) * s;
    return {x, y, x + w, y + kHeight * s};
}

ScreenRect NoticeOverlay::menuButtonRect(const UiLayout& l) {
    const float s = l.scale();
    const float cx = float(l.windowWidth()) / 2, y = float(l.windowHeight()) * 0.68f;
    return {cx - (kButtonWidth + 20) * s, y, cx - 20 * s, y + kButtonHeight * s};
}

ScreenRect NoticeOverlay::quitButtonRect(const UiLayout& l) {
    const ScreenRect m = menuButtonRect(l);
    // The sum of the distances from the centre to both edges of the menu button, which mirrors it.
    // At scale 1 and width 1280 the menu button spans 360 to 620, the shift is 280 + 20 = 300, and
    // this one spans 660 to 920.
    const float cx = float(l.windowWidth()) / 2, shift = cx - m.x0 + (cx - m.x1);
    return {m.x0 + shift, m.y0, m.x1 + shift, m.y1};
}

void NoticeOverlay::draw(const Notices& notices, const std::string& loadFailure, const UiLayout& l,
                         ImDrawList* list, ImFont* font) const {
    const float s = l.scale();
    int row = 0;
    for (const Notices::Entry* e : notices.shown()) {
        const float text = font->CalcTextSizeA(24 * s, FLT_MAX, 0, e->text.c_str()).x;
        // The extra 48 units leave 24 on either side of the text.
        const ScreenRect r = noticeRect(l, row++, text + 48 * s);
        list->AddRectFilled({r.x0, r.y0}, {r.x1, r.y1}, IM_COL32(120, 28, 24, 230), 8 * s);
        list->AddRect({r.x0, r.y0}, {r.x1, r.y1}, IM_COL32(255, 210, 120, 255), 8 * s, 0, 2 * s);
        centredText(list, font, 24 * s, r, e->text.c_str(), IM_COL32(255, 255, 255, 255));
    }
    // The notices are already in the list, so the opaque fill below covers them while the error
    // screen is up.
    if (loadFailure.empty()) return;
    const float w = float(l.windowWidth()), h = float(l.windowHeight());
    list->AddRectFilled({0, 0}, {w, h}, IM_COL32(18, 20, 30, 255));
    centredText(list, font, 44 * s, {0, h * 0.16f, w, h * 0.26f}, "The game could not go on",
                IM_COL32(255, 210, 120, 255));
    // The loader's message may run over several lines; it is wrapped to the screen.
    const float px = 22 * s, margin = w * 0.1f;
    list->AddText(font, px, {margin, h * 0.32f}, IM_COL32(235, 235, 235, 255), loadFailure.c_str(),
                  nullptr, w - 2 * margin);
    button(list, font, s, menuButtonRect(l), "Main menu");
    button(list, font, s, quitButtonRect(l), "Quit");
}

bool NoticeOverlay::pointerDown(Vec2 p, const std::string& loadFailure, const UiLayout& l,
                                Choice& choice) const {
    // Reset before the early return, so the caller never reads a choice from an earlier press.
    choice = Choice::None;
    if (loadFailure.empty()) return false;
    if (menuButtonRect(l).contains(p)) choice = Choice::Menu;
    if (quitButtonRect(l).contains(p)) choice = Choice::Quit;
    return true;
}

}  // namespace fw
