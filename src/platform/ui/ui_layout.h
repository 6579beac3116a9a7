#pragma once

#include <vector>

#include "platform/core/math.h"

namespace fw {

class Canvas;
class GameObject;
class Scene;

/// A rectangle in window pixels, origin top-left, y down.
struct ScreenRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
    Vec2 centre() const { return {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f}; }
    bool contains(Vec2 p) const { return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1; }
    bool overlaps(const ScreenRect& o) const {
        return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
    }
};

/// Places UI elements in a window. Canvases are laid out on a 1280x720 reference screen scaled
/// by the geometric mean of the width and height ratios; the canvas itself always covers the
/// whole window, so an element anchored to a corner stays in that corner at any aspect ratio.
/// An element's rectangle is taken from its UiRect inside the nearest ancestor's rectangle;
/// its transform's local x and y add to the offset and its local scale scales it about its
/// pivot (animated popups); an object without a UiRect covers its parent's rectangle.
/// A button or slider is never smaller than a fingertip: on a small screen it grows about its
/// middle to kMinTargetPoints in each direction (points: the window's own units, CSS pixels in
/// a browser; `pixelsPerPoint` is how many drawn pixels make one).
class UiLayout {
  public:
    static constexpr float kReferenceWidth = 1280, kReferenceHeight = 720;
    static constexpr float kMinTargetPoints = 44;

    UiLayout(int windowWidth, int windowHeight, float pixelsPerPoint = 1);
    float scale() const { return scale_; }
    float pixelsPerPoint() const { return pixelsPerPoint_; }
    int windowWidth() const { return w_; }
    int windowHeight() const { return h_; }

    /// The rectangle of o in window pixels; the whole window for a canvas or an object that is
    /// on no canvas.
    ScreenRect rectOf(const GameObject& o) const;
    /// The canvas o is drawn on, or null.
    static Canvas* canvasOf(const GameObject& o);

    /// The live canvases of a scene in drawing order: sortOrder, then scene order.
    static std::vector<Canvas*> canvases(const Scene& scene);

  private:
    // Reference-unit rectangle, y up from the bottom of the window.
    struct Box {
        float x0, y0, x1, y1;
    };
    Box boxOf(const GameObject& o) const;

    int w_, h_;
    float scale_;
    float pixelsPerPoint_;
};

}  // namespace fw
