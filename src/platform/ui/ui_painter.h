#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/texture_names.h"
#include "platform/ui/ui_layout.h"

struct ImDrawList;
struct ImFont;

namespace fw {

class Button;
class GameObject;
class GoalPointer;
class Scene;
class Slider;
class TouchStick;

/// Draws every live canvas of a scene into an ImGui draw list (no ImGui windows) and turns
/// pointer presses into Button::click() and slider drags. Images draw their colour or sprite
/// with their fill amount; a button that is not usable is drawn greyed and ignores presses.
/// Any image, button or slider catches a press over it, so a panel covers what lies behind it.
class UiPainter {
  public:
    /// Maps a sprite to a GL texture, 0 for None.
    using TextureLookup = std::function<unsigned(Texture)>;

    /// `fonts` from small to large, each with the pixel size it was baked at.
    void setFonts(std::vector<std::pair<ImFont*, float>> fonts) { fonts_ = std::move(fonts); }
    void setTextures(TextureLookup lookup) { textures_ = std::move(lookup); }

    /// Forgets every control it remembers when the scene is another one; call it before
    /// feeding the pointer each frame (a load may have freed the old scene's objects).
    void beginEvents(Scene* scene);
    /// Draws the scene's UI; it also remembers where each control ended up for the pointer.
    /// Without a draw list it only lays the UI out (headless: pointers work all the same).
    void draw(Scene* scene, const UiLayout& layout, ImDrawList* list);

    // Pointers in window pixels; id -1 is the mouse, others are fingers. True when the UI
    // took the press (it was over a control or a panel).
    bool pointerDown(long id, Vec2 p);
    void pointerMove(long id, Vec2 p);
    void pointerUp(long id, Vec2 p);
    /// Whether a press at p would land on the UI.
    bool covers(Vec2 p) const;
    /// The button a press at p would land on: the topmost control there, null when that is
    /// none or not a button.
    Button* buttonAt(Vec2 p) const;
    void cancelPointers();
    /// A live thumb stick was laid out last frame (under a panel or not).
    bool stickShown() const { return stickShown_; }
    /// Where the held sticks point, added up (x right, y up).
    Vec2 stickValue() const;

    // Gamepad: moves the focus to the nearest usable button in a direction, or presses it;
    // only buttons a tap could reach (none under a panel) take the focus.
    void moveFocus(Vec2 direction);
    bool pressFocused();
    const GameObject* focused() const { return focus_; }

    /// Where the last draw put an object's rectangle; false when it was not drawn.
    bool lastRect(const GameObject& o, ScreenRect& out) const;

  private:
    struct Hit {
        GameObject* object;
        ScreenRect rect;
        Button* button;  // the button a press here belongs to (on o or an ancestor)
        Slider* slider;
        TouchStick* stick;
    };
    enum class Kind { Button, Slider, Stick };
    struct Press {
        GameObject* object = nullptr;
        Kind kind = Kind::Button;
    };

    void drawObject(GameObject& o, const UiLayout& layout, ImDrawList* list, bool greyed);
    void paint(GameObject& o, const ScreenRect& r, float scale, ImDrawList* list, bool greyed);
    void drawText(const GameObject& o, const ScreenRect& r, ImDrawList* list, float scale,
                  bool greyed);
    void drawPointer(const GoalPointer& pointer, const UiLayout& layout, ImDrawList* list);
    const Hit* hitAt(Vec2 p) const;
    const Hit* hitOf(const GameObject* o) const;
    bool reachable(const Hit& h) const;
    void dragSlider(const Hit& h, Vec2 p);
    void dragStick(const Hit& h, Vec2 p);
    void letGoOfCoveredSticks();
    std::pair<ImFont*, float> fontFor(float pixels) const;

    std::vector<std::pair<ImFont*, float>> fonts_;
    TextureLookup textures_;
    std::vector<Hit> hits_;
    std::map<const GameObject*, ScreenRect> rects_;
    std::map<long, Press> presses_;
    const Scene* scene_ = nullptr;
    const GameObject* focus_ = nullptr;
    bool stickShown_ = false;
};

}  // namespace fw
