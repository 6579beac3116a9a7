#pragma once

/// What the player chose before the gameplay scene, as its scripts read it.

/// The level being played (1 to 10): the main menu's `levelNo`, which outlives the menu scene.
int levelNumber();
/// The vehicle index the player chose in the showroom (0 to 3). A level opened straight from the
/// command line has no showroom; it plays with the vehicle given there.
int chosenVehicle();
void setVehicleWithoutShowroom(int vehicle);
