/*
 * Keeps a field as a grid of cells, with an RGBA pixel for each, and records the work done on it.
 * awake() sizes the grid; each lateUpdate() then sweeps the live markers over it and afterwards
 * fills patches whose box collider has been switched off. Both paths paint through set(), which
 * keeps cells, pixels and row versions in step, so that a reader can pick out just the rows that
 * changed.
 */
#include "platform/render/field_surface.h"

#include <algorithm>
#include <cmath>

#include "platform/core/class_info.h"
#include "platform/physics/collider.h"

namespace fw {

namespace {

// A marker that moved further than this in one frame was put somewhere, not driven there.
constexpr float kLeap = 2.f;

// Fixed by the cell alone, so painting a cell again gives it the same grain.
uint32_t hashCell(int column, int row) {
    auto x = uint32_t(column) * 73856093u ^ uint32_t(row) * 19349663u;
    x ^= x >> 15;
    x *= 0x2c1b3c6du;
    x ^= x >> 12;
    return x;
}

float grain(int column, int row) {
    return float(hashCell(column, row) & 0xffu) / 255.f;
}

// Red goes in the lowest byte, the order set() unpacks. Alpha is 255, while untouched pixels are
// 0, and that difference tells painted ground from bare. The clamp is needed because crests are
// shaded by more than 1.
uint32_t pack(Vec3 c) {
    c = glm::clamp(c, Vec3(0.f), Vec3(1.f)) * 255.f;
    return uint32_t(c.x) | uint32_t(c.y) << 8 | uint32_t(c.z) << 16 | 0xff000000u;
}

// The pattern a look leaves at `across` metres from the implement's centre line.
Vec3 lookAt(FieldLook look, Vec3 base, float across, int column, int row) {
    const float g = grain(column, row);
    auto phase = [&](float spacing) {
        return std::abs(across / spacing - std::round(across / spacing));
    };
    switch (look) {
        case FieldLook::Furrows: {
            // Turned slices 0.6 m apart: a lit crest, its flank, a trough in shade. Wide and
            // hard-edged enough to read at the distance the smaller copies take over.
            const float t = across / 0.6f - std::floor(across / 0.6f);
            const float shade = t < 0.35f ? 1.22f : t < 0.7f ? 0.9f : 0.5f;
            return base * (shade + 0.12f * (g - 0.5f));
        }
        case FieldLook::Rows: {
            // A drilled groove every 0.44 m with seedlings coming up in it.
            if (phase(0.44f) > 0.16f) return base * (1.08f + 0.12f * (g - 0.5f));
            // A little under half of the groove's cells get a seedling, the rest bare dark soil.
            if (g < 0.45f) return Vec3(0.36f, 0.62f, 0.2f) * (0.85f + 0.3f * g);
            return base * 0.55f;
        }
        case FieldLook::Stubble:
            // Cut stalks in swaths, the straw lighter than the ground between.
            return base * (phase(0.3f) < 0.22f ? 1.12f + 0.1f * g : 0.78f + 0.1f * g);
    }
    return base;
}

float cross2(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Takes either winding and counts points on an edge as inside. The point is out when it lies to
// the left of one side and to the right of another.
bool inTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    const float d1 = cross2(b - a, p - a), d2 = cross2(c - b, p - b), d3 = cross2(a - c, p - c);
    const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

}  // namespace

void FieldMarker::describe(Describer<FieldMarker>& d) {
    d.positiveField("width", &FieldMarker::width)
        .enumField("look", &FieldMarker::look, kFieldLooks)
        .field("color", &FieldMarker::color)
        .field("chaffFrom", &FieldMarker::chaffFrom);
}

void FieldSurface::describe(Describer<FieldSurface>& d) {
    d.positiveField("texel", &FieldSurface::texel)
        .field("patches", &FieldSurface::patches)
        .field("doneColor", &FieldSurface::doneColor)
        .field("cropHeight", &FieldSurface::cropHeight)
        .field("cropColor", &FieldSurface::cropColor);
}

void registerFieldComponents() {
    auto& r = ClassRegistry::global();
    r.add<FieldMarker>("FieldMarker");
    r.add<FieldSurface>("FieldSurface");
}

// The object is a unit square scaled to the field, so the lengths of its X and Z axes are the size
// in metres. A side of 100 m with 0.5 m texels gives 200 cells; past 2048 the cells grow larger
// than `texel` instead. The size is taken once, so later scaling is not followed.
void FieldSurface::awake() {
    const Mat4 w = object().worldMatrix();
    size_ = Vec2(glm::length(Vec3(w[0])), glm::length(Vec3(w[2])));
    columns_ = std::clamp(int(std::ceil(size_.x / texel)), 1, 2048);
    rows_ = std::clamp(int(std::ceil(size_.y / texel)), 1, 2048);
    cells_.assign(size_t(columns_) * size_t(rows_), Cell::Untouched);
    pixels_.assign(cells_.size() * 4, 0);
    rowVersions_.assign(size_t(rows_), 0);
    // One flag per patch, indexed alongside `patches`, which therefore has to keep its length from
    // here on.
    filled_.assign(patches.size(), false);
}

void FieldSurface::lateUpdate() {
    if (cells_.empty()) return;
    // Counts from 1, which leaves 0 free to mean a trace that has not been painted yet.
    ++frame_;
    markers_.update(scene());
    for (const FieldMarker* m : markers_.of<FieldMarker>())
        if (m->isLive()) paintMarker(*m);
    for (size_t i = 0; i < patches.size(); ++i) {
        // Each patch is filled once; one without a box, or with its box still enabled, is looked
        // at again next frame.
        if (filled_[i] || !patches[i]) continue;
        const auto* box = patches[i]->getComponent<BoxCollider>();
        if (!box || box->enabled()) continue;
        filled_[i] = true;
        fillPatch(*patches[i]);
    }
    // Every row changed this frame carries the new version.
    if (changed_) ++version_;
    changed_ = false;
}

FieldSurface::Cell FieldSurface::cell(int column, int row) const {
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return Cell::Untouched;
    return cells_[size_t(row) * size_t(columns_) + size_t(column)];
}

FieldSurface::Cell FieldSurface::cellAt(const Vec3& world) const {
    const Vec2 f = toField(world);
    // Tested before converting: a float beyond an int's range does not convert.
    if (!(f.x >= 0 && f.y >= 0 && f.x < size_.x && f.y < size_.y)) return Cell::Untouched;
    // Should rounding push an index up to the column or row count, cell() still answers Untouched.
    return cell(int(f.x / size_.x * float(columns_)), int(f.y / size_.y * float(rows_)));
}

// Gives first and last indices, both included. A rectangle off the field, or one with NaN bounds,
// yields a last index of -1, so the callers' loops do not run.
FieldSurface::Span FieldSurface::cellsOver(Vec2 lo, Vec2 hi) const {
    if (!(hi.x >= 0 && hi.y >= 0 && lo.x <= size_.x && lo.y <= size_.y)) return {0, -1, 0, -1};
    lo = glm::max(lo, Vec2(0.f));
    hi = glm::min(hi, size_);
    const Vec2 scale(float(columns_) / size_.x, float(rows_) / size_.y);
    // A bound on the far edge would come out one past the end, hence the min().
    return {int(lo.x * scale.x), std::min(columns_ - 1, int(hi.x * scale.x)), int(lo.y * scale.y),
            std::min(rows_ - 1, int(hi.y * scale.y))};
}

// Includes the far edges, which cellAt() does not.
bool FieldSurface::covers(const Vec3& world) const {
    const Vec2 f = toField(world);
    return f.x >= 0 && f.y >= 0 && f.x <= size_.x && f.y <= size_.y;
}

// Local x and z run from -0.5 to 0.5, so half is added to get 0 to 1. The texture coordinates are
// the x and z of the result.
Mat4 FieldSurface::worldToTexture() const {
    return glm::translate(Mat4(1.f), Vec3(0.5f, 0, 0.5f)) * object().worldInverse();
}

// Scans the whole grid on each call.
int FieldSurface::count(Cell c) const {
    return int(std::count(cells_.begin(), cells_.end(), c));
}

// Metres from the field's corner, in its own axes; points off the field give values below 0 or
// above the size.
Vec2 FieldSurface::toField(const Vec3& world) const {
    const Vec4 local = object().worldInverse() * Vec4(world, 1.f);
    return Vec2((local.x + 0.5f) * size_.x, (local.z + 0.5f) * size_.y);
}

void FieldSurface::paintMarker(const FieldMarker& m) {
    const GameObject& o = m.object();
    const Vec3 half = o.rotation() * Vec3(m.width * 0.5f, 0, 0);
    const Vec2 left = toField(o.position() - half), right = toField(o.position() + half);
    auto it = std::find_if(traces_.begin(), traces_.end(),
                           [&](const Trace& t) { return t.marker == &m; });
    if (it == traces_.end()) it = traces_.insert(traces_.end(), Trace{&m, left, right, 0});
    const Vec2 centre = (left + right) * 0.5f;
    const Vec2 across = right - left;
    const float len = glm::length(across);
    // Returns before the trace is updated, so once the marker has width again on the field it
    // starts afresh.
    if (len < 1e-4f) return;
    const Vec2 side = across / len;
    // A marker just switched on, or put down elsewhere, starts with a strip two cells deep.
    const bool fresh = it->frame == 0 || it->frame + 1 != frame_ ||
                       glm::distance((it->left + it->right) * 0.5f, centre) > kLeap;
    // For a marker under way this is zero, and the quad joins last frame's line to the present
    // one, leaving no gap at any speed below the leap limit.
    const Vec2 back = fresh ? Vec2(side.y, -side.x) * texel : Vec2(0.f);
    const Vec2 quad[4] = {fresh ? left - back : it->left, fresh ? right - back : it->right,
                          right + back, left + back};
    paintSwept(m, quad, centre, side);
    *it = Trace{&m, left, right, frame_};
    // Remembered for fillPatch(), which carries on the pattern of whichever marker painted last.
    lastKnown_ = true;
    lastLook_ = m.look;
    lastColor_ = Vec3(m.color);
    lastCentre_ = centre;
    lastSide_ = side;
}

void FieldSurface::paintSwept(const FieldMarker& m, const Vec2 (&quad)[4], Vec2 centre,
                              Vec2 across) {
    Vec2 lo = quad[0], hi = quad[0];
    for (const Vec2& q : quad) {
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    const float cw = size_.x / float(columns_), ch = size_.y / float(rows_);
    const Span span = cellsOver(lo, hi);
    for (int r = span.row0; r <= span.row1; ++r)
        for (int c = span.column0; c <= span.column1; ++c) {
            // A cell is painted when its middle is covered, so a strip narrower than a cell may
            // miss some.
            const Vec2 p((float(c) + 0.5f) * cw, (float(r) + 0.5f) * ch);
            // The corners go round the quad, so these two triangles share the diagonal from 0 to 2
            // and cover it whole.
            if (!inTriangle(p, quad[0], quad[1], quad[2]) &&
                !inTriangle(p, quad[0], quad[2], quad[3]))
                continue;
            const float off = glm::dot(p - centre, across);
            set(c, r, Cell::Worked, pack(lookAt(m.look, Vec3(m.color), off, c, r)));
        }
}

// The patch must have a BoxCollider, which lateUpdate() has checked.
void FieldSurface::fillPatch(const GameObject& patch) {
    const auto* box = patch.getComponent<BoxCollider>();
    const Vec3 half = box->size * 0.5f;
    Vec2 lo(1e9f), hi(-1e9f);
    // Takes bounds along the field's axes, so a patch turned against the field fills the whole
    // rectangle around it.
    for (float x : {-half.x, half.x})
        for (float z : {-half.z, half.z}) {
            const Vec3 corner = Vec3(patch.worldMatrix() * Vec4(box->center + Vec3(x, 0, z), 1.f));
            lo = glm::min(lo, toField(corner));
            hi = glm::max(hi, toField(corner));
        }
    // Cells whose middles lie within the footprint.
    const Vec2 inset(size_.x / float(columns_) * 0.5f, size_.y / float(rows_) * 0.5f);
    // With 0.5 m cells, a patch from 1 to 2 m is looked up from 1.25 to 1.75 and gives cells 2 and
    // 3. One too small to hold a middle gives an empty span.
    const Span span = cellsOver(lo + inset, hi - inset);
    const float cw = size_.x / float(columns_), ch = size_.y / float(rows_);
    for (int r = span.row0; r <= span.row1; ++r)
        for (int c = span.column0; c <= span.column1; ++c) {
            // Worked cells keep their state and colour, so filling does not lower their count.
            if (cell(c, r) != Cell::Untouched) continue;
            // Halving the indices gives blocks of two by two cells the same grain.
            Vec3 col = Vec3(doneColor) * (0.88f + 0.24f * grain(c / 2, r / 2));
            // Worked as the machine last went, so the patch reads as its strip does.
            if (lastKnown_) {
                const Vec2 p((float(c) + 0.5f) * cw, (float(r) + 0.5f) * ch);
                col = lookAt(lastLook_, lastColor_, glm::dot(p - lastCentre_, lastSide_), c, r);
            }
            set(c, r, Cell::Counted, pack(col));
        }
}

// The caller has to keep the cell in range; both callers take theirs from cellsOver().
void FieldSurface::set(int column, int row, Cell c, uint32_t rgba) {
    const size_t i = size_t(row) * size_t(columns_) + size_t(column);
    cells_[i] = c;
    for (size_t k = 0; k < 4; ++k) pixels_[i * 4 + k] = uint8_t(rgba >> (8 * k));
    // Stamped one ahead, because lateUpdate() raises version_ after all painting; the two then
    // agree.
    rowVersions_[size_t(row)] = version_ + 1;
    changed_ = true;
}

}  // namespace fw
