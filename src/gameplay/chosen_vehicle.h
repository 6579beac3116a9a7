#pragma once

/// The vehicle index the player chose in the showroom (0 to 3). A level opened straight from the
/// command line has no showroom; it plays with the vehicle given there.
int chosenVehicle();
void setVehicleWithoutShowroom(int vehicle);
