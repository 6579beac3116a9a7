#pragma once

#include "platform/render/mesh_kit.h"

namespace fw {

// Parts shared by the harvester, the trolleys and the bike, on top of the mesh kit.

/// A plain box of `size`, centred, hard faces.
MeshData plainBox(Vec3 size);
/// A round bar of `radius` from a to b, capped at both ends.
MeshData rod(Vec3 a, Vec3 b, float radius, int segments = 10);
/// A wheel one unit across and one wide along Y, as "cylinder" is, so that its object's scale is
/// its size: a tyre with `lugs` tread blocks (none: a smooth tyre), a rim and a hub with holes,
/// whose turning shows as it rolls. `rim` is the radius of the rim, less than 0.5.
MeshData treadWheel(const Palette& p, Vec3 rimColour, float rim, int lugs);
/// Moves a mesh built on the machine's axes into the frame of one of its objects (placed at
/// `origin`, turned by `degrees`, scaled by `scale`), which then draws it back where it was.
void intoFrame(MeshData& m, Vec3 origin, Vec3 degrees, Vec3 scale);
/// Sets every vertex's colour, for a mesh whose colour is its material's (glass).
void paint(MeshData& m, Vec3 colour);

}  // namespace fw
