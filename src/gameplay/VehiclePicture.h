#pragma once

#include <vector>

#include "platform/core/script.h"

/// Shows the picture of the vehicle the player chose, one picture per vehicle index, the others
/// hidden. Placed on a panel, it acts when the panel is first shown.
class VehiclePicture : public fw::Script {
  public:
    std::vector<fw::GameObject*> Pictures;  // element n pictures the vehicle of index n

    void start() override;
    static void describe(fw::Describer<VehiclePicture>& d);
};
