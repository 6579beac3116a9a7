#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/component_lists.h"

namespace fw {

class FieldSurface;
class Frustum;
class VehicleController;

/// Tracks the wheels of every live vehicle press into soft ground: a short dark strip each
/// time a wheel rolls `kStep` over a live field, fading out over `kFade` seconds of game time.
/// Nothing is laid off the fields (roads, yards), and an implement working the ground after
/// a wheel passed (a plough behind the tractor) turns its marks under. Marks live in a fixed pool:
/// the oldest gives way when it is full. Presentation only, without GL: the renderer draws what
/// `seen` holds.
class WheelTracks {
  public:
    static constexpr int kPool = 1536;
    static constexpr float kStep = 0.4f;    // metres a wheel rolls between marks
    static constexpr float kWidth = 0.45f;  // metres across a mark
    static constexpr float kFade = 10.f;    // seconds until a mark is gone

    struct Mark {
        Vec3 from{0.f}, to{0.f};
        double born = -1;
        const FieldSurface* on = nullptr;  // the field it lies on
        bool onWorked = false;             // laid on worked ground: no implement turns it under
    };
    struct Seen {
        Vec3 corners[4];  // around the strip, on the ground
        float alpha;      // 1 new, 0 gone
    };

    /// Moves on to game time `now` for `scene`; another scene or time running back starts
    /// empty. Only marks `sight` may see are among the seen.
    void update(const Scene& scene, double now, const Frustum& sight);
    /// Marks not yet faded, seen or not.
    int alive() const;
    const std::vector<Seen>& seen() const { return seen_; }
    /// Every mark not yet faded, oldest first.
    std::vector<Mark> marks() const;

  private:
    struct Wheels {
        std::array<Vec3, 4> last{};  // where each wheel last left a mark, or was put down
        bool placed = false;
        bool seen = false;
    };

    void roll(const VehicleController& v, Wheels& w);
    /// The live field under a point, or none; `top` is then the height a mark lies at.
    const FieldSurface* soft(const Vec3& at, float& top) const;
    void lay(const Vec3& from, const Vec3& to, const FieldSurface& on);
    /// Marks whose ground was worked since they were laid, or whose field is gone, go.
    void turnUnder();

    ComponentLists<VehicleController, FieldSurface> parts_;
    std::map<const VehicleController*, Wheels> wheels_;
    std::vector<Mark> pool_ = std::vector<Mark>(kPool);
    size_t next_ = 0;  // the pool slot the next mark takes
    std::vector<Seen> seen_;
    const Scene* scene_ = nullptr;
    uint64_t serial_ = 0;  // of the scene the marks lie in
    uint64_t listed_ = 0;  // the scene's component stamp the marks' fields were checked at
    double now_ = 0;
};

}  // namespace fw
