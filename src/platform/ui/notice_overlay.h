#pragma once

#include <string>

#include "platform/core/math.h"
#include "platform/ui/ui_layout.h"

struct ImDrawList;
struct ImFont;

namespace fw {

class Notices;

/// The player's notices as strips near the top of the screen, over the game but taking no
/// input; and, when a scene failed to load, an error screen with the message and two ways on.
class NoticeOverlay {
  public:
    enum class Choice { None, Menu, Quit };

    void draw(const Notices& notices, const std::string& loadFailure, const UiLayout& layout,
              ImDrawList* list, ImFont* font) const;
    /// True when the error screen is up: it takes every press, and `choice` names the button hit.
    bool pointerDown(Vec2 p, const std::string& loadFailure, const UiLayout& layout,
                     Choice& choice) const;

    /// The strip of the `index`th notice shown, wide enough for text of that width.
    static ScreenRect noticeRect(const UiLayout& layout, int index, float textWidth);
    static ScreenRect menuButtonRect(const UiLayout& layout);
    static ScreenRect quitButtonRect(const UiLayout& layout);
};

}  // namespace fw
