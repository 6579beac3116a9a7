// The chosen vehicle's picture on a gameplay panel ("YOUR TRACTOR" at level 1's counter).
#include "gameplay/VehiclePicture.h"

#include "gameplay/chosen_vehicle.h"
#include "platform/core/class_info.h"

using namespace fw;

void VehiclePicture::describe(Describer<VehiclePicture>& d) {
    d.field("Pictures", &VehiclePicture::Pictures);
}

void VehiclePicture::start() {
    const int chosen = chosenVehicle();
    for (size_t n = 0; n < Pictures.size(); ++n)
        if (Pictures[n]) Pictures[n]->setActive(int(n) == chosen);
}
