// The finish camera of the levels' endings: it orbits its target while told to.
#include "staging/FinishCamMove.h"

#include "platform/core/class_info.h"

using namespace fw;

// Registers itself in awake, then on each update turns RotateCamera around Player's current
// position while CheckForRotate is set.
void FinishCamMove::describe(Describer<FinishCamMove>& d) {
    d.field("RotateCamera", &FinishCamMove::RotateCamera)
        .field("Player", &FinishCamMove::Player)
        .field("CheckForRotate", &FinishCamMove::CheckForRotate)
        .field("speed", &FinishCamMove::speed);
}

void FinishCamMove::awake() {
    instance.set(*this);
}

void FinishCamMove::update() {
    if (!CheckForRotate) return;
    if (!RotateCamera || !Player) {
        warnMissing(!RotateCamera ? nameOf(&RotateCamera) : nameOf(&Player));
        return;
    }
    // Scaling by deltaTime keeps the turn independent of frame rate: at 40 degrees a second, a
    // 0.02 s frame turns 0.8 degrees.
    RotateCamera->rotateAround(Player->position(), Vec3(0, 1, 0), speed * time().deltaTime);
}
