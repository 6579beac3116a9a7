#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace fw {

class Frustum;

/// A rectangle of standing crop: the stalks rise `height` metres from a horizontal rectangle
/// whose corner is `corner` and whose sides run `size.x` metres along `alongX` and `size.y`
/// along `alongZ` (unit vectors in world X and Z). Where the field surface that `cut` names has
/// worked or counted cells, the stalks stand only as stubble.
struct CropArea {
    Vec3 corner{0.f};
    Vec2 alongX{1, 0}, alongZ{0, 1};
    Vec2 size{1.f};
    float height = 1;
    Vec4 color{1.f};
    const void* cut = nullptr;  // the surface whose texture says where it is cut, or none
};

/// What the crop is lit and fogged with, as the rest of the frame.
struct CropView {
    Mat4 viewProj{1.f};
    Vec3 camPos{0.f}, camRight{1, 0, 0}, camUp{0, 1, 0};
    Vec3 lightDir{0, -1, 0}, lightColor{1.f}, fogColor{1.f};
    Vec2 fog{100, 400};  // where fog starts and where it is thickest
    float ambient = 0.4f;
    float time = 0;  // game seconds: the crop sways with it
};

/// Standing crop drawn cheaply: each area is covered with tiles two metres square, every tile
/// one instance of a single mesh of crossed vertical cards textured with stalks and ears, so a
/// field is a few draws. The vertex shader places, trims and sways the cards; tiles off screen
/// are not drawn, and distant ones with half or a quarter of their cards. The fragment shader reads
/// the field surface's texture (the cells it already keeps for the worked strip) and cuts the
/// stalks down to stubble where the surface is worked, so the crop falls exactly along the header's
/// path with nothing sent to the GPU but that texture's changed rows.
class CropRenderer {
  public:
    CropRenderer();
    ~CropRenderer();
    CropRenderer(const CropRenderer&) = delete;
    CropRenderer& operator=(const CropRenderer&) = delete;

    /// Needs a current GL context.
    bool init(std::string& error);
    void shutdown();

    void clear() {
        areas_.clear();
        chaff_.clear();
    }
    void add(const CropArea& a) { areas_.push_back(a); }
    /// Chopped straw and chaff thrown out at `origin` towards `back` (a unit vector) while a
    /// machine cuts the crop.
    void addChaff(const Vec3& origin, const Vec3& back) { chaff_.push_back({origin, back}); }
    /// Tiles the areas, keeping those `sight` may see, near to far.
    void prepare(const Frustum& sight, const Vec3& camPos);
    /// `cutTexture` gives the GL texture and the world-to-texture matrix of a surface named in
    /// an area (0 when it has nothing to show yet).
    using CutTexture = std::function<unsigned(const void* cut, Mat4& worldToTexture)>;
    void draw(const CropView& view, const CutTexture& cutTexture);
    int tilesDrawn() const { return tilesDrawn_; }
    int drawCalls() const { return drawCalls_; }

  private:
    struct Tile {
        Vec4 origin;  // corner, and the stalks' height
        Vec4 axes;    // the area's X and Z directions, in world x and z
        Vec4 extent;  // how much of the tile lies inside its area, a seed
        Vec4 color;
    };
    struct Group {
        const void* cut = nullptr;
        int lod = 0;  // all the cards, half, a quarter
        int first = 0, count = 0;
    };

    void drawChaff(const CropView& view);

    std::vector<CropArea> areas_;
    std::vector<std::pair<Vec3, Vec3>> chaff_;
    std::vector<Tile> tiles_;
    std::vector<Group> groups_;
    int tilesDrawn_ = 0, drawCalls_ = 0;
    struct Gl;
    Gl* gl_ = nullptr;
};

}  // namespace fw
