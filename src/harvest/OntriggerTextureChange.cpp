// A field patch that shows itself worked once when reached and moves a bar that completes the
// level when full. Registered for scene data; no level's scene places one at present.
#include "harvest/OntriggerTextureChange.h"

#include "gameplay/GamePlayController.h"
#include "gameplay/tags.h"
#include "platform/core/class_info.h"
#include "platform/physics/collider.h"
#include "platform/render/render_components.h"

using namespace fw;

void OntriggerTextureChange::describe(Describer<OntriggerTextureChange>& d) {
    using T = OntriggerTextureChange;
    d.field("Newmaterial", &T::Newmaterial)
        .field("Fillbar", &T::Fillbar)
        .field("CubeCollider", &T::CubeCollider)
        .field("TrailRebdererAndEffect", &T::TrailRebdererAndEffect);
}

void OntriggerTextureChange::onTriggerEnter(Collider& other) {
    if (!other.object().compareTag(tag::Player)) return;
    if (!Fillbar) {
        warnMissing(nameOf(&Fillbar));
        return;
    }
    Fillbar->setFillAmount(Fillbar->fillAmount() + 0.06f);
    if (auto* r = componentOf<Renderer>(CubeCollider)) r->setEnabled(true);
    if (auto* box = componentOf<BoxCollider>(CubeCollider)) box->setEnabled(false);
    // The bar is never reset here: every entry with it full asks again, and the controller
    // pays only once.
    if (Fillbar->fillAmount() == 1.f) game().LevelComplete();
}
