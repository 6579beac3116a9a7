/*
 * Turns the speed and throttle of the driven machine into a pitch and loudness, and eases the
 * object's AudioSource towards them each frame. Component pointers are cached, so lateUpdate
 * compares the scene's component stamp before it uses them.
 */
#include "platform/audio/engine_note.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/core/class_info.h"
#include "platform/core/time.h"
#include "platform/vehicle/vehicle_controller.h"

namespace fw {

namespace {

constexpr float kIdlePitch = 0.8f;       // standing, foot off
constexpr float kSpeedPitch = 0.55f;     // added at top speed
constexpr float kThrottlePitch = 0.15f;  // added at full throttle
constexpr float kIdleLoudness = 0.6f;
constexpr float kThrottleLoudness = 0.3f;
constexpr float kSpeedLoudness = 0.1f;
constexpr float kRevTime = 0.25f;  // seconds for the note to go most (63 %) of the way

}  // namespace

EngineTone engineTone(float speedShare, float throttle) {
    const float s = std::clamp(speedShare, 0.f, 1.f), t = std::clamp(throttle, 0.f, 1.f);
    // Standing idle gives pitch 0.8 and loudness 0.6; full speed at full throttle gives 1.5 and 1.
    return {kIdlePitch + kSpeedPitch * s + kThrottlePitch * t,
            kIdleLoudness + kThrottleLoudness * t + kSpeedLoudness * s};
}

void EngineNote::describe(Describer<EngineNote>& d) {
    d.field("machines", &EngineNote::machines);
}

void registerEngineNoteComponents() {
    ClassRegistry::global().add<EngineNote>("EngineNote");
}

void EngineNote::lookUp() {
    stamp_ = scene().componentStamp();
    source_ = object().getComponent<AudioSource>();
    vehicles_.clear();
    for (const GameObject* m : machines)
        if (m) vehicles_.emplace_back(m, m->getComponent<VehicleController>());
}

void EngineNote::lateUpdate() {
    if (stamp_ != scene().componentStamp()) lookUp();
    const VehicleController* v = nullptr;
    // An active machine without a vehicle controller leaves `v` null, so the search goes on to the
    // next one.
    for (const auto& [machine, vehicle] : vehicles_)
        if (!v && machine->activeInHierarchy()) v = vehicle;
    EngineTone want = engineTone(0, 0);
    if (v && v->isLive()) {
        // Top speed is divided by 3.6 to get m/s: 36 becomes 10, so 5 m/s is a share of 0.5. The
        // floor avoids dividing by zero.
        const float top = std::max(v->topSpeed / 3.6f, 0.1f);
        want = engineTone(std::abs(v->forwardSpeed()) / top, std::abs(v->lastCommand().throttle));
    }
    // The exponential makes the easing independent of frame rate: two short frames move the note
    // as far as one of their combined length.
    const float k = 1.f - std::exp(-time().deltaTime / kRevTime);
    now_.pitch += (want.pitch - now_.pitch) * k;
    now_.loudness += (want.loudness - now_.loudness) * k;
    if (source_) {
        source_->setPitch(now_.pitch);
        source_->setLoudness(now_.loudness);
    }
}

}  // namespace fw
