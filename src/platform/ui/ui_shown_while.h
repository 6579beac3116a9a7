#pragma once

#include "platform/core/script.h"

namespace fw {

template <class T>
class Describer;

/// Shows and lets the player press the pictures, texts and buttons under its object only while
/// another object is live: a driving-only button (the horn) that is not there while the player
/// walks or a cut scene plays, so that one rig's controls show at a time.
class UiShownWhile : public Script {
  public:
    GameObject* live = nullptr;  ///< what must be live for the controls to show

    void lateUpdate() override;
    static void describe(Describer<UiShownWhile>& d);

  private:
    bool applied_ = false;  // the controls were set once
    bool shown_ = false;    // and that is what they were set to
};

}  // namespace fw
