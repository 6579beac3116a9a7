/*
 * Keeps lists of the live vehicles, controls and cameras, which are entered and removed through
 * the set...Live calls. The late step moves the vehicle cameras, then the follow cameras, until
 * the scene unloads.
 */
#include "platform/vehicle/vehicle_system.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/vehicle/vehicle_camera.h"
#include "platform/vehicle/vehicle_controller.h"

namespace fw {
namespace {

template <class T>
void setMember(std::vector<T*>& v, T* x, bool in) {
    // Removing first means that a repeated call leaves one entry, moved to the back; the order of
    // vehicles_ therefore tells which went live last.
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
    if (in) v.push_back(x);
}

}  // namespace

void VehicleSystem::lateUpdate(double dt) {
    if (unloaded_) return;
    // Index loops: a camera may be switched during the pass (not by us, but cheaply safe).
    for (size_t i = 0; i < cameras_.size(); ++i) cameras_[i]->follow(dt);
    for (size_t i = 0; i < follows_.size(); ++i) follows_[i]->follow(dt);
}

void VehicleSystem::onUnload() {
    unloaded_ = true;
}

VehicleController* VehicleSystem::driven() const {
    // Searched from the back, so when the newest vehicle's object is inactive the one before it
    // takes over.
    for (auto it = vehicles_.rbegin(); it != vehicles_.rend(); ++it)
        if ((*it)->object().activeInHierarchy()) return *it;
    return nullptr;
}

FollowCamera* VehicleSystem::followCameraOf(const GameObject& target) const {
    for (FollowCamera* c : follows_)
        if (c->target == &target) return c;
    return nullptr;
}

void VehicleSystem::setVehicleLive(VehicleController& v, bool live) {
    setMember(vehicles_, &v, live);
}
void VehicleSystem::setControlsLive(DrivingControls& c, bool live) {
    setMember(controls_, &c, live);
}
void VehicleSystem::setCameraLive(VehicleCamera& c, bool live) {
    setMember(cameras_, &c, live);
}
void VehicleSystem::setFollowCameraLive(FollowCamera& c, bool live) {
    setMember(follows_, &c, live);
}

}  // namespace fw
