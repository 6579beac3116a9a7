/*
 * Groups draw items into instanced batches by testing each against the first member of the batches
 * still open, then writes the members out so that each batch covers one unbroken run of instances.
 */
#include "platform/render/draw_batches.h"

namespace fw {

namespace {

// In the shadow pass, texture and placement matter for cut-outs alone, so solid items with
// different textures share a draw.
bool sameDraw(const DrawItem& a, const DrawItem& b, Pass pass) {
    if (a.mesh != b.mesh || a.cutout != b.cutout) return false;
    if (pass == Pass::Shadow) return !a.cutout || (a.texture == b.texture && a.uvST == b.uvST);
    return a.texture == b.texture && a.uvST == b.uvST && a.look == b.look &&
           a.mirrored == b.mirrored;
}

bool drawnIn(const DrawItem& d, Pass pass) {
    return pass == Pass::Camera ? d.inView : d.inLight;
}

}  // namespace

void batchItems(const std::vector<DrawItem>& items, Pass pass, std::vector<Instance>& instances,
                std::vector<Batch>& batches) {
    // Members of each batch, batches in the order of their first member.
    std::vector<std::vector<size_t>> members;
    std::vector<size_t> open;  // batches that may still take members: not see-through
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& d = items[i];
        if (!drawnIn(d, pass)) continue;
        bool placed = false;
        // A blended item neither joins a batch nor opens one, which keeps its place in the order.
        if (!d.blend)
            for (size_t b : open)
                if (sameDraw(items[members[b].front()], d, pass)) {
                    members[b].push_back(i);
                    placed = true;
                    break;
                }
        if (placed) continue;
        if (!d.blend) open.push_back(members.size());
        members.push_back({i});
    }
    for (const auto& m : members) {
        // `first` counts from what `instances` already holds, so several passes can append to the
        // same vectors.
        batches.push_back({m.front(), int(instances.size()), int(m.size())});
        for (size_t i : m) instances.push_back({items[i].model, items[i].normal, items[i].color});
    }
}

}  // namespace fw
