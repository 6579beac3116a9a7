/*
 * Implements the behaviour behind the UI components: lists of fields for the describer, clamped
 * values, clicks, the fade of images and the reading of a thumb stick. Values are forced into
 * range by their setters, and the click and value watchers are told from the same places that make
 * the change. registerUiComponents enters the classes in the global registry by name.
 */
#include "platform/ui/ui_components.h"

#include "platform/ui/goal_line.h"
#include "platform/ui/goal_pointer.h"
#include "platform/ui/ui_shown_while.h"

#include <algorithm>

#include "platform/core/class_info.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace fw {

void UiRect::describe(Describer<UiRect>& d) {
    d.field("anchor", &UiRect::anchor)
        .field("pivot", &UiRect::pivot)
        .field("offset", &UiRect::offset)
        .positiveField("size", &UiRect::size)
        .field("stretch", &UiRect::stretch);
}

void Canvas::describe(Describer<Canvas>& d) {
    d.field("sortOrder", &Canvas::sortOrder);
}

void Text::describe(Describer<Text>& d) {
    d.field("text", &Text::text)
        .positiveField("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .enumField("align", &Text::align, kTextAligns);
}

void Image::setFillAmount(float amount) {
    // NaN would pass both comparisons; it reads as empty.
    fillAmount_ = amount >= 1.f ? 1.f : (amount > 0.f ? amount : 0.f);
}

// Each enabling restarts the fade clock, so an image that is hidden and shown again comes back at
// full colour.
void Image::onEnable() {
    shownAt_ = engine().time().gameTime();
}

Vec4 Image::shownColor() const {
    if (fadeOutFor <= 0) return color;
    // Negative until fadeOutAfter has passed, which the clamp below turns into full alpha. With
    // fadeOutAfter 2 and fadeOutFor 4, three seconds after showing gives fading 1 and 0.75 of the
    // alpha.
    const double fading = engine().time().gameTime() - shownAt_ - fadeOutAfter;
    const float left = std::clamp(1.f - float(fading / fadeOutFor), 0.f, 1.f);
    return {color.x, color.y, color.z, color.w * left};
}

void Image::describe(Describer<Image>& d) {
    d.field("color", &Image::color)
        .enumField("sprite", &Image::sprite, kTextureNames, true)
        .enumField("fill", &Image::fill, kFillMethods)
        .field("fadeOutAfter", &Image::fadeOutAfter)
        .field("fadeOutFor", &Image::fadeOutFor)
        .field("fillAmount", &Image::fillAmount_);
}

bool Button::click() {
    if (!usable()) return false;
    // The watcher runs before the bound operation, so it sees the button as it was when pressed.
    if (clickWatch) clickWatch(*this);
    onClick.call();
    return true;
}

void Button::describe(Describer<Button>& d) {
    d.field("interactable", &Button::interactable).field("onClick", &Button::onClick);
}

void Slider::setValue(float v) {
    // The bounds may be given in either order: with minValue 10 and maxValue 0, a value of 12 is
    // stored as 10. NaN fails both comparisons below and becomes the lower bound.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    const float before = value_;
    value_ = v >= hi ? hi : (v > lo ? v : lo);
    // Dragging on past an end stores the same value again, so the watcher hears nothing.
    if (valueWatch && value_ != before) valueWatch(*this);
}

void Slider::describe(Describer<Slider>& d) {
    d.field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("interactable", &Slider::interactable)
        .field("value", &Slider::value_);
}

void TouchStick::holdAt(Vec2 p, Vec2 centre, float radius) {
    if (!(radius > 0)) return release();
    // Window y runs down and the stick's runs up, hence the flip. With radius 50, a point 25
    // pixels above the centre gives (0, 0.5); one 100 pixels to the right has length 2 and is cut
    // to (1, 0).
    Vec2 v = (p - centre) / radius;
    v.y = -v.y;
    const float len = glm::length(v);
    // A thumb resting near the middle should not creep.
    if (len < 0.12f) return release();
    value_ = len > 1 ? v / len : v;
}

void TouchStick::describe(Describer<TouchStick>&) {}

void registerUiComponents() {
    auto& r = ClassRegistry::global();
    r.add<UiRect>("UiRect");
    r.add<Canvas>("Canvas");
    r.add<Text>("Text");
    r.add<Image>("Image");
    r.add<Button>("Button");
    r.add<Slider>("Slider");
    r.add<TouchStick>("TouchStick");
    r.add<GoalLine>("GoalLine");
    r.add<GoalPointer>("GoalPointer");
    r.add<UiShownWhile>("UiShownWhile");
}

}  // namespace fw
