/*
 * Links a component to its owner's scene and engine, and turns changes of its enabled flag and its
 * object's state into onEnable and onDisable calls.
 */
#include "platform/core/component.h"

#include "platform/core/class_info.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"

namespace fw {

Scene& Component::scene() const {
    return owner_->scene();
}
Engine& Component::engine() const {
    return owner_->scene().engine();
}
const std::string& Component::className() const {
    return info_->name;
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    scene().onEnabledChanged(*this);
}

// live_ changes before the callback, so isLive() already gives the new state inside it. Repeated
// calls with the same outcome do nothing.
void Component::updateLive(bool objectLive) {
    const bool live = objectLive && enabled_;
    if (live == live_) return;
    live_ = live;
    if (live)
        onEnable();
    else
        onDisable();
}

// info_ is null until addComponent fills it, hence the fallback name.
void Component::warnMissing(const std::string& what) const {
    scene().warn(owner_->path() + ": " + (info_ ? info_->name : std::string("component")) +
                 ": missing " + what);
}

}  // namespace fw
