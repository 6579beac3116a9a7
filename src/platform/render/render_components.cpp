/*
 * Implements the state and choices behind drawable components: a material copied on demand,
 * particle runs timed on the game clock, a camera's world-to-clip matrix, and the pick of one
 * camera and one light from a list. The describe() functions tie text names to fields, and
 * registerRenderComponents() enters the classes in the global registry. Nothing is drawn here.
 */
#include "platform/render/render_components.h"

#include <algorithm>

#include "platform/core/class_info.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/texture_names.h"
#include "platform/render/gait.h"
#include "platform/render/grazing.h"
#include "platform/render/mesh_names.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/shown_while.h"

namespace fw {

Material* Renderer::material() {
    // The copy is taken once, so later edits to the shared material no longer reach this renderer.
    // Without a shared material it starts from a default one, so the result is never null.
    if (!own_) {
        own_ = sharedMaterial ? std::make_unique<Material>(*sharedMaterial)
                              : std::make_unique<Material>();
        own_->name += " (instance)";
    }
    return own_.get();
}

void Renderer::setMaterial(Material* m) {
    sharedMaterial = m;
    // Pointers handed out earlier by material() dangle after this; its next call copies the new
    // shared material.
    own_.reset();
}

void Renderer::describe(Describer<Renderer>& d) {
    d.field("material", &Renderer::sharedMaterial)
        .field("color", &Renderer::color)
        .field("castShadows", &Renderer::castShadows);
}

void MeshRenderer::describe(Describer<MeshRenderer>& d) {
    d.inherit<Renderer>().enumField("mesh", &MeshRenderer::mesh, kMeshNames);
}

void SpriteRenderer::describe(Describer<SpriteRenderer>& d) {
    d.inherit<Renderer>()
        .enumField("sprite", &SpriteRenderer::sprite, kTextureNames, true)
        .field("billboard", &SpriteRenderer::billboard);
}

void ParticleSystem::play() {
    if (!isLive()) return;
    playing_ = true;
    startedAt_ = engine().time().gameTime();
    // A call during a run restarts the clock and still counts, so playCount() shows a restart that
    // isPlaying() cannot.
    ++playCount_;
}

bool ParticleSystem::isPlaying() const {
    // playing_ stays set when a run times out; only stop() clears it. With duration 1 and a start
    // at 10, this is true at 10.9 and false from 11.
    return playing_ && (loop || engine().time().gameTime() - startedAt_ < double(duration));
}

void ParticleSystem::describe(Describer<ParticleSystem>& d) {
    d.field("color", &ParticleSystem::color)
        .field("duration", &ParticleSystem::duration)
        .field("rate", &ParticleSystem::rate)
        .field("speed", &ParticleSystem::speed)
        .positiveField("size", &ParticleSystem::size)
        .field("loop", &ParticleSystem::loop)
        .field("playOnAwake", &ParticleSystem::playOnAwake);
}

void TrailRenderer::describe(Describer<TrailRenderer>& d) {
    d.field("emitting", &TrailRenderer::emitting)
        .field("time", &TrailRenderer::time)
        .field("width", &TrailRenderer::width)
        .field("color", &TrailRenderer::color);
}

Mat4 Camera::viewProjection(float aspect) const {
    const GameObject& o = object();
    const Quat r = o.rotation();
    const Vec3 at = o.position();
    // The view looks along the object's own +Z with +Y up; its scale plays no part.
    const Mat4 view = glm::lookAtLH(at, at + r * Vec3(0, 0, 1), r * Vec3(0, 1, 0));
    // A field of view of 0 is taken as 1 degree, and a far plane equal to a near plane of 0.1 as
    // 1.1, since either would divide by zero.
    const Mat4 proj =
        glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 1.f, 170.f)), aspect,
                              std::max(nearPlane, 0.01f), std::max(farPlane, nearPlane + 1.f));
    return proj * view;
}

const Camera* Camera::drawingOf(const std::vector<Camera*>& cameras) {
    const Camera* best = nullptr;
    // The strict comparison keeps the earlier of equals: priorities 0, 5, 5 give the second entry.
    // Null if no camera qualifies.
    for (const Camera* c : cameras)
        if (c->object().activeInHierarchy() && c->isLive() &&
            (!best || c->priority > best->priority))
            best = c;
    return best;
}

void Camera::describe(Describer<Camera>& d) {
    d.field("priority", &Camera::priority)
        .field("fieldOfView", &Camera::fieldOfView)
        .field("nearPlane", &Camera::nearPlane)
        .field("farPlane", &Camera::farPlane)
        .field("clearColor", &Camera::clearColor);
}

void ShotSubject::describe(Describer<ShotSubject>& d) {
    d.field("subject", &ShotSubject::subject).field("standsAt", &ShotSubject::standsAt);
}

void Light::describe(Describer<Light>& d) {
    d.field("priority", &Light::priority)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("ambient", &Light::ambient)
        .field("shadows", &Light::shadows)
        .field("sky", &Light::sky)
        .field("zenith", &Light::zenith)
        .field("horizon", &Light::horizon);
}

const Light* Light::drawingOf(const std::vector<Light*>& lights) {
    const Light* best = nullptr;
    // Same rule as Camera::drawingOf(), so callers must expect null here too.
    for (const Light* l : lights)
        if (l->object().activeInHierarchy() && l->isLive() &&
            (!best || l->priority > best->priority))
            best = l;
    return best;
}

void registerRenderComponents() {
    auto& r = ClassRegistry::global();
    r.add<Renderer>("Renderer");
    r.add<MeshRenderer>("MeshRenderer");
    r.add<SpriteRenderer>("SpriteRenderer");
    r.add<ParticleSystem>("ParticleSystem");
    r.add<TrailRenderer>("TrailRenderer");
    r.add<Camera>("Camera");
    r.add<ShotSubject>("ShotSubject");
    r.add<ShownWhile>("ShownWhile");
    r.add<Gait>("Gait");
    r.add<Grazing>("Grazing");
    r.add<Emitter>("Emitter");
    r.add<Light>("Light");
}

}  // namespace fw
