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

void UiShownWhile::lateUpdate() {
    showControls(object(), live && live->activeInHierarchy());
}

void UiShownWhile::describe(Describer<UiShownWhile>& d) {
    d.field("live", &UiShownWhile::live);
}

}  // namespace fw
