/*
 * Builds triangle meshes in code and merges them into machines with baked shade. The shape
 * builders each return a mesh of their own, and some rest on others: the bevelled box flattens a
 * rounded one, the ellipsoid stretches a lathed arc. MeshKit::add appends a placed part to one
 * shared mesh and records its vertex range, index range and bounds. Either finish then darkens the
 * vertices against those bounds, hands the result out and leaves the kit empty, so parts that
 * should shade one another must be added before the same finish.
 */
#include "platform/render/mesh_kit.h"

#include <algorithm>
#include <cmath>

// Rounded boxes project a grid on the box's faces onto the inner box grown by the radius, so
// neighbouring faces meet in the same points with the same normals. Occlusion samples points a
// little way out along each normal against the other parts' bounds: cheap, and enough to shade
// creases and the insides of guards on meshes built once.

namespace fw {

namespace {

constexpr float kPi = 3.14159265358979f;

void addQuadIndices(MeshData& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// Offsets from the centre along one axis: flat in the middle, arc steps out to the edge.
std::vector<float> gridStops(float half, float radius, int steps) {
    // The tangent spaces the arc stops at equal angles: roundedFace puts a stop `radius` above the
    // inner box, so an offset of radius * tan(t) leans its normal by t. With half 1, radius 0.2
    // and steps 2 the stops are -1, -0.883, -0.8, 0.8, 0.883, 1.
    std::vector<float> out;
    const float inner = half - radius;
    for (int j = steps; j >= 1; --j)
        out.push_back(-inner - radius * std::tan(0.25f * kPi * float(j) / float(steps)));
    out.push_back(-inner);
    for (int j = 0; j <= steps; ++j)
        out.push_back(inner + radius * std::tan(0.25f * kPi * float(j) / float(steps)));
    // With the radius equal to half, -inner and +inner coincide; the second sits at index steps +
    // 1. Keeping both would add a row of quads with no width.
    if (inner <= 0) out.erase(out.begin() + steps + 1);  // no flat middle to keep apart
    return out;
}

void roundedFace(MeshData& m, Vec3 half, float radius, int steps, int axis, float sign) {
    // Cyclic order keeps u x v along +axis for all three axes, which the winding below relies on.
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    const auto su = gridStops(half[u], radius, steps), sv = gridStops(half[v], radius, steps);
    const auto base = uint32_t(m.vertices.size());
    const Vec3 inner = half - Vec3(radius);
    for (float b : sv)
        for (float a : su) {
            Vec3 p(0);
            p[axis] = sign * half[axis];
            p[u] = a;
            p[v] = b;
            // The nearest point of the inner box. Along `axis`, p lies a full radius beyond it, so
            // p - core is never zero and can be normalised; over the flat middle it points
            // straight out.
            const Vec3 core = glm::clamp(p, -inner, inner);
            const Vec3 n = glm::normalize(p - core);
            m.vertices.push_back(
                {core + n * radius, n, {a / (2 * half[u]) + 0.5f, b / (2 * half[v]) + 0.5f}});
        }
    const auto row = uint32_t(su.size());
    for (uint32_t j = 0; j + 1 < sv.size(); ++j)
        for (uint32_t i = 0; i + 1 < row; ++i) {
            const uint32_t a = base + j * row + i, b = a + 1, c = b + row, d = a + row;
            // u x v is +axis, so this order faces out on the + side.
            if (sign > 0)
                addQuadIndices(m, a, b, c, d);
            else
                addQuadIndices(m, a, d, c, b);
        }
}

// The right-hand side of the way from -> to: (0,0) to (1,0) gives (0,-1), the outside of a
// counter-clockwise outline. The points must differ, or there is no direction to normalise.
Vec2 outward(Vec2 from, Vec2 to) {
    const Vec2 d = glm::normalize(to - from);
    return {d.y, -d.x};
}

// Takes unit normals, so the dot product is the cosine of the turn: a regular twelve-sided outline
// turns 30 degrees per corner and is smooth, a hexagon turns 60 and stays hard.
bool smoothTurn(Vec2 a, Vec2 b) {
    return glm::dot(a, b) > std::cos(35.f * kPi / 180.f);
}

// The normal a vertex takes on the edge whose own normal is `mine`, beside `other`.
Vec2 sideNormal(Vec2 mine, Vec2 other) {
    // The sum is the same from either edge, so both store an equal normal at a smooth corner and
    // no seam shows.
    return smoothTurn(mine, other) ? glm::normalize(mine + other) : mine;
}

float cross2(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// On the edge counts as inside: a corner lying on an ear's cut would be cut off.
bool inTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    // Holds for a counter-clockwise triangle, where the inner side of each edge is its left.
    return cross2(b - a, p - a) >= 0 && cross2(c - b, p - b) >= 0 && cross2(a - c, p - c) >= 0;
}

// Ear clipping of a counter-clockwise simple polygon.
std::vector<uint32_t> triangulate(const std::vector<Vec2>& poly) {
    // Indices of the corners not yet cut off. Each pass clips one, so a simple polygon of n
    // corners gives n - 2 triangles, wound as the polygon is.
    std::vector<uint32_t> left(poly.size()), out;
    for (uint32_t i = 0; i < left.size(); ++i) left[i] = i;
    while (left.size() > 3) {
        bool clipped = false;
        for (size_t i = 0; i < left.size() && !clipped; ++i) {
            const size_t n = left.size();
            const uint32_t a = left[(i + n - 1) % n], b = left[i], c = left[(i + 1) % n];
            // A corner that turns right or runs straight is no ear: its triangle would lie outside
            // the polygon or have no area.
            if (cross2(poly[b] - poly[a], poly[c] - poly[b]) <= 1e-7f) continue;
            bool empty = true;
            for (uint32_t k : left)
                if (k != a && k != b && k != c && inTriangle(poly[k], poly[a], poly[b], poly[c]))
                    empty = false;
            if (!empty) continue;
            out.insert(out.end(), {a, b, c});
            // Erasing shifts the later corners, so `clipped` ends this pass and the search starts
            // again from the first one.
            left.erase(left.begin() + long(i));
            clipped = true;
        }
        if (!clipped) return out;  // not simple: leave the rest open rather than loop
    }
    if (left.size() == 3) out.insert(out.end(), {left[0], left[1], left[2]});
    return out;
}

// Adds its own copies of the outline's points, since the side walls need other normals there. The
// back cap swaps two indices per triangle to face -Z.
void cap(MeshData& m, const std::vector<Vec2>& poly, float z, bool front) {
    const auto base = uint32_t(m.vertices.size());
    const Vec3 n(0, 0, front ? 1.f : -1.f);
    for (Vec2 p : poly) m.vertices.push_back({{p.x, p.y, z}, n, p});
    const auto tri = triangulate(poly);
    for (size_t i = 0; i + 2 < tri.size(); i += 3) {
        if (front)
            m.indices.insert(m.indices.end(),
                             {base + tri[i], base + tri[i + 1], base + tri[i + 2]});
        else
            m.indices.insert(m.indices.end(),
                             {base + tri[i], base + tri[i + 2], base + tri[i + 1]});
    }
}

void disc(MeshData& m, float r, float y, int segments, bool up) {
    const auto base = uint32_t(m.vertices.size());
    const Vec3 n(0, up ? 1.f : -1.f, 0);
    m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
    for (int i = 0; i < segments; ++i) {
        const float a = 2 * kPi * float(i) / float(segments);
        m.vertices.push_back({{r * std::cos(a), y, r * std::sin(a)}, n, {0, 0}});
    }
    for (int i = 0; i < segments; ++i) {
        // The modulo closes the fan on its first rim vertex. The angle runs from +X to +Z,
        // clockwise seen from above, hence the swapped order for `up`.
        const uint32_t a = base + 1 + uint32_t(i), b = base + 1 + uint32_t((i + 1) % segments);
        if (up)
            m.indices.insert(m.indices.end(), {base, b, a});
        else
            m.indices.insert(m.indices.end(), {base, a, b});
    }
}

// Strict comparisons: a probe that just touches a part's bounds does not count as covered.
bool inside(Vec3 p, Vec3 lo, Vec3 hi) {
    return p.x > lo.x && p.x < hi.x && p.y > lo.y && p.y < hi.y && p.z > lo.z && p.z < hi.z;
}

}  // namespace

MeshData roundedBox(Vec3 size, float radius, int steps) {
    MeshData m;
    const Vec3 half = size * 0.5f;
    // The floor keeps the normals in roundedFace defined, and the ceiling keeps the inner box from
    // turning inside out. std::clamp needs floor <= ceiling, so no side of `size` may be under
    // 0.002.
    radius = std::clamp(radius, 0.001f, std::min({half.x, half.y, half.z}));
    steps = std::max(steps, 1);
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.f, -1.f}) roundedFace(m, half, radius, steps, axis, sign);
    return m;
}

MeshData bevelBox(Vec3 size, float bevel) {
    // One step gives four stops per axis, or nine quads a face while a flat middle remains: 108
    // triangles in all, which flatten turns into 324 separate vertices.
    MeshData m = roundedBox(size, bevel, 1);
    flatten(m);
    return m;
}

MeshData extrude(const std::vector<Vec2>& outline, float depth) {
    MeshData m;
    const size_t n = outline.size();
    if (n < 3) return m;
    const float z0 = -depth / 2, z1 = depth / 2;
    // Each edge gets four vertices of its own, so that a hard corner can hold two normals and the
    // texture's u can restart at 0, running in units of length.
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = outline[i], b = outline[(i + 1) % n];
        const Vec2 prev = outline[(i + n - 1) % n], next = outline[(i + 2) % n];
        const Vec2 mine = outward(a, b);
        const Vec2 na = sideNormal(mine, outward(prev, a)), nb = sideNormal(mine, outward(b, next));
        const auto base = uint32_t(m.vertices.size());
        const float len = glm::length(b - a);
        m.vertices.push_back({{a.x, a.y, z0}, {na.x, na.y, 0}, {0, 0}});
        m.vertices.push_back({{b.x, b.y, z0}, {nb.x, nb.y, 0}, {len, 0}});
        m.vertices.push_back({{b.x, b.y, z1}, {nb.x, nb.y, 0}, {len, depth}});
        m.vertices.push_back({{a.x, a.y, z1}, {na.x, na.y, 0}, {0, depth}});
        // Edge a->b with +Z gives the outward side: (b - a) x Z points along `mine`.
        addQuadIndices(m, base, base + 1, base + 2, base + 3);
    }
    cap(m, outline, z1, true);
    cap(m, outline, z0, false);
    return m;
}

MeshData lathe(const std::vector<Vec2>& profile, int segments, bool loop) {
    MeshData m;
    const size_t n = profile.size();
    if (n < 2 || segments < 3) return m;
    const size_t edges = loop ? n : n - 1;
    for (size_t e = 0; e < edges; ++e) {
        const Vec2 a = profile[e], b = profile[(e + 1) % n];
        const Vec2 mine = outward(a, b);
        // The ends of an open profile have no neighbour to blend with, so they keep their edge's
        // own normal.
        const bool hasPrev = loop || e > 0, hasNext = loop || e + 2 < n;
        const Vec2 na = hasPrev ? sideNormal(mine, outward(profile[(e + n - 1) % n], a)) : mine;
        const Vec2 nb = hasNext ? sideNormal(mine, outward(b, profile[(e + 2) % n])) : mine;
        const auto base = uint32_t(m.vertices.size());
        // One column more than there are segments: the last repeats the first position with u = 1,
        // so the texture does not run backwards across the seam.
        for (int i = 0; i <= segments; ++i) {
            const float t = 2 * kPi * float(i) / float(segments), c = std::cos(t), s = std::sin(t);
            const float u = float(i) / float(segments);
            m.vertices.push_back({{a.x * c, a.y, a.x * s}, {na.x * c, na.y, na.x * s}, {u, 0}});
            m.vertices.push_back({{b.x * c, b.y, b.x * s}, {nb.x * c, nb.y, nb.x * s}, {u, 1}});
        }
        for (uint32_t i = 0; i < uint32_t(segments); ++i) {
            // A point on the axis gives the same position in every column, so the triangle that
            // has two corners there would be a sliver without area and is left out.
            const uint32_t a0 = base + 2 * i, b0 = a0 + 1, a1 = a0 + 2, b1 = a0 + 3;
            // The solid lies left of a->b in (r, y); angle runs from +X towards +Z.
            if (a.x > 1e-6f) m.indices.insert(m.indices.end(), {a0, b1, a1});
            if (b.x > 1e-6f) m.indices.insert(m.indices.end(), {a0, b0, b1});
        }
    }
    if (!loop) {
        // The higher end faces up and the lower one down: a profile from (0.5, -0.5) to (0.5, 0.5)
        // gets its first cap facing -Y and its last +Y.
        const Vec2 first = profile.front(), last = profile.back();
        if (first.x > 1e-6f) disc(m, first.x, first.y, segments, first.y > last.y);
        if (last.x > 1e-6f) disc(m, last.x, last.y, segments, last.y > first.y);
    }
    return m;
}

MeshData ellipsoid(Vec3 size, int segments, int rings) {
    std::vector<Vec2> arc;
    for (int i = 0; i <= rings; ++i) {
        // Runs from the bottom pole to the top so that the outside lies to the right, as lathe
        // expects. Each ring turns 180 / rings degrees: 22.5 at the default 8, while 5 rings would
        // turn 36 and come out faceted.
        const float a = kPi * float(i) / float(rings);
        arc.push_back({std::sin(a) * 0.5f, -std::cos(a) * 0.5f});
    }
    MeshData m = lathe(arc, segments, false);
    for (MeshVertex& v : m.vertices) {
        v.position *= size;
        // Normals divide by the size where positions multiply, or they would no longer stand
        // upright on the stretched surface.
        v.normal = glm::normalize(v.normal / size);
    }
    return m;
}

void flatten(MeshData& m) {
    MeshData out;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        MeshVertex v[3] = {m.vertices[m.indices[i]], m.vertices[m.indices[i + 1]],
                           m.vertices[m.indices[i + 2]]};
        // The normal follows from the winding, so triangles must already be counter-clockwise seen
        // from outside.
        const Vec3 n = glm::normalize(
            glm::cross(v[1].position - v[0].position, v[2].position - v[0].position));
        for (MeshVertex& x : v) {
            x.normal = n;
            out.indices.push_back(uint32_t(out.vertices.size()));
            out.vertices.push_back(x);
        }
    }
    m = std::move(out);
}

void fitToBox(MeshData& m, Vec3 centre, Vec3 size) {
    // A vertex at x = 6 in a part centred on 5 and 2 wide becomes 0.5, and the object's 0.5 * 2 +
    // 5 draws it at 6 again. No component of `size` may be zero.
    for (MeshVertex& v : m.vertices) {
        // Positions shrink by the scale; normals grow by it, as the renderer's inverse undoes.
        v.position = (v.position - centre) / size;
        v.normal = glm::normalize(v.normal * size);
    }
}

Mat4 place(Vec3 at, Vec3 degrees, Vec3 scale) {
    // Applied right to left: scale along the part's own axes, then turn, then move.
    return glm::translate(Mat4(1), at) * glm::mat4_cast(quatFromEulerDegrees(degrees)) *
           glm::scale(Mat4(1), scale);
}

void MeshKit::add(const MeshData& part, Vec3 colour, const Mat4& where, int group) {
    const auto base = uint32_t(mesh_.vertices.size());
    // The inverse transpose keeps normals upright under uneven scale; `where` must be invertible,
    // so no zero scale.
    const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(where)));
    // The bounds start inside out, so the first vertex sets both. A part without vertices keeps
    // them that way and can never cover a probe.
    Span span{mesh_.vertices.size(), 0, mesh_.indices.size(), 0, Vec3(1e9f), Vec3(-1e9f), group};
    for (MeshVertex v : part.vertices) {
        v.position = Vec3(where * Vec4(v.position, 1));
        v.normal = glm::normalize(normals * v.normal);
        v.color = colour;
        span.lo = glm::min(span.lo, v.position);
        span.hi = glm::max(span.hi, v.position);
        mesh_.vertices.push_back(v);
    }
    // A mirroring placement turns the triangles inside out; wind them back.
    const bool mirrored = glm::determinant(glm::mat3(where)) < 0;
    for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
        const uint32_t a = base + part.indices[i], b = base + part.indices[i + 1],
                       c = base + part.indices[i + 2];
        if (mirrored)
            mesh_.indices.insert(mesh_.indices.end(), {a, c, b});
        else
            mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    }
    span.end = mesh_.vertices.size();
    span.indexEnd = mesh_.indices.size();
    parts_.push_back(span);
}

// The share of short probes out of a vertex, along its normal and tilted 45 degrees four
// ways about it, that end inside another part.
float MeshKit::hidden(size_t part, const MeshVertex& v) const {
    // Reaches in the units of the placed mesh; they do not grow with the machine.
    constexpr float kReach[] = {0.08f, 0.25f};
    const Vec3 n = v.normal;
    // The helper axis changes when the normal is nearly vertical, since a cross product with a
    // parallel axis would be zero.
    const Vec3 t1 =
        glm::normalize(glm::cross(n, std::abs(n.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0)));
    const Vec3 t2 = glm::cross(n, t1);
    const Vec3 ways[] = {n, glm::normalize(n + t1), glm::normalize(n - t1), glm::normalize(n + t2),
                         glm::normalize(n - t2)};
    int hits = 0, probes = 0;
    for (const Vec3& w : ways)
        for (float d : kReach) {
            ++probes;
            const Vec3 probe = v.position + w * d;
            // The part itself is skipped, as its own bounds would cover many of its probes. The
            // break counts a probe once however many parts hold it, so the result moves in tenths:
            // five ways times two reaches.
            for (size_t q = 0; q < parts_.size(); ++q)
                if (q != part && inside(probe, parts_[q].lo, parts_[q].hi)) {
                    ++hits;
                    break;
                }
        }
    return float(hits) / float(probes);
}

void MeshKit::shade() {
    for (size_t p = 0; p < parts_.size(); ++p)
        for (size_t i = parts_[p].first; i < parts_[p].end; ++i) {
            MeshVertex& v = mesh_.vertices[i];
            const float under = std::max(0.f, -v.normal.y);
            // With 3 of 10 probes covered and a normal straight down, the colour is multiplied by
            // 1 - 0.3 - 0.25 = 0.45. Running this twice would darken twice.
            v.color *= std::max(0.f, 1.f - hidden(p, v) - 0.25f * under);
        }
}

MeshData MeshKit::finish() {
    // Must come before the clear, as shading walks parts_.
    shade();
    parts_.clear();
    // A member is not moved on return by itself; without std::move the whole mesh would be copied
    // and stay in the kit.
    return std::move(mesh_);
}

std::vector<MeshData> MeshKit::finish(int groups) {
    shade();
    std::vector<MeshData> out(size_t(std::max(groups, 0)));
    for (const Span& s : parts_) {
        // Parts outside the range are dropped from the output, yet they have already shaded the
        // others.
        if (s.group < 0 || s.group >= groups) continue;
        MeshData& m = out[size_t(s.group)];
        // May wrap below zero, which unsigned addition undoes: a part starting at vertex 100 that
        // opens its group gets shift -100, and index 103 becomes 3. One shift serves the part
        // because its indices refer to its own vertices alone.
        const auto shift = uint32_t(m.vertices.size()) - uint32_t(s.first);
        m.vertices.insert(m.vertices.end(), mesh_.vertices.begin() + long(s.first),
                          mesh_.vertices.begin() + long(s.end));
        for (size_t i = s.indexFirst; i < s.indexEnd; ++i)
            m.indices.push_back(mesh_.indices[i] + shift);
    }
    parts_.clear();
    mesh_ = {};
    return out;
}

}  // namespace fw
