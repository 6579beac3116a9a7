#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/enum_names.h"
#include "platform/core/math.h"
#include "platform/core/script.h"
#include "platform/render/component_lists.h"

namespace fw {

template <class T>
class Describer;

/// What an implement leaves on the ground: turned soil in furrows, drilled rows with
/// seedlings, or cut straw.
enum class FieldLook : uint8_t { Furrows, Rows, Stubble };

inline constexpr EnumName<FieldLook> kFieldLooks[] = {
    {"furrows", FieldLook::Furrows}, {"rows", FieldLook::Rows}, {"stubble", FieldLook::Stubble}};

/// An implement's working width. While its object is live, every field surface under it shows
/// the ground worked along its path; the pattern runs along the way it travels.
class FieldMarker : public Component {
  public:
    float width = 2;                       ///< metres across, centred on the object
    FieldLook look = FieldLook::Furrows;   ///< the pattern it leaves
    Vec4 color{0.42f, 0.28f, 0.17f, 1.f};  ///< the worked ground's colour
    Vec3 chaffFrom{
        0.f};  ///< where cut straw is thrown out behind, in this frame, over a crop; 0 none
    static void describe(Describer<FieldMarker>& d);
};

/// The top face of a field object (a box or plane, local X and Z from -0.5 to 0.5) as a grid
/// of cells a few centimetres wide, each untouched, counted or worked.
///
/// Every frame the live markers paint the strip they swept since the last frame as worked, and
/// each patch whose box has been switched off (the game counts a patch by switching its box
/// off) fills its footprint as counted, under what is already worked. The renderer draws the
/// cells' colours over the field; untouched cells are clear, so the field's material shows.
/// The bar and the stored progress are the scripts' own: nothing here adds to them.
class FieldSurface : public Script {
  public:
    enum class Cell : uint8_t { Untouched, Counted, Worked };

    float texel = 0.125f;                     ///< metres per cell along each side
    std::vector<GameObject*> patches;         ///< counted patches, shown done once their box is off
    Vec4 doneColor{0.5f, 0.37f, 0.25f, 1.f};  ///< a counted patch's ground, before any marker
    float cropHeight = 0;  ///< metres of crop standing on untouched cells; 0 none
    Vec4 cropColor{1.f};   ///< tints the crop's stalks and ears

    void awake() override;
    void lateUpdate() override;
    static void describe(Describer<FieldSurface>& d);

    int columns() const { return columns_; }  // along local X
    int rows() const { return rows_; }        // along local Z
    Cell cell(int column, int row) const;
    /// The cell under a world point; Untouched outside the field.
    Cell cellAt(const Vec3& world) const;
    int count(Cell c) const;
    /// RGBA, row 0 at local Z = -0.5; alpha 0 where untouched.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    /// Bumps whenever a cell changes; rowVersion(r) is the last bump that changed row r.
    uint64_t version() const { return version_; }
    uint64_t rowVersion(int row) const {
        return row >= 0 && row < rows_ ? rowVersions_[size_t(row)] : 0;
    }
    /// Whether anything is to be drawn.
    bool marked() const { return version_ > 0; }
    /// Whether a world point lies over the field.
    bool covers(const Vec3& world) const;
    /// World points to texture coordinates in x and z (0 to 1 across the field, as pixels()).
    Mat4 worldToTexture() const;

  private:
    struct Trace {
        const FieldMarker* marker;
        Vec2 left, right;  // the working edge's ends last frame, in field metres
        uint64_t frame;
    };

    struct Span {
        int column0, column1, row0, row1;  // inclusive; empty when a first is past its last
    };

    Vec2 toField(const Vec3& world) const;
    /// The cells over a rectangle in field metres, clipped to the field.
    Span cellsOver(Vec2 lo, Vec2 hi) const;
    void paintMarker(const FieldMarker& m);
    void paintSwept(const FieldMarker& m, const Vec2 (&quad)[4], Vec2 centre, Vec2 across);
    void fillPatch(const GameObject& patch);
    void set(int column, int row, Cell c, uint32_t rgba);

    int columns_ = 0, rows_ = 0;
    Vec2 size_{0.f};  // metres along local X and Z
    std::vector<Cell> cells_;
    std::vector<uint8_t> pixels_;
    std::vector<uint64_t> rowVersions_;
    uint64_t version_ = 0, frame_ = 0;
    bool changed_ = false;
    std::vector<Trace> traces_;
    // The last marker's pattern, laid on the patches counted after it.
    bool lastKnown_ = false;
    FieldLook lastLook_ = FieldLook::Furrows;
    Vec3 lastColor_{0.f};
    Vec2 lastCentre_{0.f}, lastSide_{1, 0};
    std::vector<bool> filled_;  // by patch
    ComponentLists<FieldMarker> markers_;
};

/// After the physics and render components: a surface reads the patches' boxes.
void registerFieldComponents();

}  // namespace fw
