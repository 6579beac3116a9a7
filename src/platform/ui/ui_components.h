#pragma once

#include <functional>
#include <string>

#include "platform/core/binding.h"
#include "platform/core/component.h"
#include "platform/core/enum_names.h"
#include "platform/core/math.h"
#include "platform/core/texture_names.h"

namespace fw {

template <class T>
class Describer;

/// Where a UI element sits on its canvas, in pixels of a 1280x720 reference screen.
/// The anchor is a point of the parent's rectangle (0,0 bottom-left, 1,1 top-right); the pivot
/// is the point of this rectangle placed at anchor + offset.
class UiRect : public Component {
  public:
    Vec2 anchor{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 offset{0.f};
    Vec2 size{100.f, 30.f};
    /// Stretches over the whole parent rectangle (panels, overlays); anchor and size are ignored.
    bool stretch = false;
    static void describe(Describer<UiRect>& d);
};

/// A canvas: the root of a screen of UI drawn over the 3D view; higher orders draw on top.
class Canvas : public Component {
  public:
    int sortOrder = 0;
    static void describe(Describer<Canvas>& d);
};

enum class TextAlign { Left, Center, Right };
inline constexpr EnumName<TextAlign> kTextAligns[] = {
    {"left", TextAlign::Left}, {"center", TextAlign::Center}, {"right", TextAlign::Right}};

/// A UI text.
class Text : public Component {
  public:
    std::string text;
    float fontSize = 24;
    Vec4 color{1.f};
    TextAlign align = TextAlign::Center;
    static void describe(Describer<Text>& d);
};

/// How an image shows its fill amount: not at all, as a bar growing rightwards or upwards, or
/// as a pie.
enum class FillMethod { None, Horizontal, Vertical, Radial };
inline constexpr EnumName<FillMethod> kFillMethods[] = {{"none", FillMethod::None},
                                                        {"horizontal", FillMethod::Horizontal},
                                                        {"vertical", FillMethod::Vertical},
                                                        {"radial", FillMethod::Radial}};

/// A UI image; its fill amount shows progress and always stays within 0 to 1.
class Image : public Component {
  public:
    Vec4 color{1.f};
    Texture sprite = Texture::None;  // None: a plain rectangle
    FillMethod fill = FillMethod::None;
    float fadeOutAfter = 0;  // game seconds shown at full colour each time it is shown
    float fadeOutFor = 0;    // game seconds it then takes to fade away; 0 never fades
    float fillAmount() const { return fillAmount_; }
    /// The colour as seen now: `color`, its alpha faded once the fade-out is under way.
    Vec4 shownColor() const;
    /// Faded away completely: seen nowhere, in the way of nothing.
    bool fadedOut() const { return shownColor().w <= 0.f; }
    /// A value above 1 is stored as 1 and below 0 as 0, so adding 0.05 twenty times gives 1.
    void setFillAmount(float amount);
    static void describe(Describer<Image>& d);

  protected:
    void onLoaded() override { setFillAmount(fillAmount_); }
    void onEnable() override;

  private:
    float fillAmount_ = 1;
    double shownAt_ = 0;  // game time of the last showing
};

/// A pressable button: a click calls its bound operation when it is usable and live.
class Button : public Component {
  public:
    bool interactable = true;
    Binding onClick;
    /// True when a press would do something: usable, enabled and on a live object.
    bool usable() const { return interactable && isLive(); }
    /// What a player's press does: the bound operation, or nothing when not usable.
    bool click();
    static void describe(Describer<Button>& d);
    /// Told of every click that did something (a replay's recorder).
    static inline std::function<void(Button&)> clickWatch;
};

/// A slider the player drags; the value stays within its range.
class Slider : public Component {
  public:
    float minValue = 0;
    float maxValue = 1;
    bool interactable = true;
    float value() const { return value_; }
    void setValue(float v);
    static void describe(Describer<Slider>& d);
    /// Told of every change of value (a replay's recorder).
    static inline std::function<void(Slider&)> valueWatch;

  protected:
    void onLoaded() override { setValue(value_); }

  private:
    float value_ = 0;
};

/// An on-screen thumb stick on a round image: a press on it and a drag hold a direction, x to
/// the right and y up, each -1 to 1 and together at most 1 long. The window feeds it to the
/// same axes the movement keys set; letting go recentres it.
class TouchStick : public Component {
  public:
    Vec2 value() const { return value_; }
    /// A point of the screen against the stick's rectangle (window pixels, y down).
    void holdAt(Vec2 p, Vec2 centre, float radius);
    void release() { value_ = Vec2(0.f); }
    static void describe(Describer<TouchStick>& d);

  protected:
    void onDisable() override { release(); }

  private:
    Vec2 value_{0.f};
};

/// Registers the UI component classes.
void registerUiComponents();

}  // namespace fw
