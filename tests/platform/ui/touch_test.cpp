#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/services/ad_service.h"
#include "platform/ui/ad_overlay.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_painter.h"
#include "support/scene_fixture.h"

namespace fw {
namespace {

// A phone's landscape screen: 640x360 points, the reference screen at half size.
constexpr int kW = 640, kH = 360;

class TouchTest : public test::SceneFixture {
  protected:
    GameObject& element(GameObject* parent, const char* name, Vec2 anchor, Vec2 offset, Vec2 size) {
        GameObject& o = scene_->createObject(name, parent);
        auto& r = o.addComponent<UiRect>();
        r.anchor = r.pivot = anchor;
        r.offset = offset;
        r.size = size;
        return o;
    }
    void SetUp() override {
        scene_ = &newScene("ui");
        GameObject& canvas = scene_->createObject("Controls");
        canvas.addComponent<Canvas>().sortOrder = 2;
        // The on-foot screen's ring: 200 reference px at 60 from the bottom-left corner, so at
        // 640x360 a 100 px ring centred at (80, 280).
        stick_ = &element(&canvas, "Stick", {0, 0}, {60, 60}, {200, 200});
        stick_->addComponent<Image>();
        stick_->addComponent<TouchStick>();
        GameObject& panels = scene_->createObject("Panels");
        panels.addComponent<Canvas>().sortOrder = 4;
        panel_ = &scene_->createObject("Panel", &panels);
        panel_->addComponent<UiRect>().stretch = true;
        panel_->addComponent<Image>();
        panel_->setActive(false);
        begin();
        layOut();
    }
    void layOut() { ui_.draw(scene_, UiLayout(kW, kH), nullptr); }
    Vec2 value() const { return stick_->getComponent<TouchStick>()->value(); }

    Scene* scene_ = nullptr;
    GameObject* stick_ = nullptr;
    GameObject* panel_ = nullptr;
    UiPainter ui_;
    const Vec2 centre_{80, 280};
    const float radius_ = 50;
};

TEST_F(TouchTest, TheStickPointsWhereTheThumbIsFromItsMiddle) {
    struct Case {
        Vec2 at;  // from the ring's middle, in ring radii, screen y down
        Vec2 value;
    } cases[] = {
        {{1, 0}, {1, 0}},          // right edge: full right
        {{0, -1}, {0, 1}},         // top edge: full ahead (y up)
        {{-0.5f, 0}, {-0.5f, 0}},  // half way to the left
        {{0, 0.25f}, {0, -0.25f}},
        {{3, 0}, {1, 0}},  // dragged past the ring: still full
        {{0.6f, 0.8f}, {0.6f, -0.8f}},
        {{0.05f, 0}, {0, 0}},  // a resting thumb near the middle does not creep
    };
    for (const Case& c : cases) {
        // Pressed in the middle, then dragged there: a drag may leave the ring.
        ASSERT_TRUE(ui_.pointerDown(7, centre_));
        ui_.pointerMove(7, centre_ + c.at * radius_);
        EXPECT_NEAR(value().x, c.value.x, 1e-4) << c.at.x << "," << c.at.y;
        EXPECT_NEAR(value().y, c.value.y, 1e-4) << c.at.x << "," << c.at.y;
        EXPECT_EQ(ui_.stickValue(), value());
        ui_.pointerUp(7, centre_ + c.at * radius_);
        EXPECT_EQ(value(), Vec2(0.f));
        EXPECT_EQ(ui_.stickValue(), Vec2(0.f));
    }
    // A press off the ring's rectangle is not the stick's.
    EXPECT_FALSE(ui_.pointerDown(8, centre_ + Vec2(0, -3 * radius_)));
}

TEST_F(TouchTest, TheMouseDragsTheStickAsAFingerDoes) {
    ASSERT_TRUE(ui_.pointerDown(-1, centre_ + Vec2(radius_ - 1, 0)));  // the ring's right edge
    EXPECT_NEAR(value().x, 0.98, 1e-4);
    ui_.pointerMove(-1, centre_ + Vec2(0, -radius_));
    EXPECT_NEAR(value().y, 1, 1e-4);
    EXPECT_NEAR(value().x, 0, 1e-4);
}

TEST_F(TouchTest, APanelThatComesOverTheStickLetsItGoAndTakesTheNextPress) {
    ASSERT_TRUE(ui_.pointerDown(1, centre_ + Vec2(0, -radius_)));
    panel_->setActive(true);
    layOut();
    EXPECT_EQ(value(), Vec2(0.f));
    EXPECT_EQ(ui_.stickValue(), Vec2(0.f));
    ui_.pointerMove(1, centre_ + Vec2(radius_, 0));
    EXPECT_EQ(value(), Vec2(0.f));
    EXPECT_TRUE(ui_.pointerDown(2, centre_ + Vec2(radius_, 0)));  // the panel's
    EXPECT_EQ(ui_.stickValue(), Vec2(0.f));
    EXPECT_TRUE(ui_.stickShown());  // laid out under the panel, still the screen's stick
}

TEST_F(TouchTest, ASwitchedOffStickIsLetGo) {
    ASSERT_TRUE(ui_.pointerDown(1, centre_ + Vec2(radius_ / 2, 0)));
    stick_->setActive(false);
    layOut();
    EXPECT_EQ(value(), Vec2(0.f));
    EXPECT_EQ(ui_.stickValue(), Vec2(0.f));
    EXPECT_FALSE(ui_.stickShown());
}

// Buttons and sliders are at least a fingertip (44 points) across at any screen size; the
// growth keeps their middle, and other elements keep their size.
TEST_F(TouchTest, ButtonsAndSlidersGrowToAFingertipOnSmallScreens) {
    GameObject& canvas = *scene_->find("Controls");
    GameObject& back = element(&canvas, "Back", {0, 1}, {24, -24}, {170, 64});
    back.addComponent<Button>();
    GameObject& slider = element(&canvas, "Slider", {0.5f, 0.5f}, {0, 0}, {520, 40});
    slider.addComponent<Slider>();
    GameObject& badge = element(&canvas, "Badge", {0, 0}, {0, 0}, {60, 40});
    badge.addComponent<Image>();
    struct Screen {
        int w, h;
        float pixelsPerPoint;
    } screens[] = {{640, 360, 1}, {844, 390, 1}, {1920, 1080, 3}, {2532, 1170, 3}, {1280, 720, 1}};
    for (const Screen& s : screens) {
        const UiLayout l(s.w, s.h, s.pixelsPerPoint);
        const float least = 44 * s.pixelsPerPoint;
        for (GameObject* o : {&back, &slider}) {
            const ScreenRect r = l.rectOf(*o);
            EXPECT_GE(std::min(r.width(), r.height()) + 1e-3f, least) << o->name() << " " << s.w;
        }
        // BACK is 170x64 on the reference screen: its middle stays where the scene puts it.
        const ScreenRect r = l.rectOf(back);
        EXPECT_NEAR(r.centre().x, (24 + 85) * l.scale(), 1e-3);
        EXPECT_NEAR(r.centre().y, (24 + 32) * l.scale(), 1e-3);
        EXPECT_NEAR(l.rectOf(badge).height(), 40 * l.scale(), 1e-3);
    }
    // On the reference screen nothing of these needs to grow.
    EXPECT_FLOAT_EQ(UiLayout(1280, 720).rectOf(back).height(), 64);
}

class InterstitialTest : public ::testing::Test {
  protected:
    void show(double at) {
        ads_.ShowInterstitial();
        overlay_.update(ads_, at);
        ASSERT_TRUE(overlay_.interstitialShown());
    }
    AdService ads_;
    AdOverlay overlay_;
    const UiLayout layout_{kW, kH};
};

TEST_F(InterstitialTest, ATapClosesItAndGoesOnToWhatItWasAimedAt) {
    show(10);
    const Vec2 home{320, 250};
    EXPECT_FALSE(overlay_.pointerDown(home, layout_, 10.5));  // not swallowed
    EXPECT_FALSE(overlay_.interstitialShown());
    EXPECT_FALSE(overlay_.pointerDown(home, layout_, 10.6));  // nor the next one
}

TEST_F(InterstitialTest, ATapOnItsCloseButtonIsTheCloseButtons) {
    show(10);
    const Vec2 close = AdOverlay::closeButtonRect(layout_).centre();
    EXPECT_TRUE(overlay_.pointerDown(close, layout_, 11));
    EXPECT_FALSE(overlay_.interstitialShown());
    EXPECT_FALSE(overlay_.pointerDown(close, layout_, 11.2));
}

TEST_F(InterstitialTest, OnceItsThreeSecondsAreOverATapIsNotItsEvenBeforeItIsDrawnAgain) {
    show(10);
    const Vec2 close = AdOverlay::closeButtonRect(layout_).centre();
    EXPECT_FALSE(overlay_.pointerDown(close, layout_, 13.01));
    EXPECT_FALSE(overlay_.interstitialShown());
}

}  // namespace
}  // namespace fw
