/*
 * Draws the canvases of a scene through an ImGui draw list and turns pointer and focus input into
 * clicks, slider values and stick directions. Each draw walks the object trees from back to front
 * and rebuilds hits_ and rects_; the input methods work on those rectangles, so they find nothing
 * before a first draw. presses_ ties a pointer's id to the object it went down on, and together
 * with focus_ it lasts across draws until the scene changes. Later entries in hits_ lie on top,
 * which is why hitAt searches backwards.
 */
#include "platform/ui/ui_painter.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/goal_pointer.h"
#include "platform/ui/ui_components.h"

namespace fw {

namespace {

constexpr float kPi = 3.14159265f;

// Channels are clamped and then rounded to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128.
ImU32 colour(Vec4 c) {
    auto b = [](float v) { return int(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return IM_COL32(b(c.x), b(c.y), b(c.z), b(c.w));
}

Vec4 greyOut(Vec4 c) {
    // Brightness weighted by channel, then squeezed into a middle band: black becomes 0.3 and
    // white 0.75, so disabled items lose both hue and contrast.
    const float l = 0.3f * c.x + 0.59f * c.y + 0.11f * c.z;
    const float g = l * 0.45f + 0.3f;
    return {g, g, g, c.w * 0.8f};
}

ImTextureID textureId(unsigned gl) {
    return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(gl));
}

// The nearest live button or slider a press on o belongs to, up to its canvas.
template <class T>
T* owner(GameObject& o) {
    for (GameObject* p = &o; p; p = p->parent()) {
        if (T* t = p->getComponent<T>(); t && t->isLive()) return t;
        // The canvas object's own components have been checked by now; stopping here keeps a
        // control outside the canvas from claiming the press.
        if (p->getComponent<Canvas>()) break;
    }
    return nullptr;
}

void pie(ImDrawList* list, ImVec2 c, float radius, float amount, ImU32 col) {
    // Clockwise from the top, in halves so each piece stays convex.
    const float start = -kPi / 2;
    const float total = 2 * kPi * amount;
    // An amount of 0.75 is drawn as a half turn and then a quarter turn. The small tolerance stops
    // rounding from adding a sliver as one more piece, and an amount of 0 draws nothing.
    for (float done = 0; done < total - 1e-4f;) {
        const float step = std::min(kPi, total - done);
        list->PathLineTo(c);
        list->PathArcTo(c, radius, start + done, start + done + step);
        list->PathFillConvex(col);
        done += step;
    }
}

}  // namespace

// Takes the first font baked at no less than 90% of the wanted size, so fonts_ has to be in rising
// order for that to be the closest fit. With sizes 16 and 32, 17 pixels uses 16 (at least 15.3)
// and 20 pixels uses 32. Beyond the largest, the last font is scaled up.
std::pair<ImFont*, float> UiPainter::fontFor(float pixels) const {
    if (fonts_.empty()) return {ImGui::GetFont(), ImGui::GetFontSize()};
    for (const auto& f : fonts_)
        if (f.second >= pixels * 0.9f) return f;
    return fonts_.back();
}

void UiPainter::beginEvents(Scene* scene) {
    // For the same scene the presses and the focus must survive, since a drag or a focus spans
    // many frames.
    if (scene == scene_) return;
    // Whatever we remember points into the scene that is gone.
    hits_.clear();
    rects_.clear();
    presses_.clear();
    focus_ = nullptr;
    scene_ = scene;
}

// A null list still records hits and rectangles but paints nothing and leaves the focus as it is.
void UiPainter::draw(Scene* scene, const UiLayout& layout, ImDrawList* list) {
    beginEvents(scene);
    hits_.clear();
    rects_.clear();
    if (!scene) return;
    for (Canvas* c : UiLayout::canvases(*scene)) drawObject(c->object(), layout, list, false);
    // Has to wait until all canvases are recorded, because a panel drawn later can cover a stick.
    letGoOfCoveredSticks();
    if (focus_ && list) {
        // The focus is dropped here when its object was not drawn this time or its button can no
        // longer be used.
        const Hit* h = hitOf(focus_);
        if (!h || !h->button || !h->button->usable() || &h->button->object() != focus_)
            focus_ = nullptr;
        else
            list->AddRect({h->rect.x0 - 3, h->rect.y0 - 3}, {h->rect.x1 + 3, h->rect.y1 + 3},
                          IM_COL32(255, 230, 60, 255), 8 * layout.scale(), 0, 4 * layout.scale());
    }
}

void UiPainter::paint(GameObject& o, const ScreenRect& r, float s, ImDrawList* list, bool greyed) {
    Button* button = o.getComponent<Button>();
    Image* image = o.getComponent<Image>();
    Slider* slider = o.getComponent<Slider>();
    Text* text = o.getComponent<Text>();
    bool pressed = false;
    for (const auto& [id, p] : presses_)
        pressed = pressed || (p.object == &o && p.kind == Kind::Button);

    const ImVec2 a(r.x0, r.y0), b(r.x1, r.y1);
    const float rounding = button ? 10 * s : 0;
    if (image && image->isLive() && !image->fadedOut()) {
        Vec4 c = greyed ? greyOut(image->shownColor()) : image->shownColor();
        if (pressed) c = Vec4(Vec3(c) * 0.75f, c.w);
        const float f = image->fill == FillMethod::None ? 1.f : image->fillAmount();
        // A rounded box is drawn as one, so its corners stay round at any aspect ratio.
        const bool roundedBox = image->sprite == Texture::Rounded;
        const unsigned tex = !roundedBox && textures_ ? textures_(image->sprite) : 0u;
        // Corners are 30% of the shorter side, up to 22 reference units: at scale 1 a 200x40 box
        // gets 12 and a 200x100 box gets 22.
        const float corner =
            roundedBox ? std::min(std::min(r.width(), r.height()) * 0.3f, 22 * s) : rounding;
        if (image->fill == FillMethod::Radial) {
            pie(list, {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2}, std::min(r.width(), r.height()) / 2,
                f, colour(c));
        } else if (f > 0) {
            // The rectangle and its texture coordinates shrink by the same fraction, so a bar
            // reveals part of the picture instead of squeezing it. At f 0.25 a 200 pixel wide
            // horizontal bar covers 50 pixels and u runs from 0 to 0.25; a vertical one keeps its
            // bottom edge and lowers its top.
            ImVec2 b2 = b, a2 = a;
            ImVec2 uv0(0, 1), uv1(1, 0);  // our textures' rows run upwards
            if (image->fill == FillMethod::Horizontal) {
                b2.x = r.x0 + r.width() * f;
                uv1.x = f;
            } else if (image->fill == FillMethod::Vertical) {
                a2.y = r.y1 - r.height() * f;
                uv0.y = f;
            }
            if (tex)
                list->AddImage(textureId(tex), a2, b2, uv0, uv1, colour(c));
            else
                list->AddRectFilled(a2, b2, colour(c),
                                    image->fill == FillMethod::None ? corner : 0);
        }
    } else if (button && button->isLive()) {
        // A button with no picture of its own still needs to be seen.
        Vec4 c = greyed ? greyOut({0.94f, 0.94f, 0.9f, 1}) : Vec4(0.94f, 0.94f, 0.9f, 1);
        if (pressed) c = Vec4(Vec3(c) * 0.75f, c.w);
        list->AddRectFilled(a, b, colour(c), rounding);
        list->AddRect(a, b, colour({0.2f, 0.2f, 0.2f, 0.6f}), rounding, 0, 2 * s);
    }
    if (slider && slider->isLive()) {
        const bool usable = slider->interactable;
        // The range is negative when minValue is the larger, and the division still works: from 10
        // to 0, value 4 gives -6 / -10 = 0.6. An empty range puts the knob at the left.
        const float range = slider->maxValue - slider->minValue;
        const float t =
            range != 0 ? std::clamp((slider->value() - slider->minValue) / range, 0.f, 1.f) : 0.f;
        const float cy = (r.y0 + r.y1) / 2, th = std::max(6.f * s, r.height() * 0.3f);
        const float x = r.x0 + r.width() * t;
        list->AddRectFilled({r.x0, cy - th / 2}, {r.x1, cy + th / 2}, IM_COL32(40, 40, 40, 220),
                            th / 2);
        list->AddRectFilled({r.x0, cy - th / 2}, {x, cy + th / 2},
                            usable ? IM_COL32(90, 190, 70, 255) : IM_COL32(140, 140, 140, 255),
                            th / 2);
        const float knob = std::max(r.height() * 0.5f, 10 * s);
        list->AddCircleFilled({x, cy}, knob,
                              usable ? IM_COL32(250, 250, 245, 255) : IM_COL32(170, 170, 170, 255));
        list->AddCircle({x, cy}, knob, IM_COL32(30, 30, 30, 200), 0, 2 * s);
    }
    if (TouchStick* stick = o.getComponent<TouchStick>(); stick && stick->isLive()) {
        // The thumb's knob, inside the ring, where the stick is held.
        const float ring = std::min(r.width(), r.height()) / 2, knob = ring * 0.4f;
        // The knob travels ring - knob at most, so it touches the ring from inside: a ring of 50
        // has a knob of 20 and 30 of travel. The y is negated to get back to window pixels.
        const Vec2 at = r.centre() + Vec2(stick->value().x, -stick->value().y) * (ring - knob);
        list->AddCircleFilled({at.x, at.y}, knob,
                              pressed || glm::length(stick->value()) > 0
                                  ? IM_COL32(255, 255, 255, 200)
                                  : IM_COL32(255, 255, 255, 120));
        list->AddCircle({at.x, at.y}, knob, IM_COL32(30, 30, 30, 160), 0, 3 * s);
    }
    if (text && text->isLive() && !text->text.empty()) drawText(o, r, list, s, greyed);
}

// Paints an object before its children, so children appear over it and come later in hits_. An
// inactive object ends the walk for its whole subtree.
void UiPainter::drawObject(GameObject& o, const UiLayout& layout, ImDrawList* list, bool greyed) {
    if (!o.activeInHierarchy()) return;
    const ScreenRect r = layout.rectOf(o);
    rects_[&o] = r;
    Button* button = o.getComponent<Button>();
    Image* image = o.getComponent<Image>();
    Slider* slider = o.getComponent<Slider>();
    // Passed down by value, so a disabled button's label and icon turn grey with it while its
    // siblings do not.
    if (button && button->isLive() && !button->interactable) greyed = true;
    if (list) paint(o, r, layout.scale(), list, greyed);
    if (const auto* pointer = o.getComponent<GoalPointer>(); pointer && list)
        drawPointer(*pointer, layout, list);

    TouchStick* stick = o.getComponent<TouchStick>();
    // A plain image catches presses even with no control on it, which lets a panel block what lies
    // behind. Text alone catches nothing, and a faded image lets presses through.
    const bool catches = (image && image->isLive() && !image->fadedOut()) ||
                         (button && button->isLive()) || (slider && slider->isLive()) ||
                         (stick && stick->isLive());
    if (catches) {
        // A hit has at most one kind of owner, looked up in the order stick, slider, button. A
        // picture inside a button thus carries the button it belongs to.
        Hit h{&o, r, nullptr, nullptr, owner<TouchStick>(o)};
        if (!h.stick) h.slider = owner<Slider>(o);
        if (!h.stick && !h.slider) h.button = owner<Button>(o);
        if (slider && slider->isLive()) {
            // Thin sliders are hard to catch with a finger.
            const float grow = std::max(0.f, 44 * layout.scale() - r.height()) / 2;
            h.rect.y0 -= grow;
            h.rect.y1 += grow;
        }
        hits_.push_back(h);
    }
    for (GameObject* c : o.children()) drawObject(*c, layout, list, greyed);
}

void UiPainter::drawText(const GameObject& o, const ScreenRect& r, ImDrawList* list, float scale,
                         bool greyed) {
    // The object must have a Text; paint checks that before calling.
    const Text& t = *o.getComponent<Text>();
    const float px = std::max(4.f, t.fontSize * scale);
    const auto [font, baked] = fontFor(px);
    (void)baked;
    // Word wrap to the rectangle, keeping explicit line breaks.
    std::vector<std::string> lines;
    const float maxWidth = std::max(r.width(), px);
    size_t start = 0;
    const std::string& s = t.text;
    // The comparison includes the end of the string so that a final line break yields an empty
    // last line: "a\n" makes two lines.
    while (start <= s.size()) {
        size_t end = s.find('\n', start);
        if (end == std::string::npos) end = s.size();
        std::string line;
        size_t i = start;
        while (i < end) {
            size_t j = s.find(' ', i);
            if (j == std::string::npos || j > end) j = end;
            const std::string word = s.substr(i, j - i);
            const std::string candidate = line.empty() ? word : line + " " + word;
            const float w = font->CalcTextSizeA(px, FLT_MAX, 0, candidate.c_str()).x;
            // A word wider than the rectangle is not split; it starts a line of its own and sticks
            // out.
            if (w > maxWidth && !line.empty()) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            i = j + 1;
        }
        lines.push_back(line);
        start = end + 1;
    }
    Vec4 c = t.color;
    if (greyed) c = Vec4(greyOut(c).x, greyOut(c).y, greyOut(c).z, c.w * 0.7f);
    const float lineHeight = px * 1.15f;
    // Centres the block of lines, with half of each line's spare height above its letters. Two
    // lines of 20 pixels around a middle of 100 start at 100 - 23 + 1.5 = 78.5. Text too tall for
    // the rectangle spills out equally at top and bottom.
    float y = (r.y0 + r.y1) / 2 - lineHeight * float(lines.size()) / 2 + (lineHeight - px) / 2;
    const bool light = 0.3f * c.x + 0.59f * c.y + 0.11f * c.z > 0.6f;
    for (const auto& line : lines) {
        const float w = font->CalcTextSizeA(px, FLT_MAX, 0, line.c_str()).x;
        float x = r.x0;
        if (t.align == TextAlign::Center) x = (r.x0 + r.x1 - w) / 2;
        if (t.align == TextAlign::Right) x = r.x1 - w;
        // A soft shadow keeps light letters readable over a bright sky or field.
        if (light)
            list->AddText(font, px, {x + 1.5f * scale, y + 1.5f * scale},
                          IM_COL32(0, 0, 0, int(110 * std::clamp(c.w, 0.f, 1.f))), line.c_str());
        list->AddText(font, px, {x, y}, colour(c), line.c_str());
        y += lineHeight;
    }
}

// A dark badge with the distance in it and a bright tip on the goal's side.
void UiPainter::drawPointer(const GoalPointer& pointer, const UiLayout& layout, ImDrawList* list) {
    const GoalPointer::Place p =
        pointer.place(float(layout.windowWidth()), float(layout.windowHeight()));
    if (!p.shown) return;
    const ImU32 bright = IM_COL32(255, 225, 70, 255);
    const Vec2 d = p.direction, side(-d.y, d.x);
    // For a direction of length 1 the two base corners lie exactly on the badge's rim, as 0.8 and
    // 0.6 squared add up to 1. The badge is drawn after the triangle and hides its inner part.
    const Vec2 base = p.at + d * (p.radius * 0.8f),
               tip = p.at + d * (p.radius * GoalPointer::kTipReach);
    const Vec2 l = base + side * (p.radius * 0.6f), r = base - side * (p.radius * 0.6f);
    list->AddTriangleFilled({tip.x, tip.y}, {l.x, l.y}, {r.x, r.y}, bright);
    list->AddCircleFilled({p.at.x, p.at.y}, p.radius, IM_COL32(20, 24, 20, 215));
    list->AddCircle({p.at.x, p.at.y}, p.radius, bright, 0, std::max(2.f, p.radius * 0.1f));
    const std::string label = std::to_string(p.metres) + " m";
    const float px = std::max(13.f, p.radius * 0.55f);
    ImFont* font = fontFor(px).first;
    const ImVec2 size = font->CalcTextSizeA(px, FLT_MAX, 0, label.c_str());
    list->AddText(font, px, {p.at.x - size.x / 2, p.at.y - size.y / 2}, IM_COL32_WHITE,
                  label.c_str());
}

// The returned pointer leads into hits_, so it must not be kept past the next draw.
const UiPainter::Hit* UiPainter::hitAt(Vec2 p) const {
    for (auto it = hits_.rbegin(); it != hits_.rend(); ++it)
        if (it->rect.contains(p)) return &*it;
    return nullptr;
}

// Matches the object itself, not its children. drawObject adds at most one hit per object, so the
// first match is the only one.
const UiPainter::Hit* UiPainter::hitOf(const GameObject* o) const {
    for (const Hit& h : hits_)
        if (h.object == o) return &h;
    return nullptr;
}

bool UiPainter::covers(Vec2 p) const {
    return hitAt(p) != nullptr;
}

// Null when the topmost hit is a panel, even with a button beneath it. The button returned may be
// one that is not interactable.
Button* UiPainter::buttonAt(Vec2 p) const {
    const Hit* h = hitAt(p);
    return h ? h->button : nullptr;
}

// Reports where o was at the last draw; out is left untouched when o was not drawn then.
bool UiPainter::lastRect(const GameObject& o, ScreenRect& out) const {
    auto it = rects_.find(&o);
    if (it == rects_.end()) return false;
    out = it->second;
    return true;
}

void UiPainter::dragSlider(const Hit& h, Vec2 p) {
    Slider* s = h.object->getComponent<Slider>();
    if (!s) s = owner<Slider>(*h.object);
    if (!s || !s->isLive() || !s->interactable) return;
    const ScreenRect& r = h.rect;
    // Only x counts, and a pointer beyond either end holds that end's value. On a rectangle from
    // 100 to 300, x 250 gives 0.75, which is 7.5 on a range of 0 to 10.
    const float t = r.width() > 0 ? std::clamp((p.x - r.x0) / r.width(), 0.f, 1.f) : 0.f;
    s->setValue(s->minValue + t * (s->maxValue - s->minValue));
}

void UiPainter::dragStick(const Hit& h, Vec2 p) {
    if (!h.stick || !h.stick->isLive()) return;
    const ScreenRect* r = &h.rect;
    // The press may have landed on a child picture; measuring from the stick's own rectangle keeps
    // the centre and radius the same wherever it was touched.
    if (const Hit* own = hitOf(&h.stick->object())) r = &own->rect;
    h.stick->holdAt(p, r->centre(), std::min(r->width(), r->height()) / 2);
}

// A stick under a panel that came up, or gone from the screen, lets go: a thumb that held it
// must not keep the player walking behind a pause panel.
void UiPainter::letGoOfCoveredSticks() {
    auto uncovered = [this](const Hit* h) {
        // The stick's own child pictures may lie over its middle, so the owning stick is compared
        // rather than the hit. A null hit, for a stick that was not drawn, counts as covered.
        const Hit* top = h ? hitAt(h->rect.centre()) : nullptr;
        return top && top->stick == h->stick;
    };
    stickShown_ = false;
    for (const Hit& h : hits_)
        if (h.stick && &h.stick->object() == h.object) stickShown_ = true;
    for (auto it = presses_.begin(); it != presses_.end();) {
        const Press& press = it->second;
        if (press.kind != Kind::Stick || uncovered(hitOf(press.object))) {
            ++it;
            continue;
        }
        if (auto* stick = press.object->getComponent<TouchStick>()) stick->release();
        // With its press forgotten, the thumb still on the screen has no more effect until it is
        // put down again.
        it = presses_.erase(it);
    }
}

// Adds up the sticks that have a press on them; the result is zero when none is held.
Vec2 UiPainter::stickValue() const {
    Vec2 sum(0.f);
    for (const auto& [id, press] : presses_)
        if (press.kind == Kind::Stick && press.object)
            if (auto* stick = press.object->getComponent<TouchStick>()) sum += stick->value();
    return sum;
}

// Returns true for a hit on anything that catches presses, plain panels included, so the caller
// can tell that the UI took the press. Sticks and sliders react at once, while a button waits for
// pointerUp.
bool UiPainter::pointerDown(long id, Vec2 p) {
    const Hit* h = hitAt(p);
    if (!h) return false;
    Press press;
    if (h->stick && h->stick->isLive()) {
        // The owner's object is stored, not the picture that was hit, so later moves and the
        // release go to the control itself.
        press = {&h->stick->object(), Kind::Stick};
        dragStick(*h, p);
    } else if (h->slider && h->slider->interactable) {
        press = {&h->slider->object(), Kind::Slider};
        if (const Hit* sh = hitOf(press.object)) dragSlider(*sh, p);
    } else if (h->button) {
        press = {&h->button->object(), Kind::Button};
    }
    presses_[id] = press;
    return true;
}

void UiPainter::pointerMove(long id, Vec2 p) {
    auto it = presses_.find(id);
    if (it == presses_.end() || !it->second.object) return;
    // Looked up again on each move because draw rebuilds hits_. A control absent from the last
    // draw ignores the move.
    const Hit* h = hitOf(it->second.object);
    if (!h) return;
    if (it->second.kind == Kind::Slider) dragSlider(*h, p);
    if (it->second.kind == Kind::Stick) dragStick(*h, p);
}

void UiPainter::pointerUp(long id, Vec2 p) {
    auto it = presses_.find(id);
    if (it == presses_.end()) return;
    // Copied out and erased before anything is called, so the press is already gone when a
    // button's operation runs.
    const Press press = it->second;
    presses_.erase(it);
    if (!press.object) return;
    if (press.kind == Kind::Stick) {
        if (auto* stick = press.object->getComponent<TouchStick>()) stick->release();
        return;
    }
    if (press.kind == Kind::Slider) return;
    // A press counts where it is let go over the same button, as players expect.
    const Hit* h = hitOf(press.object);
    if (!h || !h->rect.contains(p)) return;
    if (Button* b = press.object->getComponent<Button>()) b->click();
}

// Ends all presses without clicking. Sticks are released first, since they would otherwise keep
// their last direction; sliders keep the value they were dragged to.
void UiPainter::cancelPointers() {
    for (const auto& [id, press] : presses_)
        if (press.kind == Kind::Stick && press.object)
            if (auto* stick = press.object->getComponent<TouchStick>()) stick->release();
    presses_.clear();
}

// A usable button that a tap at its middle would reach: not under a panel.
bool UiPainter::reachable(const Hit& h) const {
    // Requiring the button's own object keeps its child pictures from becoming extra stops for the
    // focus. Comparing buttons, not hits, lets such a picture lie over the middle without making
    // the button unreachable.
    return h.button && h.button->usable() && &h.button->object() == h.object &&
           buttonAt(h.rect.centre()) == h.button;
}

void UiPainter::moveFocus(Vec2 dir) {
    std::vector<const Hit*> usable;
    for (const Hit& h : hits_)
        if (reachable(h)) usable.push_back(&h);
    if (usable.empty()) {
        focus_ = nullptr;
        return;
    }
    // A focus that a panel has since covered starts again on the panel.
    const Hit* current = focus_ ? hitOf(focus_) : nullptr;
    if (!current || !reachable(*current)) {
        // With no valid focus yet, the call only places it on the first reachable button drawn;
        // the direction counts from the next call on.
        focus_ = usable.front()->object;
        return;
    }
    const Vec2 from = current->rect.centre();
    const Hit* best = nullptr;
    float bestScore = 0;
    // Directions are in window pixels with y down, so a zero direction means downwards.
    const Vec2 d = glm::length(dir) > 0 ? glm::normalize(dir) : Vec2(0, 1);
    for (const Hit* h : usable) {
        if (h == current) continue;
        const Vec2 v = h->rect.centre() - from;
        const float len = glm::length(v);
        // Buttons with almost the same centre have no meaningful direction, and this also keeps
        // the division below away from zero.
        if (len < 1) continue;
        const float cosine = glm::dot(v / len, d);
        if (cosine < 0.3f) continue;
        // Distance counts more the further a button lies off the direction. One 100 pixels
        // straight ahead scores 100, while one 80 pixels away at 60 degrees scores 80 * 1.5 = 120
        // and loses. Buttons beyond about 72 degrees were skipped above.
        const float score = len * (2.f - cosine);
        if (!best || score < bestScore) {
            best = h;
            bestScore = score;
        }
    }
    // With no button that way the focus stays where it is.
    if (best) focus_ = best->object;
}

bool UiPainter::pressFocused() {
    if (!focus_) return false;
    const Hit* h = hitOf(focus_);
    // Checked again because a panel may have come up over the button since the focus moved there.
    if (!h || !reachable(*h)) return false;
    return h->button->click();
}

}  // namespace fw
