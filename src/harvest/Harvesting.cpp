#include "harvest/Harvesting.h"

#include "platform/core/class_info.h"

using namespace fw;

void Harvesting::describe(Describer<Harvesting>& d) {
    d.field("cropThroughPipe", &Harvesting::cropThroughPipe)
        .field("cropthrougEffect", &Harvesting::cropthrougEffect);
}

void Harvesting::start() {
    Intance.set(*this);
}
