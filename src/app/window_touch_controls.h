#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/texture_names.h"
#include "platform/ui/ui_layout.h"

struct ImDrawList;

namespace fw {
class Bike;
class Scene;
class UiPainter;
}  // namespace fw

namespace fw::app {

/// The on-screen driving controls, shown while the scene's driving controls are live, in the
/// scheme chosen with SetMobileControlScheme: 0 left and right buttons with brake and throttle
/// pedals, 2 a steering wheel with the pedals. Work by touch (several fingers at once) and mouse.
/// One rig's controls at a time: while the UI shows a walking stick they are not there. They lie
/// under the scene's UI: drawn before it, and a panel that comes over a held control lets it go.
/// The brake pedal held at a standstill reverses, as phone driving games do.
class TouchDrivingControls {
  public:
    using TextureLookup = std::function<unsigned(Texture)>;
    void setTextures(TextureLookup lookup) { textures_ = std::move(lookup); }

    /// Below this speed (m/s) a held brake pedal reverses.
    static constexpr float kStandstill = 0.3f;

    /// `ui` as it was last laid out in `layout`.
    void update(Scene* scene, const UiPainter& ui, const UiLayout& layout);
    bool visible() const { return visible_; }
    int scheme() const { return scheme_; }
    void draw(const UiLayout& layout, ImDrawList* list) const;

    bool pointerDown(long id, Vec2 p, const UiLayout& layout);
    void pointerMove(long id, Vec2 p, const UiLayout& layout);
    void pointerUp(long id);
    void releaseAll();

    /// The left and right buttons: -1, 0 or 1, eased in by the vehicle as keys are.
    float buttonSteer() const;
    /// The wheel, as far as it is turned: -1..1.
    float wheelSteer() const;
    float throttle() const;
    float brake() const;
    bool reversing() const;

    struct Circle {
        Vec2 centre;
        float radius;
        bool contains(Vec2 p) const { return glm::distance(p, centre) <= radius; }
    };
    static Circle leftButton(const UiLayout& l);
    static Circle rightButton(const UiLayout& l);
    static Circle wheel(const UiLayout& l);
    static ScreenRect throttlePedal(const UiLayout& l);
    static ScreenRect brakePedal(const UiLayout& l);

  private:
    enum class Part { None, Left, Right, Wheel, Throttle, Brake };
    struct Hold {
        Part part = Part::None;
        float startAngle = 0;
        float wheelAngle = 0;
        bool reversing = false;  // a brake pedal held on from a standstill
    };
    bool held(Part part) const;
    static Vec2 centreOf(Part part, const UiLayout& l);
    float playerSpeed(Scene& scene);

    TextureLookup textures_;
    bool visible_ = false;
    int scheme_ = 0;
    std::map<long, Hold> holds_;
    std::vector<Bike*> bikes_;  // the scene's bikes, collected at bikeStamp_
    uint64_t bikeScene_ = 0, bikeStamp_ = 0;
};

}  // namespace fw::app
