// On each tractor; in level 3 grass shows on each grass patch it passes over, once.
#include "harvest/grassgrow.h"

#include "gameplay/chosen_vehicle.h"
#include "gameplay/tags.h"
#include "platform/core/class_info.h"
#include "platform/physics/collider.h"
#include "platform/render/render_components.h"

using namespace fw;

void grassgrow::describe(Describer<grassgrow>&) {}

void grassgrow::start() {
    Instance.set(*this);
}

void grassgrow::onTriggerEnter(Collider& other) {
    if (levelNumber() != 3 || !other.object().compareTag(tag::grassgrow)) return;
    other.setEnabled(false);
    if (auto* s = componentOf<SpriteRenderer>(&other.object())) s->setEnabled(true);
}
