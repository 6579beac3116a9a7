#include "platform/render/grain_heap.h"

#include <algorithm>

#include "platform/core/class_info.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_components.h"

namespace fw {

namespace {

constexpr float kLeast = 0.02f;  // of a full heap: below it the heap is not drawn at all

}  // namespace

void GrainHeap::describe(Describer<GrainHeap>& d) {
    d.field("fill", &GrainHeap::fill)
        .field("pours", &GrainHeap::pours)
        .field("pourRate", &GrainHeap::pourRate)
        .field("start", &GrainHeap::start);
}

void registerGrainComponents() {
    ClassRegistry::global().add<GrainHeap>("GrainHeap");
}

void GrainHeap::awake() {
    fullScale_ = object().localScale();
    floor_ = object().localPosition().y - fullScale_.y * 0.5f;
    share_ = std::clamp(start, 0.f, 1.f);
    pose();
}

void GrainHeap::lateUpdate() {
    if (fill) share_ = std::max(share_, fill->fillAmount());
    if (pours && pours->activeInHierarchy()) share_ += pourRate * time().deltaTime;
    share_ = std::clamp(share_, 0.f, 1.f);
    // Most frames the heap neither fills nor pours: nothing to move.
    if (share_ != posed_) pose();
}

// A unit heap about its middle: scaled from its floor up, so it rises and sinks in place.
void GrainHeap::pose() {
    posed_ = share_;
    const float h = std::max(share_, kLeast) * fullScale_.y;
    object().setLocalScale({fullScale_.x, h, fullScale_.z});
    Vec3 p = object().localPosition();
    p.y = floor_ + h * 0.5f;
    object().setLocalPosition(p);
    for (MeshRenderer* m : object().getComponents<MeshRenderer>())
        if (m->enabled() != (share_ >= kLeast)) m->setEnabled(share_ >= kLeast);
}

}  // namespace fw
