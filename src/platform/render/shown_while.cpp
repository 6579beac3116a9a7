/*
 * Each late update walks the object's whole subtree and enables or disables its mesh renderers to
 * match whether `live` is set and active in the hierarchy.
 */
#include "platform/render/shown_while.h"

#include "platform/core/class_info.h"
#include "platform/render/render_components.h"

namespace fw {

namespace {

void showMeshes(GameObject& o, bool on) {
    for (MeshRenderer* m : o.getComponents<MeshRenderer>())
        if (m->enabled() != on) m->setEnabled(on);
    for (GameObject* c : o.children()) showMeshes(*c, on);
}

}  // namespace

void ShownWhile::lateUpdate() {
    showMeshes(object(), live && live->activeInHierarchy());
}

void ShownWhile::describe(Describer<ShownWhile>& d) {
    d.field("live", &ShownWhile::live);
}

}  // namespace fw
