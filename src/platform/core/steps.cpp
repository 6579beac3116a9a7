#include "platform/core/steps.h"

#include <utility>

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

// Each missing object is warned about once, as the step begins.
void intoBlack(const Script& by, const Flash& flash) {
    warnIfMissing(by, flash.black, kBlack);
    warnIfMissing(by, flash.white, kWhite);
    turn(flash.black, true);
    if (flash.whiteOffFirst) turn(flash.white, false);
}

void outOfBlack(const Flash& flash) {
    turn(flash.black, false);
    turn(flash.white, true);
}

}  // namespace

Routine flashThroughBlack(Script& by, Flash flash) {
    intoBlack(by, flash);
    co_await waitSeconds(flash.seconds);
    outOfBlack(flash);
}

Routine flashThroughBlack(Script& by, Flash flash, Routine inTheDark) {
    intoBlack(by, flash);
    co_await std::move(inTheDark);
    co_await waitSeconds(flash.seconds);
    outOfBlack(flash);
}

void cutThroughBlack(Script& by, const Flash& flash) {
    intoBlack(by, flash);
    outOfBlack(flash);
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
