#pragma once

#include <vector>

#include "platform/core/material.h"
#include "platform/core/math.h"

namespace fw {

/// One mesh or sprite renderer as the frame draws it.
struct DrawItem {
    int mesh = 0;
    int texture = -1;  // -1: plain colour
    Mat4 model{1.f};
    glm::mat3 normal{1.f};
    Vec4 color{1.f};
    Vec4 uvST{1, 1, 0, 0};
    Look look = Look::Lit;
    bool cutout = false;
    bool blend = false;
    bool castShadow = true;
    bool mirrored = false;
    bool drawnFirst = false;  // a decal over the ground: what it hides is then never shaded
    bool inView = true;       // within the camera's frustum
    bool inLight = false;     // a caster within the light's window
    float reach = 0;          // how far ahead of the camera its far side lies
};

/// What differs between the copies of one instanced draw, as the vertex shader reads it.
struct Instance {
    Mat4 model;
    glm::mat3 normal;
    Vec4 color;
};

/// One draw call: `count` instances from `first` on, all alike in the item `item`'s mesh,
/// texture, texture placement, look, cut-out and winding.
struct Batch {
    size_t item;
    int first;
    int count;
};

enum class Pass { Camera, Shadow };

/// Groups the items one pass draws (in view, or casting within the light's window) into as few
/// draws as keep the picture the same. Items come sorted as the pass wants them; each batch
/// takes the place of its first member and keeps its members in their order. See-through items
/// are blended one over the other, so each is a draw of its own, in its place. The shadow pass
/// ignores colour and winding; it samples textures only for cut-outs.
void batchItems(const std::vector<DrawItem>& items, Pass pass, std::vector<Instance>& instances,
                std::vector<Batch>& batches);

}  // namespace fw
