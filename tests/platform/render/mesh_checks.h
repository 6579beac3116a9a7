#pragma once

// Checks of a mesh's soundness without a GL context, shared by the kit's and the shapes' tests.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "platform/render/meshes.h"

namespace fw::checks {

struct Bounds {
    Vec3 lo{1e9f}, hi{-1e9f};
};

inline Bounds boundsOf(const MeshData& m) {
    Bounds b;
    for (const MeshVertex& v : m.vertices) {
        b.lo = glm::min(b.lo, v.position);
        b.hi = glm::max(b.hi, v.position);
    }
    return b;
}

inline Vec3 corner(const MeshData& m, size_t tri, int k) {
    return m.vertices[m.indices[tri * 3 + size_t(k)]].position;
}

// By the divergence theorem: positive and the solid's volume when every face winds outward.
inline float signedVolume(const MeshData& m) {
    float v = 0;
    for (size_t t = 0; t < m.indices.size() / 3; ++t)
        v += glm::dot(corner(m, t, 0), glm::cross(corner(m, t, 1), corner(m, t, 2))) / 6;
    return v;
}

// Closed: with corners welded by position, every edge is walked once each way.
inline bool closed(const MeshData& m) {
    using Key = std::tuple<long, long, long>;
    auto key = [](Vec3 p) {
        return Key{std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
    };
    std::map<std::pair<Key, Key>, int> edges;
    for (size_t t = 0; t < m.indices.size() / 3; ++t)
        for (int k = 0; k < 3; ++k) {
            const Key a = key(corner(m, t, k)), b = key(corner(m, t, (k + 1) % 3));
            if (a != b) ++edges[{a, b}];
        }
    for (const auto& [e, n] : edges) {
        const auto back = edges.find({e.second, e.first});
        if (back == edges.end() || back->second != n) return false;
    }
    return !edges.empty();
}

// Normals are unit long, agree with their triangle's winding, and no triangle is a sliver.
inline void expectSoundTriangles(const MeshData& m) {
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    for (const MeshVertex& v : m.vertices) ASSERT_NEAR(glm::length(v.normal), 1.f, 1e-3f);
    for (size_t t = 0; t < m.indices.size() / 3; ++t) {
        const Vec3 face =
            glm::cross(corner(m, t, 1) - corner(m, t, 0), corner(m, t, 2) - corner(m, t, 0));
        ASSERT_GT(glm::length(face), 1e-7f) << "degenerate triangle " << t;
        for (int k = 0; k < 3; ++k)
            ASSERT_GT(glm::dot(m.vertices[m.indices[t * 3 + size_t(k)]].normal, face), 0.f)
                << "triangle " << t << " faces against its normal";
    }
}

inline void expectBounds(const MeshData& m, Vec3 lo, Vec3 hi, float slack = 1e-4f) {
    const Bounds b = boundsOf(m);
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(b.lo[a], lo[a], slack) << "axis " << a;
        EXPECT_NEAR(b.hi[a], hi[a], slack) << "axis " << a;
    }
}

}  // namespace fw::checks
