#pragma once

#include "platform/core/script.h"

namespace fw {

template <class T>
class Describer;

/// Draws the meshes under its object only while another object is live: a load that rides on a
/// vehicle until the drop point it is meant for is reached and switched off.
class ShownWhile : public Script {
  public:
    GameObject* live = nullptr;

    void lateUpdate() override;
    static void describe(Describer<ShownWhile>& d);
};

}  // namespace fw
