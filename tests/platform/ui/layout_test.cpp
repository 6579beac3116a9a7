/*
 * Places rectangles on a canvas and checks the pixels that UiLayout computes for several screen
 * sizes. The fixture builds an engine, a scene and a canvas; tests add elements below the canvas
 * and ask a UiLayout of a given size for their rectangles. Offsets count upwards while screen y
 * counts downwards from the top, so the expected values subtract a positive y offset.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_layout.h"

namespace fw {
namespace {

// Where the UI's rectangles land on screens of several sizes, without a window.
class LayoutTest : public ::testing::Test {
  protected:
    LayoutTest() : engine_(std::make_unique<Engine>(quiet())) {}
    static EngineOptions quiet() {
        EngineOptions o;
        o.echoLog = o.echoWarnings = false;
        return o;
    }
    // Creates a child with a UiRect. Anchor is the point in the parent, pivot the point in the
    // element that is put there, both as fractions with (0, 1) at the top left.
    GameObject& element(GameObject* parent, const char* name, Vec2 anchor, Vec2 pivot, Vec2 offset,
                        Vec2 size) {
        GameObject& o = scene_->createObject(name, parent);
        auto& r = o.addComponent<UiRect>();
        r.anchor = anchor;
        r.pivot = pivot;
        r.offset = offset;
        r.size = size;
        return o;
    }
    void SetUp() override {
        registerUiComponents();
        scene_ = std::make_shared<Scene>(*engine_, "ui", 0);
        canvas_ = &scene_->createObject("Canvas");
        canvas_->addComponent<Canvas>();
    }
    // Declared before scene_, which is built on it, so the scene is destroyed first.
    std::unique_ptr<Engine> engine_;
    std::shared_ptr<Scene> scene_;
    GameObject* canvas_ = nullptr;
};

TEST_F(LayoutTest, ReferenceScreenMapsOnePixelToOne) {
    // Top-left anchored 170x64 box, 24 px in from the corner.
    GameObject& back = element(canvas_, "Back", {0, 1}, {0, 1}, {24, -24}, {170, 64});
    const ScreenRect r = UiLayout(1280, 720).rectOf(back);
    EXPECT_FLOAT_EQ(r.x0, 24);
    EXPECT_FLOAT_EQ(r.y0, 24);
    EXPECT_FLOAT_EQ(r.x1, 194);
    EXPECT_FLOAT_EQ(r.y1, 88);
    // Centred 420x104 box 40 px above the middle.
    GameObject& play = element(canvas_, "Play", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {420, 104});
    const ScreenRect p = UiLayout(1280, 720).rectOf(play);
    EXPECT_FLOAT_EQ(p.x0, 640 - 210);
    // 360 is the middle, 40 the upward offset and 52 half the height, which gives 268.
    EXPECT_FLOAT_EQ(p.y0, 360 - 40 - 52);
    EXPECT_FLOAT_EQ(p.x1, 640 + 210);
    EXPECT_FLOAT_EQ(p.y1, 360 - 40 + 52);
}

TEST_F(LayoutTest, DoubleSizeWindowDoublesEverything) {
    GameObject& back = element(canvas_, "Back", {0, 1}, {0, 1}, {24, -24}, {170, 64});
    const ScreenRect r = UiLayout(2560, 1440).rectOf(back);
    EXPECT_FLOAT_EQ(r.x0, 48);
    EXPECT_FLOAT_EQ(r.y0, 48);
    // Twice the right edge at 1280x720: (24 + 170) * 2 = 388.
    EXPECT_FLOAT_EQ(r.x1, 388);
    EXPECT_FLOAT_EQ(r.y1, 176);
}

TEST_F(LayoutTest, AnchorsKeepCornersOnAWideWindow) {
    GameObject& topLeft = element(canvas_, "TL", {0, 1}, {0, 1}, {24, -24}, {100, 50});
    GameObject& bottomRight = element(canvas_, "BR", {1, 0}, {1, 0}, {-24, 24}, {100, 50});
    const UiLayout wide(2400, 720);
    const float s = wide.scale();
    // The width grew by 2400 / 1280 = 1.875 and the height not at all. The test fixes no exact
    // scale, only that offsets and sizes both follow it.
    EXPECT_GT(s, 1.f);
    const ScreenRect tl = wide.rectOf(topLeft), br = wide.rectOf(bottomRight);
    EXPECT_NEAR(tl.x0, 24 * s, 1e-3);
    EXPECT_NEAR(tl.y0, 24 * s, 1e-3);
    EXPECT_NEAR(br.x1, 2400 - 24 * s, 1e-3);
    EXPECT_NEAR(br.y1, 720 - 24 * s, 1e-3);
    EXPECT_NEAR(br.width(), 100 * s, 1e-3);
}

TEST_F(LayoutTest, ChildrenSitInsideTheirParentAndMoveWithTheirTransform) {
    GameObject& frame = element(canvas_, "Frame", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 300});
    GameObject& corner = element(&frame, "Corner", {1, 1}, {1, 1}, {0, 0}, {50, 50});
    GameObject& moved = element(&frame, "Moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    moved.setLocalPosition({-180, 70, 0});
    const UiLayout l(1280, 720);
    const ScreenRect c = l.rectOf(corner);
    // The centred frame spans x 340 to 940 and y 210 to 510, so its top right corner is (940,
    // 210).
    EXPECT_FLOAT_EQ(c.x1, 640 + 300);
    EXPECT_FLOAT_EQ(c.y0, 360 - 150);
    const ScreenRect m = l.rectOf(moved);
    // The local position is added to the anchored place, with y upwards: the centre lands at (460,
    // 290).
    EXPECT_FLOAT_EQ(m.centre().x, 640 - 180);
    EXPECT_FLOAT_EQ(m.centre().y, 360 - 70);
    // Stretch covers the parent.
    GameObject& cover = scene_->createObject("Cover", &frame);
    cover.addComponent<UiRect>().stretch = true;
    const ScreenRect f = l.rectOf(frame), s = l.rectOf(cover);
    EXPECT_FLOAT_EQ(s.x0, f.x0);
    EXPECT_FLOAT_EQ(s.y1, f.y1);
}

}  // namespace
}  // namespace fw
