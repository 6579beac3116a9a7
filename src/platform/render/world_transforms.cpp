#include "platform/render/world_transforms.h"

#include "platform/core/game_object.h"

namespace fw {

void WorldTransforms::beginFrame(size_t objects) {
    if (nodes_.size() < objects) nodes_.resize(objects);
    // Frame 0 is never a current one: a fresh node counts as not seen and never worked out.
    if (++frame_ == 0) {
        nodes_.assign(nodes_.size(), Node{});
        frame_ = 1;
    }
}

const WorldTransforms::Entry& WorldTransforms::of(const GameObject& o) {
    const size_t i = o.sceneIndex();
    if (i >= nodes_.size()) nodes_.resize(i + 1);
    if (nodes_[i].seen == frame_ && nodes_[i].object == &o) return nodes_[i].entry;
    const Node* parent = nullptr;
    if (o.parent()) {
        of(*o.parent());  // may grow nodes_: look the node up after
        parent = &nodes_[o.parent()->sceneIndex()];
    }
    Node& n = nodes_[i];
    const bool same = n.changed != 0 && n.object == &o && n.parent == o.parent() &&
                      n.position == o.localPosition() && n.rotation == o.localRotation() &&
                      n.scale == o.localScale() && (!parent || parent->changed == n.parentChanged);
    n.seen = frame_;
    if (same) return n.entry;
    n.object = &o;
    n.parent = o.parent();
    n.position = o.localPosition();
    n.rotation = o.localRotation();
    n.scale = o.localScale();
    n.changed = frame_;
    n.parentChanged = parent ? parent->changed : 0;
    const Mat4 local = o.localMatrix();
    n.entry.world = parent ? parent->entry.world * local : local;
    n.entry.normal = glm::mat3(glm::transpose(glm::inverse(n.entry.world)));
    n.entry.mirrored = glm::determinant(glm::mat3(n.entry.world)) < 0;
    return n.entry;
}

Vec3 WorldTransforms::position(const GameObject& o) {
    if (!o.parent()) return o.localPosition();
    return Vec3(of(*o.parent()).world * Vec4(o.localPosition(), 1.f));
}

}  // namespace fw
