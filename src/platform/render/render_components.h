#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/material.h"
#include "platform/core/math.h"
#include "platform/render/mesh_names.h"

namespace fw {

template <class T>
class Describer;

/// Something drawn. Its material is shared with the scene until a script changes it: then the
/// renderer takes its own copy, so other objects with the same material do not change.
class Renderer : public Component {
  public:
    Material* sharedMaterial = nullptr;
    Vec4 color{1.f};  // tint over the material colour
    bool castShadows = true;

    /// This renderer's own material instance, made on first use.
    Material* material();
    /// The material drawn: the own instance if there is one, else the shared one.
    const Material* drawnMaterial() const { return own_ ? own_.get() : sharedMaterial; }
    /// Swaps the material; the own instance is dropped.
    void setMaterial(Material* m);
    static void describe(Describer<Renderer>& d);

  private:
    std::unique_ptr<Material> own_;
};

/// One of the meshes of mesh_names.h: a primitive, the countryside's, a machine's or a figure's.
class MeshRenderer : public Renderer {
  public:
    Mesh mesh = Mesh::Box;
    static void describe(Describer<MeshRenderer>& d);
};

/// A flat picture facing up or the camera (grass tufts, decals).
class SpriteRenderer : public Renderer {
  public:
    Texture sprite = Texture::None;  // None: plain colour
    bool billboard = false;
    static void describe(Describer<SpriteRenderer>& d);
};

/// A burst of billboards; play() starts one run of `duration` seconds of game time.
class ParticleSystem : public Component {
  public:
    Vec4 color{1.f};
    float duration = 1;
    float rate = 30;  // particles per second
    float speed = 2;
    float size = 0.3f;
    bool loop = false;
    bool playOnAwake = false;

    void play();
    void stop() { playing_ = false; }
    bool isPlaying() const;
    double startedAt() const { return startedAt_; }
    int playCount() const { return playCount_; }
    static void describe(Describer<ParticleSystem>& d);

  protected:
    void onEnable() override {
        if (playOnAwake) play();
    }

  private:
    bool playing_ = false;
    double startedAt_ = 0;
    int playCount_ = 0;
};

/// A ribbon left behind the object while emitting.
class TrailRenderer : public Component {
  public:
    bool emitting = false;
    float time = 2;  // seconds a point of the ribbon lasts
    float width = 0.4f;
    Vec4 color{1.f};
    static void describe(Describer<TrailRenderer>& d);
};

/// A camera; the live camera with the highest priority is the one drawn from.
class Camera : public Component {
  public:
    int priority = 0;
    float fieldOfView = 60;  // vertical, degrees
    float nearPlane = 0.1f;
    float farPlane = 1000;
    Vec4 clearColor{0.55f, 0.75f, 0.95f, 1.f};
    /// World to clip space from where the camera's object stands, for width / height `aspect`.
    Mat4 viewProjection(float aspect) const;
    /// The one a scene is drawn from: the live camera of highest priority, the first of equals.
    static const Camera* drawingOf(const std::vector<Camera*>& cameras);
    static void describe(Describer<Camera>& d);
};

/// What a cut-scene shot is meant to show: scene data only, read by the content checks. A
/// vehicle that drives into the shot names where it stands then (`standsAt`).
class ShotSubject : public Component {
  public:
    GameObject* subject = nullptr;
    GameObject* standsAt = nullptr;
    static void describe(Describer<ShotSubject>& d);
};

/// The sun: a directional light along the object's forward axis. The live light of highest
/// priority is the one drawn with, so a level's own sun (its time of day) outranks the farm's.
class Light : public Component {
  public:
    int priority = 0;
    Vec4 color{1.f};
    float intensity = 1;
    float ambient = 0.35f;
    bool shadows = true;
    bool sky = false;                        // a sky with sun and clouds behind the world
    Vec4 zenith{0.25f, 0.45f, 0.85f, 1.f};   // sky colour straight up
    Vec4 horizon{0.75f, 0.85f, 0.95f, 1.f};  // sky colour at the horizon, and of the fog
    /// The one a scene is lit by: the live light of highest priority, the first of equals.
    static const Light* drawingOf(const std::vector<Light*>& lights);
    static void describe(Describer<Light>& d);
};

void registerRenderComponents();

}  // namespace fw
