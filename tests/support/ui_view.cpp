#include "support/ui_view.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_layout.h"

namespace fw::test {
namespace {

void paint(const GameObject& o, std::vector<const GameObject*>& out) {
    if (!o.activeInHierarchy()) return;
    out.push_back(&o);
    for (const GameObject* c : o.children()) paint(*c, out);
}

// A screen-wide image a player cannot see through (a panel's backdrop, a black or white
// overlay) lying over the middle of `o`; a flash that has faded away hides nothing, nor does
// a bar's filling, stretched over its own small frame.
bool hides(const GameObject& cover, const GameObject& o, const UiLayout& layout) {
    const UiRect* r = cover.getComponent<UiRect>();
    const Image* i = cover.getComponent<Image>();
    if (!r || !r->stretch || !i || !i->isLive() || i->shownColor().w < 0.7f) return false;
    const ScreenRect at = layout.rectOf(cover);
    const bool screenWide =
        at.width() * at.height() >= 0.5f * layout.windowWidth() * layout.windowHeight();
    return screenWide && at.contains(layout.rectOf(o).centre());
}

}  // namespace

UiView::UiView(const Scene& scene) {
    for (const Canvas* c : UiLayout::canvases(scene)) paint(c->object(), painted_);
}

int UiView::indexOf(const GameObject& o) const {
    auto it = std::find(painted_.begin(), painted_.end(), &o);
    return it == painted_.end() ? -1 : int(it - painted_.begin());
}

bool UiView::drawn(const GameObject& o) const {
    const int at = indexOf(o);
    if (at < 0) return false;
    const UiLayout layout{int(UiLayout::kReferenceWidth), int(UiLayout::kReferenceHeight)};
    for (size_t i = size_t(at) + 1; i < painted_.size(); ++i)
        if (!painted_[i]->isWithin(o) && hides(*painted_[i], o, layout)) return false;
    return true;
}

bool UiView::paintedOver(const GameObject& over, const GameObject& under) const {
    const int a = indexOf(over), b = indexOf(under);
    return a >= 0 && b >= 0 && a > b;
}

}  // namespace fw::test
