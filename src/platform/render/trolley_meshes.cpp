#include "platform/render/trolley_meshes.h"

#include "platform/render/machine_parts.h"

// On the trolley object's axes (+Z towards the tractor, the ground at y = 0): the bed's floor is
// 1.25 m up, where the loads stand, and the eye of the drawbar sits on the tractor's hitch pin,
// 1.55 m ahead and 0.6 m up. Colours are shares of the material: 1 is the wood itself.

namespace fw {

namespace {

constexpr float kDark = 0.3f;  // ironwork, against the wood
const Palette kWheelPaint{{0.8f, 0.15f, 0.1f},
                          {0.8f, 0.15f, 0.1f},
                          {0.55f, 0.75f, 0.85f},
                          {0.12f, 0.12f, 0.12f},
                          {0.42f, 0.43f, 0.46f}};

MeshData bed() {
    MeshKit kit;
    kit.add(bevelBox({2.2f, 0.12f, 3.2f}, 0.02f), Vec3(1), place({0, 1.19f, 0}));
    for (float y : {1.37f, 1.61f}) {
        for (float s : {-1.f, 1.f}) {
            kit.add(plainBox({0.06f, 0.22f, 3.1f}), Vec3(0.9f), place({s * 1.07f, y, 0}));
            kit.add(plainBox({2.1f, 0.22f, 0.06f}), Vec3(0.9f), place({0, y, s * 1.57f}));
        }
    }
    for (float s : {-1.f, 1.f}) {
        for (float z : {-1.57f, 0.f, 1.57f})
            kit.add(plainBox({0.09f, 0.6f, 0.09f}), Vec3(kDark), place({s * 1.1f, 1.47f, z}));
        kit.add(plainBox({0.12f, 0.16f, 3.0f}), Vec3(kDark), place({s * 0.55f, 1.05f, 0}));
        kit.add(plainBox({0.36f, 0.05f, 1.2f}), Vec3(kDark), place({s * 1.2f, 1.07f, 0}));
        kit.add(plainBox({0.1f, 0.5f, 0.2f}), Vec3(kDark), place({s * 0.55f, 0.75f, 0}));
    }
    kit.add(rod({-1.1f, 0.5f, 0}, {1.1f, 0.5f, 0}, 0.06f), Vec3(kDark));
    MeshData m = kit.finish();
    intoFrame(m, {0, 1, 0}, Vec3(0), {2.2f, 0.5f, 3.2f});
    return m;
}

MeshData drawbar() {
    MeshKit kit;
    for (float s : {-1.f, 1.f})
        kit.add(rod({s * 0.5f, 1.0f, 0.9f}, {0, 0.62f, 1.45f}, 0.05f, 8), Vec3(1));
    kit.add(plainBox({1.1f, 0.08f, 0.1f}), Vec3(1), place({0, 1.0f, 0.9f}));
    kit.add(lathe({{0.05f, -0.04f}, {0.1f, -0.04f}, {0.1f, 0.04f}, {0.05f, 0.04f}}, 12, true),
            Vec3(1), place({0, 0.6f, 1.55f}));
    MeshData m = kit.finish();
    // Faceted: its frame is eight times longer than wide, which would bend smooth normals off.
    flatten(m);
    intoFrame(m, {0, 0.8f, 2.1f}, Vec3(0), {0.15f, 0.15f, 1.2f});
    return m;
}

MeshData sack() {
    MeshKit kit;
    kit.add(roundedBox({1, 0.9f, 1}, 0.4f, 2), Vec3(1), place({0, -0.05f, 0}));
    kit.add(lathe({{0.12f, 0}, {0.08f, 0.08f}, {0.16f, 0.14f}}, 10, false), Vec3(0.85f),
            place({0, 0.34f, 0}));
    return kit.finish();
}

MeshData log() {
    MeshKit kit;
    kit.add(lathe({{0.5f, -0.48f}, {0.5f, 0.48f}}, 12, false), Vec3(0.7f));
    for (float s : {-1.f, 1.f})
        kit.add(lathe({{0.44f, -0.02f}, {0.44f, 0.02f}}, 12, false), Vec3(1.4f),
                place({0, s * 0.48f, 0}));
    return kit.finish();
}

}  // namespace

std::vector<std::pair<std::string, MeshData>> trolleyMeshes() {
    std::vector<std::pair<std::string, MeshData>> out;
    out.emplace_back("trolley", bed());
    out.emplace_back("trolley_drawbar", drawbar());
    out.emplace_back("trolley_wheel", treadWheel(kWheelPaint, kWheelPaint.body, 0.3f, 12));
    out.emplace_back("sack", sack());
    out.emplace_back("log", log());
    MeshKit heap;
    heap.add(roundedBox({1, 1, 1}, 0.45f, 2), Vec3(1));
    out.emplace_back("grain_heap", heap.finish());
    return out;
}

}  // namespace fw
