/*
 * Works out each frame how loudly a looping sound should be heard and starts or stops its
 * AudioSource when the two disagree; the door kind plays a one-shot on a change instead.
 * lateUpdate refreshes the cached components and the field list first, because the helpers read
 * both.
 */
#include "platform/audio/machine_sound.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/core/class_info.h"
#include "platform/core/time.h"
#include "platform/render/field_surface.h"
#include "platform/vehicle/vehicle_controller.h"

namespace fw {

namespace {

constexpr float kAhead = 0.6f;       // metres before the marker where the header meets crop
constexpr float kCreep = 0.3f;       // m/s: slower than this, nothing cuts or rolls
constexpr float kFullRoll = 8;       // m/s of full tyre noise
constexpr double kDrumHold = 0.4;    // seconds the drum runs on after the last standing crop
constexpr float kQuietRoll = 0.15f;  // the least share of loudness a rolling tyre makes

}  // namespace

void MachineSound::describe(Describer<MachineSound>& d) {
    d.enumField("kind", &MachineSound::kind, kMachineSoundKinds)
        .field("machines", &MachineSound::machines)
        .field("volumeOf", &MachineSound::volumeOf);
}

void registerMachineSoundComponents() {
    ClassRegistry::global().add<MachineSound>("MachineSound");
}

void MachineSound::lookUp() {
    stamp_ = scene().componentStamp();
    source_ = object().getComponent<AudioSource>();
    found_.clear();
    for (const GameObject* m : machines)
        if (m)
            found_.push_back({m, m->getComponent<VehicleController>(),
                              m->getComponentInParent<VehicleController>()});
}

bool MachineSound::cutting() const {
    for (const Machine& machine : found_) {
        const GameObject* m = machine.object;
        const VehicleController* v = machine.carrier;
        // The speed is signed here, so a reversing harvester does not cut.
        if (!m->activeInHierarchy() || !v || v->forwardSpeed() < kCreep) continue;
        // The marker's rotation turns the offset, so the point lies ahead of the header whichever
        // way it faces.
        const Vec3 front = m->position() + m->rotation() * Vec3(0, 0, kAhead);
        for (const FieldSurface* f : fields_.of<FieldSurface>())
            if (f->isLive() && f->cropHeight > 0 && f->covers(front) &&
                f->cellAt(front) == FieldSurface::Cell::Untouched)
                return true;
    }
    return false;
}

float MachineSound::rolling() const {
    const VehicleController* v = nullptr;
    // Takes only a vehicle on the machine itself, not one on a parent as cutting() does.
    for (const Machine& m : found_)
        if (!v && m.object->activeInHierarchy() && m.own && m.own->isLive()) v = m.own;
    const float speed = v ? std::abs(v->forwardSpeed()) : 0.f;
    // Also covers having no vehicle: speed is then 0, so `v` is not null below.
    if (speed < kCreep) return 0;
    bool onField = false;
    for (const FieldSurface* f : fields_.of<FieldSurface>())
        onField = onField || (f->isLive() && f->covers(v->object().position()));
    // For the same machine, soil and road sounds exclude each other.
    if (onField != (kind == MachineSoundKind::Soil)) return 0;
    // At 4 m/s this gives 0.15 + 0.85 * 0.5 = 0.575; from 8 m/s on it stays at 1.
    return kQuietRoll + (1 - kQuietRoll) * std::min(speed / kFullRoll, 1.f);
}

bool MachineSound::doorMoved() {
    bool moved = false;
    present_.resize(machines.size(), false);
    for (size_t i = 0; i < machines.size(); ++i) {
        const bool here = machines[i] && machines[i]->activeSelf();
        // The first pass only records, so machines present at the start make no sound. The loop
        // never exits early, as every entry must be stored for the next frame.
        moved = moved || (seen_ && here != present_[i]);
        present_[i] = here;
    }
    seen_ = true;
    return moved;
}

void MachineSound::lateUpdate() {
    if (stamp_ != scene().componentStamp()) lookUp();
    AudioSource* s = source_;
    if (!s) return;
    if (volumeOf) s->setVolume(volumeOf->volume());
    fields_.update(scene());
    float want = 0;
    switch (kind) {
        case MachineSoundKind::Drum:
            // Each cutting frame pushes the deadline on, so short gaps in the crop do not chop the
            // sound.
            if (cutting()) heldUntil_ = time().gameTime() + kDrumHold;
            want = time().gameTime() < heldUntil_ ? 1.f : 0.f;
            break;
        case MachineSoundKind::Soil:
        case MachineSoundKind::Road:
            want = rolling();
            break;
        case MachineSoundKind::Door:
            if (doorMoved()) s->play();
            // Leaves before the code below, which would stop the one-shot on the next frame.
            return;
    }
    s->setLoudness(want);
    // The isPlaying() test keeps a running loop from being restarted every frame.
    if (want > 0 && !s->isPlaying())
        s->play();
    else if (want <= 0 && s->isPlaying())
        s->stop();
}

}  // namespace fw
