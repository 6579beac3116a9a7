// On the guide arrow strips that lead to each level's job: the arrows scroll along the strip.
#include "harvest/MovingArrows.h"

#include "platform/core/class_info.h"
#include "platform/render/render_components.h"

using namespace fw;

void MovingArrows::describe(Describer<MovingArrows>&) {}

void MovingArrows::update() {
    // Game time: the arrows stand still only when the clock does, and pausing leaves it running,
    // so they scroll on behind the pause panel. Never wrapped, the texture repeats; all strips
    // follow the same clock and scroll in step.
    const float t = float(time().gameTime());
    if (auto* r = componentOf<MeshRenderer>(&object()))
        if (Material* m = r->material()) m->setTextureOffset("_MainTex", Vec2(-0.15f * t, 0.f));
}
