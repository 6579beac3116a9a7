#include "platform/ui/ui_shown_while.h"

#include "platform/core/class_info.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui_components.h"

namespace fw {

namespace {

template <class C>
void enable(GameObject& o, bool on) {
    for (C* c : o.getComponents<C>())
        if (c->enabled() != on) c->setEnabled(on);
}

void showControls(GameObject& o, bool on) {
    enable<Image>(o, on);
    enable<Text>(o, on);
    enable<Button>(o, on);
    enable<Slider>(o, on);
    for (GameObject* c : o.children()) showControls(*c, on);
}

}  // namespace

// Walks its controls only when the answer changes: a walk of the subtree every frame cost the
// headless game several per cent.
void UiShownWhile::lateUpdate() {
    const bool on = live && live->activeInHierarchy();
    if (applied_ && on == shown_) return;
    showControls(object(), on);
    shown_ = on;
    applied_ = true;
}

void UiShownWhile::describe(Describer<UiShownWhile>& d) {
    d.field("live", &UiShownWhile::live);
}

}  // namespace fw
