#pragma once

#include <vector>

#include "platform/render/meshes.h"

namespace fw {

// Art direction for everything built here: stylised, friendly low-poly. Few parts, each
// rounded or bevelled so light catches its edges; a small palette per machine (body, trim,
// glass, rubber, metal) in flat, saturated colours; shapes chunky enough to read at phone
// size from the chase camera, where a grille, a wheel's tread and a cabin's pillars must show.
struct Palette {
    Vec3 body, trim, glass, rubber, metal;
};

/// A box of `size` whose edges are rounded with `radius`, `steps` facets per quarter turn,
/// smooth throughout. Centred on the origin.
MeshData roundedBox(Vec3 size, float radius, int steps = 2);
/// A box of `size` with its edges cut at 45 degrees by `bevel`; every face is hard.
MeshData bevelBox(Vec3 size, float bevel);
/// A simple polygon in XY, counter-clockwise seen from +Z, extruded along Z over `depth`
/// centred on z = 0. Corners sharper than 35 degrees are hard, gentler ones smooth.
MeshData extrude(const std::vector<Vec2>& outline, float depth);
/// A profile of (radius, y) points revolved about Y in `segments`. A `loop` profile is closed
/// (a tyre, a pipe with a wall); an open one gets flat caps where its ends leave the axis.
/// The profile runs so that the solid lies to its left (outward to its right).
MeshData lathe(const std::vector<Vec2>& profile, int segments, bool loop);
/// An ellipsoid of `size` centred on the origin, smooth, without the sliver triangles a
/// primitive sphere has at its poles: heads, hands, lumps of wool.
MeshData ellipsoid(Vec3 size, int segments = 14, int rings = 8);
/// Each triangle gets its own vertices and its face's normal: a faceted, hard look.
void flatten(MeshData& m);

/// A mesh built in metres, redrawn for an object standing at `centre` with scale `size`: drawn
/// through that scale it comes out as built, and the object's box is the part's box.
void fitToBox(MeshData& m, Vec3 centre, Vec3 size);

/// Where a part goes: translation, Euler degrees as scene files give them, scale.
Mat4 place(Vec3 at, Vec3 degrees = Vec3(0), Vec3 scale = Vec3(1));

/// Parts with their own colours merged into one mesh, with a baked ambient-occlusion term:
/// a vertex darkens where the space just outside it lies inside another part (creases, the
/// inside of a mudguard) and where it faces down (undersides).
/// Parts may go to separate meshes (`group`) that still shade one another, for a machine drawn
/// as several objects.
class MeshKit {
  public:
    void add(const MeshData& part, Vec3 colour, const Mat4& where = Mat4(1), int group = 0);
    MeshData finish();
    /// One mesh per group 0 .. groups - 1, shaded together.
    std::vector<MeshData> finish(int groups);

  private:
    struct Span {
        size_t first, end, indexFirst, indexEnd;
        Vec3 lo, hi;
        int group;
    };
    void shade();
    float hidden(size_t part, const MeshVertex& v) const;
    MeshData mesh_;
    std::vector<Span> parts_;
};

}  // namespace fw
