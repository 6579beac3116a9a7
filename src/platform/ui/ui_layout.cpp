#include "platform/ui/ui_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/render/component_lists.h"
#include "platform/ui/ui_components.h"

namespace fw {

UiLayout::UiLayout(int windowWidth, int windowHeight, float pixelsPerPoint)
    : w_(std::max(1, windowWidth)),
      h_(std::max(1, windowHeight)),
      pixelsPerPoint_(pixelsPerPoint > 0 ? pixelsPerPoint : 1) {
    // Matching width and height half and half, as phone UIs usually do.
    scale_ = std::sqrt((float(w_) / kReferenceWidth) * (float(h_) / kReferenceHeight));
}

Canvas* UiLayout::canvasOf(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (auto* c = p->getComponent<Canvas>()) return c;
    return nullptr;
}

UiLayout::Box UiLayout::boxOf(const GameObject& o) const {
    const Box full{0, 0, float(w_) / scale_, float(h_) / scale_};
    if (o.getComponent<Canvas>()) return full;
    const Box parent = o.parent() ? boxOf(*o.parent()) : full;
    const UiRect* r = o.getComponent<UiRect>();
    if (!r) return parent;
    const Vec3 lp = o.localPosition(), ls = o.localScale();
    Box b;
    if (r->stretch) {
        b = parent;
        b.x0 += lp.x;
        b.x1 += lp.x;
        b.y0 += lp.y;
        b.y1 += lp.y;
    } else {
        const float ax = parent.x0 + r->anchor.x * (parent.x1 - parent.x0);
        const float ay = parent.y0 + r->anchor.y * (parent.y1 - parent.y0);
        const float px = ax + r->offset.x + lp.x, py = ay + r->offset.y + lp.y;
        b = {px - r->pivot.x * r->size.x, py - r->pivot.y * r->size.y,
             px + (1 - r->pivot.x) * r->size.x, py + (1 - r->pivot.y) * r->size.y};
    }
    if (ls.x != 1.f || ls.y != 1.f) {
        const float pvx = b.x0 + r->pivot.x * (b.x1 - b.x0),
                    pvy = b.y0 + r->pivot.y * (b.y1 - b.y0);
        b = {pvx + (b.x0 - pvx) * ls.x, pvy + (b.y0 - pvy) * ls.y, pvx + (b.x1 - pvx) * ls.x,
             pvy + (b.y1 - pvy) * ls.y};
    }
    if (o.getComponent<Button>() || o.getComponent<Slider>()) {
        const float least = kMinTargetPoints * pixelsPerPoint_ / scale_;
        auto grow = [least](float& lo, float& hi) {
            const float by = std::max(0.f, least - (hi - lo)) / 2;
            lo -= by;
            hi += by;
        };
        grow(b.x0, b.x1);
        grow(b.y0, b.y1);
    }
    return b;
}

ScreenRect UiLayout::rectOf(const GameObject& o) const {
    const Box b = boxOf(o);
    // Reference units, y up, to window pixels, y down.
    return {b.x0 * scale_, float(h_) - b.y1 * scale_, b.x1 * scale_, float(h_) - b.y0 * scale_};
}

std::vector<Canvas*> UiLayout::canvases(const Scene& scene) {
    // Asked several times a frame (drawing, sight): the canvases are cast out of every object
    // only when a component joined, or for another scene.
    static ComponentLists<Canvas> all;
    all.update(scene);
    std::vector<Canvas*> out;
    for (Canvas* listed : all.of<Canvas>()) {
        const GameObject* o = &listed->object();
        if (!o->activeInHierarchy()) continue;
        // An object's first canvas is the one that counts.
        if (auto* c = o->getComponent<Canvas>(); c == listed && c->isLive()) {
            // A canvas inside another one is drawn as part of it.
            bool nested = false;
            for (const GameObject* p = o->parent(); p && !nested; p = p->parent())
                nested = p->getComponent<Canvas>() != nullptr;
            if (!nested) out.push_back(c);
        }
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

}  // namespace fw
