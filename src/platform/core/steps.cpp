#include "platform/core/steps.h"

#include "platform/core/script.h"

namespace fw {

namespace {

constexpr const char* kBlack = "black screen of a flash";
constexpr const char* kWhite = "white screen of a flash";

void warnIfMissing(const Script& by, const GameObject* o, const char* what) {
    if (!o) by.warnMissing(what);
}

void turn(GameObject* o, bool on) {
    if (o) o->setActive(on);
}

}  // namespace

// Each missing object is warned about once, as the step begins.
Routine flashThroughBlack(Script& by, Flash flash) {
    warnIfMissing(by, flash.black, kBlack);
    warnIfMissing(by, flash.white, kWhite);
    turn(flash.black, true);
    if (flash.whiteOffFirst) turn(flash.white, false);
    co_await waitSeconds(flash.seconds);
    turn(flash.black, false);
    turn(flash.white, true);
}

namespace {

Routine show(GameObject* o, double seconds) {
    turn(o, true);
    co_await waitSeconds(seconds);
    turn(o, false);
}

}  // namespace

// Named here, while `o` may still be a reference into its owner; the routine keeps the pointer.
Routine showForSeconds(Script& by, GameObject* const& o, double seconds, const char* what) {
    if (!o) by.warnMissing(by.nameOf(&o, what));
    return show(o, seconds);
}

}  // namespace fw
