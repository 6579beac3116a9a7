/*
 * Reads the level from the menu's static and the vehicle from a registered showroom, else from a
 * fallback index starting at 0.
 */
#include "gameplay/chosen_vehicle.h"

#include "front/MenuController.h"
#include "front/TracktorSelection.h"

static int vehicleWithoutShowroom = 0;

int levelNumber() {
    return MenuController::levelNo;
}

int chosenVehicle() {
    if (const TracktorSelection* shop = TracktorSelection::instance.get()) return shop->currentCar;
    return vehicleWithoutShowroom;
}

void setVehicleWithoutShowroom(int vehicle) {
    vehicleWithoutShowroom = vehicle;
}
