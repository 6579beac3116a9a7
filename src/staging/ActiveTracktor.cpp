// Every level: the tractor chosen in the showroom is the one made live.
#include "staging/ActiveTracktor.h"

#include "gameplay/chosen_vehicle.h"
#include "platform/core/class_info.h"

using namespace fw;

void ActiveTracktor::describe(Describer<ActiveTracktor>& d) {
    d.field("Players", &ActiveTracktor::Players);
}

void ActiveTracktor::start() {
    Instance.set(*this);
    const int n = chosenVehicle();
    if (n < 0 || n > 3) return;  // another vehicle index matches no tractor
    if (GameObject* tractor = at(Players, size_t(n))) {
        tractor->setActive(true);
        Activetracktor = tractor;
    }
}
