/*
 * Turns fingers or the mouse on fixed screen areas into steering, throttle and brake values.
 * pointerDown files a hold under the pointer's id, pointerMove turns the wheel for such a hold,
 * and pointerUp drops it; the steering and pedal getters work their values out from the holds that
 * remain. update decides whether the controls show, drops holds that no longer apply and turns a
 * brake held at a standstill into reverse, so it has to run before a pointer can be taken. Hit
 * tests and drawing use the same layout functions, which keeps the picture and the touch area
 * together.
 */
#include "app/window_touch_controls.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/ui_painter.h"
#include "platform/vehicle/bike.h"
#include "platform/vehicle/driving_controls.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_system.h"

namespace fw::app {

namespace {

constexpr float kPi = 3.14159265f;
// 0.6 of pi is 108 degrees to either side, so a turn of 54 degrees steers by 0.5.
constexpr float kFullLock = kPi * 0.6f;  // wheel turn that gives full steering

ImTextureID textureId(unsigned gl) {
    return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(gl));
}

// Gives the short way round between two directions. A drag from 3.1 to -3.1 rad differs by -6.2,
// which wraps to about 0.08: a small step on, not nearly a full turn back.
float wrapAngle(float a) {
    while (a > kPi) a -= 2 * kPi;
    while (a < -kPi) a += 2 * kPi;
    return a;
}

}  // namespace

// Layout units are scaled and measured from the bottom left corner. At scale 1 this button spans x
// 40 to 200 and the right one 230 to 390, so the two never overlap.
TouchDrivingControls::Circle TouchDrivingControls::leftButton(const UiLayout& l) {
    const float s = l.scale();
    return {{120 * s, float(l.windowHeight()) - 120 * s}, 80 * s};
}

TouchDrivingControls::Circle TouchDrivingControls::rightButton(const UiLayout& l) {
    const float s = l.scale();
    return {{310 * s, float(l.windowHeight()) - 120 * s}, 80 * s};
}

TouchDrivingControls::Circle TouchDrivingControls::wheel(const UiLayout& l) {
    const float s = l.scale();
    return {{190 * s, float(l.windowHeight()) - 190 * s}, 150 * s};
}

ScreenRect TouchDrivingControls::throttlePedal(const UiLayout& l) {
    const float s = l.scale(), w = float(l.windowWidth()), h = float(l.windowHeight());
    // Kept below 170 px so the scene's own buttons above the corner stay free.
    return {w - 160 * s, h - 170 * s, w - 40 * s, h - 20 * s};
}

ScreenRect TouchDrivingControls::brakePedal(const UiLayout& l) {
    const float s = l.scale(), w = float(l.windowWidth()), h = float(l.windowHeight());
    return {w - 300 * s, h - 130 * s, w - 180 * s, h - 20 * s};
}

Vec2 TouchDrivingControls::centreOf(Part part, const UiLayout& l) {
    switch (part) {
        case Part::Left:
            return leftButton(l).centre;
        case Part::Right:
            return rightButton(l).centre;
        case Part::Wheel:
            return wheel(l).centre;
        case Part::Throttle:
            return throttlePedal(l).centre();
        case Part::Brake:
            return brakePedal(l).centre();
        default:
            return {};
    }
}

// The forward speed of what the controls drive: the driven vehicle, or the bike being ridden.
float TouchDrivingControls::playerSpeed(Scene& scene) {
    // A driven vehicle counts only while it is live and its controls are; otherwise the search
    // goes on to the bikes.
    if (auto* vehicles = scene.findSystem<VehicleSystem>())
        if (VehicleController* v = vehicles->driven();
            v && v->isLive() && rigControlsLive(*v, v->controls))
            return v->forwardSpeed();
    // Walking all objects is saved for when the scene or its component stamp has changed. The list
    // holds plain pointers, so it must not be used past such a change.
    if (bikeScene_ != scene.serial() || bikeStamp_ != scene.componentStamp()) {
        bikes_.clear();
        for (const auto& o : scene.objects())
            if (Bike* b = o->getComponent<Bike>()) bikes_.push_back(b);
        bikeScene_ = scene.serial();
        bikeStamp_ = scene.componentStamp();
    }
    for (Bike* b : bikes_)
        if (rigControlsLive(*b, b->controls)) return b->forwardSpeed();
    // With nothing being driven the speed is 0, which update takes as a standstill.
    return 0;
}

void TouchDrivingControls::update(Scene* scene, const UiPainter& ui, const UiLayout& l) {
    auto* vehicles = scene ? scene->findSystem<VehicleSystem>() : nullptr;
    const bool show = vehicles && vehicles->playerControls() && !ui.stickShown();
    // Holds must not outlive the controls, or a pedal would still be pressed when they come back.
    // A change of scheme clears them too, as a held part may not exist in the new one.
    if (!show && visible_) holds_.clear();
    visible_ = show;
    const int scheme = mobileControlScheme();
    if (scheme != scheme_) holds_.clear();
    scheme_ = scheme;
    // Past this point the scene is not null, since the controls show only with a vehicle system
    // found in it.
    if (!visible_) return;
    // A panel over a control takes it from the finger that held it.
    std::erase_if(holds_, [&](const auto& h) { return ui.covers(centreOf(h.second.part, l)); });
    if (!held(Part::Brake)) return;
    // Reverse is latched per hold: once set it lasts until that hold ends, even as the vehicle
    // backs away faster than kStandstill. Braking from 10 m/s brakes until an update sees less
    // than 0.3, then reverses.
    const float speed = playerSpeed(*scene);
    for (auto& [id, h] : holds_)
        if (h.part == Part::Brake && std::abs(speed) < kStandstill) h.reversing = true;
}

bool TouchDrivingControls::held(Part part) const {
    for (const auto& [id, h] : holds_)
        if (h.part == part) return true;
    return false;
}

float TouchDrivingControls::buttonSteer() const {
    // Both buttons held cancel out to 0, and two fingers on one button count once.
    return float(held(Part::Right)) - float(held(Part::Left));
}

// Fingers on the wheel add up: 0.7 and 0.6 make 1.3, clamped to 1.
float TouchDrivingControls::wheelSteer() const {
    float s = 0;
    for (const auto& [id, h] : holds_)
        if (h.part == Part::Wheel) s += std::clamp(h.wheelAngle / kFullLock, -1.f, 1.f);
    return std::clamp(s, -1.f, 1.f);
}

bool TouchDrivingControls::reversing() const {
    for (const auto& [id, h] : holds_)
        if (h.part == Part::Brake && h.reversing) return true;
    return false;
}

// Reverse is negative throttle. GO held together with a reversing brake gives 0, and brake() gives
// 0 while reversing, so one pedal never brakes and reverses at once.
float TouchDrivingControls::throttle() const {
    return (held(Part::Throttle) ? 1.f : 0.f) - (reversing() ? 1.f : 0.f);
}
float TouchDrivingControls::brake() const {
    return held(Part::Brake) && !reversing() ? 1.f : 0.f;
}

// Returns true when a control takes the pointer. The pedals are tested first, in either layout;
// the scheme then decides between the wheel and the two buttons.
bool TouchDrivingControls::pointerDown(long id, Vec2 p, const UiLayout& l) {
    if (!visible_) return false;
    Hold h;
    if (throttlePedal(l).contains(p))
        h.part = Part::Throttle;
    else if (brakePedal(l).contains(p))
        h.part = Part::Brake;
    else if (scheme_ == DrivingControls::kSteeringWheel && wheel(l).contains(p)) {
        h.part = Part::Wheel;
        const Vec2 d = p - wheel(l).centre;
        // The grab direction is only the reference for later moves, so touching the wheel does not
        // turn it.
        h.startAngle = std::atan2(d.y, d.x);
    } else if (scheme_ != DrivingControls::kSteeringWheel && leftButton(l).contains(p))
        h.part = Part::Left;
    else if (scheme_ != DrivingControls::kSteeringWheel && rightButton(l).contains(p))
        h.part = Part::Right;
    if (h.part == Part::None) return false;
    holds_[id] = h;
    return true;
}

void TouchDrivingControls::pointerMove(long id, Vec2 p, const UiLayout& l) {
    auto it = holds_.find(id);
    // Only the wheel follows a moving pointer. A finger that slides off a pedal or button keeps
    // holding it until pointerUp.
    if (it == holds_.end() || it->second.part != Part::Wheel) return;
    const Vec2 d = p - wheel(l).centre;
    if (glm::length(d) < 8 * l.scale()) return;  // too close to the hub to tell a direction
    const float a = std::atan2(d.y, d.x);
    // Screen y points down, so a clockwise drag gives a growing angle: a right turn.
    it->second.wheelAngle = std::clamp(it->second.wheelAngle + wrapAngle(a - it->second.startAngle),
                                       -kFullLock, kFullLock);
    // Each move adds the step since the last one. Moving the reference on even at full lock lets
    // the wheel turn back as soon as the drag reverses, without first unwinding the excess.
    it->second.startAngle = a;
}

void TouchDrivingControls::pointerUp(long id) {
    holds_.erase(id);
}
void TouchDrivingControls::releaseAll() {
    holds_.clear();
}

void TouchDrivingControls::draw(const UiLayout& l, ImDrawList* list) const {
    if (!visible_) return;
    const float s = l.scale();
    auto alpha = [](bool on) { return on ? 235 : 150; };
    auto arrowButton = [&](const Circle& c, bool right, bool on) {
        list->AddCircleFilled({c.centre.x, c.centre.y}, c.radius,
                              IM_COL32(20, 20, 20, alpha(on) / 2 + 40));
        list->AddCircle({c.centre.x, c.centre.y}, c.radius, IM_COL32(255, 255, 255, alpha(on)), 0,
                        4 * s);
        const float k = c.radius * 0.45f, dir = right ? 1.f : -1.f;
        list->AddTriangleFilled(
            {c.centre.x + dir * k, c.centre.y}, {c.centre.x - dir * k * 0.6f, c.centre.y - k},
            {c.centre.x - dir * k * 0.6f, c.centre.y + k}, IM_COL32(255, 255, 255, alpha(on)));
    };
    auto pedal = [&](const ScreenRect& r, ImU32 tint, const char* label, bool on) {
        // An unset lookup or a texture id of 0 falls back to plain shapes.
        const unsigned tex = textures_ ? textures_(Texture::Pedal) : 0u;
        if (tex)
            list->AddImage(textureId(tex), {r.x0, r.y0}, {r.x1, r.y1}, {0, 1}, {1, 0},
                           on ? tint : (tint & 0x00ffffffu) | (150u << 24));
        else
            list->AddRectFilled({r.x0, r.y0}, {r.x1, r.y1}, tint, 12 * s);
        const ImVec2 size = ImGui::GetFont()->CalcTextSizeA(22 * s, FLT_MAX, 0, label);
        list->AddText(ImGui::GetFont(), 22 * s,
                      {(r.x0 + r.x1 - size.x) / 2, r.y1 - size.y - 10 * s},
                      IM_COL32(20, 20, 20, 255), label);
    };
    if (scheme_ == DrivingControls::kSteeringWheel) {
        const Circle w = wheel(l);
        // With no finger on it the wheel is drawn centred, as wheelSteer gives 0 then.
        float angle = 0;
        bool on = false;
        for (const auto& [id, h] : holds_)
            if (h.part == Part::Wheel) {
                angle = h.wheelAngle;
                on = true;
            }
        const unsigned tex = textures_ ? textures_(Texture::Wheel) : 0u;
        const float c = std::cos(angle), sn = std::sin(angle), r = w.radius;
        // Rotates a corner of the unit square about the wheel's centre. With y pointing down a
        // positive angle looks clockwise, matching the sign that pointerMove builds up.
        auto corner = [&](float x, float y) {
            return ImVec2(w.centre.x + (x * c - y * sn) * r, w.centre.y + (x * sn + y * c) * r);
        };
        if (tex)
            list->AddImageQuad(textureId(tex), corner(-1, -1), corner(1, -1), corner(1, 1),
                               corner(-1, 1), {0, 1}, {1, 1}, {1, 0}, {0, 0},
                               IM_COL32(255, 255, 255, alpha(on)));
        else
            list->AddCircle({w.centre.x, w.centre.y}, r, IM_COL32(255, 255, 255, alpha(on)), 0,
                            14 * s);
    } else {
        arrowButton(leftButton(l), false, held(Part::Left));
        arrowButton(rightButton(l), true, held(Part::Right));
    }
    pedal(brakePedal(l), IM_COL32(230, 80, 60, 240), reversing() ? "REVERSE" : "BRAKE",
          held(Part::Brake));
    pedal(throttlePedal(l), IM_COL32(110, 210, 80, 240), "GO", held(Part::Throttle));
}

}  // namespace fw::app
