#pragma once

#include "platform/core/math.h"
#include "platform/core/script.h"

namespace fw {

template <class T>
class Describer;
class Image;

/// Grain in a tank or a trolley: a heap whose scene pose is its full size, drawn as high as the
/// share of grain it holds, from the same floor. The share rises with a harvest's bar (the bar
/// is emptied once the level is won, the grain is not), and moves at `pourRate` while `pours`
/// is live: grain poured out of a tank, or into a trolley. Presentation only: the bars and the
/// stored progress are the scripts' own.
class GrainHeap : public Script {
  public:
    Image* fill = nullptr;        ///< a harvest's bar: the heap holds at least its highest fill
    GameObject* pours = nullptr;  ///< while live, grain pours in or out
    float pourRate = 0;           ///< share a second while pouring; below 0 it empties
    float start = 0;              ///< share held at the level's start

    /// Share of a full heap held now, 0 to 1.
    float share() const { return share_; }
    void awake() override;
    void lateUpdate() override;
    static void describe(Describer<GrainHeap>& d);

  private:
    void pose();
    Vec3 fullScale_{1.f};
    float floor_ = 0;  // local height of the heap's bottom
    float share_ = 0;
    float posed_ = -1;  // the share the heap was last shaped for
};

void registerGrainComponents();

}  // namespace fw
