#include "staging/ActiveTracktor.h"

#include "front/TracktorSelection.h"
#include "platform/core/class_info.h"

using namespace fw;

void ActiveTracktor::describe(Describer<ActiveTracktor>& d) {
    d.field("Players", &ActiveTracktor::Players);
}

void ActiveTracktor::start() {
    Instance.set(*this);
    const TracktorSelection* shop = TracktorSelection::instance.require(*this, "TracktorSelection");
    const int n = shop ? shop->currentCar : -1;
    if (n < 0 || n > 3) return;  // another vehicle index matches no tractor
    if (GameObject* tractor = at(Players, size_t(n), "Players")) {
        tractor->setActive(true);
        Activetracktor = tractor;
    }
}

