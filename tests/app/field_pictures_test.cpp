// The fields as a player sees them in the game window's picture, under Xvfb: level 8's
// standing wheat fills the field ahead of the cabin to its far edge; after the harvester has
// driven through, pale stubble lies where the header cut and the wheat stands beside it; level
// 2's ploughed ground shows furrows, light and dark across the plough's way, in its strip and
// in the patches it has counted. The window plays the same fixed frames as the headless run
// here, which says where the cells are and where they project.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/field_surface.h"
#include "platform/render/render_components.h"
#include "platform/ui/sight.h"
#include "support/game_process.h"
#include "support/gameplay_fixture.h"
#include "support/picture.h"
#include "support/temp_dir.h"
#include "support/virtual_screen.h"

namespace fw::test {
namespace {

// The looks, by hue (degrees) and saturation: standing wheat is deep gold, stubble bleached
// straw, grass green.
bool wheat(Vec3 c) {
    const Vec2 h = hueOf(c);
    return h.x > 25 && h.x < 55 && h.y >= 0.45f;
}
bool stubble(Vec3 c) {
    const Vec2 h = hueOf(c);
    return h.x > 20 && h.x < 70 && h.y < 0.35f && std::max({c.x, c.y, c.z}) > 0.4f;
}
float luma(Vec3 c) {
    return 0.3f * c.x + 0.59f * c.y + 0.11f * c.z;
}

// Clear of the panels at the top and the driving buttons at the bottom corners.
bool clearOfPanels(Vec2 p) {
    return p.y > 250 && p.y < 715 && !(p.x < 420 && p.y > 500) && !(p.x > 960 && p.y > 460);
}

// The harvester's cab posts stand either side of these columns, and the buttons outside them.
constexpr float kPostL = 430, kPostR = 950;
bool betweenPosts(Vec2 p) {
    return p.x > kPostL && p.x < kPostR;
}

class FieldPictures : public GameplayFixture {
  protected:
    // Holds the throttle down, as the window driver does for the picture.
    void driveFor(double seconds) {
        const int frames = int(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i) {
            engine.input().setAxis("throttle", 1);
            step();
        }
    }
    // Holds the throttle from the level's start until the harvester's header is at `z` (it
    // drives up the field), at most 30 s; the game time then.
    double driveUntilHeaderAt(float z) {
        const GameObject& front = object("Harvester/front");
        driveFor(1.0 / 60);  // the level puts it at its start
        int frames = 1;
        for (; front.position().z < z && frames < 60 * 30; ++frames) driveFor(1.0 / 60);
        return frames / 60.0;
    }
    // The camera the picture is drawn from: a test camera of our own, or the scene's.
    void lookFrom(Vec3 eye, Vec3 at) {
        eye_ = eye;
        at_ = at;
        GameObject& o = scene().createObject("TestCamera");
        Camera& c = o.addComponent<Camera>();
        c.priority = 1 << 20;
        o.setPosition(eye);
        o.setRotation(glm::quatLookAtLH(glm::normalize(at - eye), Vec3(0, 1, 0)));
        view_ = viewFrom(c);
        own_ = true;
    }
    void lookAsTheGameDoes() {
        LiveCamera live;
        const Camera* c = live.of(scene());
        ASSERT_TRUE(c);
        view_ = viewFrom(*c);
    }
    bool project(Vec3 p, Vec2& px) const { return view_.project(p, px) && clearOfPanels(px); }

    Picture shoot(int level, double at, bool throttle) {
        TempDir dir;
        const auto png = dir.path() / "field.png";
        std::vector<std::string> args = {FW_WINDOW_DRIVER,
                                         "--assets",
                                         FW_ASSET_DIR,
                                         "--data-dir",
                                         (dir.path() / "data").string(),
                                         "--no-ads",
                                         "--level",
                                         std::to_string(level),
                                         "--screenshot",
                                         png.string(),
                                         "--at",
                                         std::to_string(at)};
        if (throttle) args.insert(args.end(), {"--hold", "throttle", "1"});
        if (own_) {
            args.push_back("--camera");
            for (const Vec3& p : {eye_, at_})
                for (float c : {p.x, p.y, p.z}) args.push_back(std::to_string(c));
        }
        const VirtualScreen screen(1280, 720);
        const GameRun r = screen.run(args);
        EXPECT_EQ(r.code, 0) << r.output;
        return loadPicture(png);
    }

    const FieldSurface& field(int level) const {
        return component<FieldSurface>("Levels/Level" + std::to_string(level) + "/Field");
    }
    // The field's top face, in world axes.
    WorldBox top(int level) const {
        const Mat4 m = field(level).object().worldMatrix();
        WorldBox b;
        for (float x : {-0.5f, 0.5f})
            for (float z : {-0.5f, 0.5f}) b.add(Vec3(m * Vec4(x, 0.5f, z, 1)));
        return b;
    }

    CameraView view_;
    Vec3 eye_{0.f}, at_{0.f};
    bool own_ = false;
};

#define NEEDS_XVFB() \
    if (!VirtualScreen::available()) GTEST_SKIP() << "Xvfb is not installed"

// From the cabin on the way to the field, the crop stands all across it between the cab's
// posts: along a row 6 m in, between the ground and a metre up, every column is wheat.
TEST_F(FieldPictures, Level8sWheatFillsTheFieldAheadOfTheCabin) {
    NEEDS_XVFB();
    openLevel(8, 0);
    const WorldBox f = top(8);
    const double at = driveUntilHeaderAt(f.min.z - 4);
    lookAsTheGameDoes();
    const Picture pic = shoot(8, at, true);
    ASSERT_EQ(pic.w, kShotW);
    const float row = f.min.z + 6;
    int columns = 0, full = 0;
    for (float x = f.min.x + 1; x <= f.max.x - 1; x += 0.25f) {
        Vec2 ground, high;
        if (!project(Vec3(x, f.max.y, row), ground) || !project(Vec3(x, f.max.y + 1, row), high) ||
            !betweenPosts(ground) || !betweenPosts(high))
            continue;
        int all = 0, gold = 0;
        for (float y = high.y; y <= ground.y; y += 1) {
            ++all;
            gold += wheat(pic.at(ground.x, y));
        }
        if (all < 3) continue;
        ++columns;
        full += gold >= all * 3 / 4;
    }
    ASSERT_GT(columns, 30);
    EXPECT_GE(full, columns * 19 / 20) << full << " of " << columns << " columns are wheat";
}

// The header's paint, a strong yellow, apart from the crop's paler gold.
bool headerPaint(Vec3 c) {
    const Vec2 h = hueOf(c);
    return h.x > 45 && h.x < 56 && h.y >= 0.78f;
}

// The share of a band's pixels that pass `is`, sampled every other pixel.
template <class Is>
float shareIn(const Picture& pic, float x0, float x1, float y0, float y1, Is is) {
    int all = 0, hit = 0;
    for (float y = y0; y < y1; y += 2)
        for (float x = x0; x < x1; x += 2) {
            ++all;
            hit += is(pic.at(x, y));
        }
    return all ? float(hit) / float(all) : 0.f;
}

// Driving into the field from the cabin, the header (its reel) lies across the bottom of the
// screen and the standing wheat ahead fills the middle: where the header is, and how near the
// crop's edge, can be judged from the seat. Between the driving buttons, clear of the panels.
TEST_F(FieldPictures, Level8sCabinShowsTheHeaderUnderTheWheatAhead) {
    NEEDS_XVFB();
    openLevel(8, 0);
    const WorldBox f = top(8);
    const double at = driveUntilHeaderAt(f.min.z + 2);
    ASSERT_TRUE(field(8).covers(object("Harvester/front").position())) << "the header is in";
    const Picture pic = shoot(8, at, true);
    ASSERT_EQ(pic.w, kShotW);
    const float bottom = shareIn(pic, kPostL, kPostR, 560, 715, headerPaint);
    const float middle =
        shareIn(pic, kPostL, kPostR, 260, 460, [](Vec3 c) { return wheat(c) && !headerPaint(c); });
    EXPECT_GT(bottom, 0.06f) << "of the bottom band is the header";
    EXPECT_GT(middle, 0.8f) << "of the middle is wheat";
}

// After 20 s of driving straight through the field, the header's swath is pale stubble and
// the crop beside it still stands, from above the swath looking along it.
TEST_F(FieldPictures, Level8sHeaderLeavesStubbleWhereItCutAndWheatBeside) {
    NEEDS_XVFB();
    constexpr double kAt = 20;
    openLevel(8, 0);
    const GameObject& harvester = object("Harvester");
    driveFor(1.0 / 60);  // the level puts it at its start
    const Vec3 start = harvester.position();
    const WorldBox f = top(8);
    lookFrom(Vec3(start.x, 14, f.min.z - 12), Vec3(start.x, 0, f.centre().z + 3));
    driveFor(kAt - 1.0 / 60);
    ASSERT_GT(harvester.position().z, f.max.z) << "the harvester is through the field";
    const FieldSurface& s = field(8);
    auto cut = [&](Vec3 p) { return s.cellAt(p) == FieldSurface::Cell::Worked; };
    const Picture pic = shoot(8, kAt, true);
    ASSERT_EQ(pic.w, kShotW);
    int swath = 0, pale = 0, beside = 0, gold = 0;
    for (float z = f.min.z + 1; z < f.max.z - 1; z += 0.5f)
        for (float x = f.min.x + 1; x < f.max.x - 1; x += 0.5f) {
            const Vec3 p(x, f.max.y, z), side(1.2f, 0, 0);
            Vec2 px;
            if (cut(p) && cut(p - side) && cut(p + side) && project(p, px)) {
                ++swath;
                pale += stubble(pic.at(px.x, px.y));
            } else if (!cut(p) && !cut(p - side) && !cut(p + side) && std::abs(x - start.x) < 9 &&
                       project(p + Vec3(0, 1, 0), px)) {
                ++beside;
                gold += wheat(pic.at(px.x, px.y));
            }
        }
    ASSERT_GT(swath, 30);
    ASSERT_GT(beside, 100);
    EXPECT_GT(pale, swath * 3 / 4) << pale << " of " << swath << " points of the swath";
    EXPECT_GT(gold, beside * 3 / 4) << gold << " of " << beside << " points beside it";
}

// How much a run of samples repeats itself `lag` samples on: 1 alike, -1 opposite, 0 unrelated.
float repeat(const std::vector<float>& v, size_t lag) {
    float mean = 0;
    for (float x : v) mean += x;
    mean /= float(v.size());
    float num = 0, den = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        den += (v[i] - mean) * (v[i] - mean);
        if (i + lag < v.size()) num += (v[i] - mean) * (v[i + lag] - mean);
    }
    return den > 0 ? num / den * float(v.size()) / float(v.size() - lag) : 0;
}

// The plough's furrows, 0.6 m apart, show behind it across its way: bright and dark half a
// furrow apart, alike a furrow apart; in its own strip and in the patch it has counted.
TEST_F(FieldPictures, Level2sPloughLeavesFurrowsAcrossItsWay) {
    NEEDS_XVFB();
    constexpr double kAt = 32;  // the opening, then 16 s up the field with the plough down
    openLevel(2, 0);
    driveFor(kAt);
    const GameObject& tractor = object("Tractors/Tractor1");
    Vec3 ahead = tractor.rotation() * Vec3(0, 0, 1);
    ahead = glm::normalize(Vec3(ahead.x, 0, ahead.z));
    const Vec3 across(ahead.z, 0, -ahead.x);
    const Vec3 plough = tractor.position() - ahead * 3.f;
    const FieldSurface& s = field(2);
    ASSERT_GT(s.count(FieldSurface::Cell::Worked), 1000) << "the plough has worked";
    ASSERT_GT(s.count(FieldSurface::Cell::Counted), 1000) << "a patch is counted";
    lookFrom(plough - ahead * 5.f + Vec3(0, 7, 0), plough - ahead * 3.f);
    const Picture pic = shoot(2, kAt, true);
    ASSERT_EQ(pic.w, kShotW);
    constexpr float kStep = 0.05f;  // metres between samples: 0.3 m is 6, 0.6 m is 12
    for (auto cell : {FieldSurface::Cell::Worked, FieldSurface::Cell::Counted}) {
        SCOPED_TRACE(cell == FieldSurface::Cell::Worked ? "the strip" : "the counted patch");
        int lines = 0, furrowed = 0;
        for (float back = 1.5f; back <= 4.5f; back += 0.5f) {
            std::vector<float> run;
            for (float off = -5; off <= 5; off += kStep) {
                const Vec3 p = plough - ahead * back + across * off + Vec3(0, 0.06f, 0);
                Vec2 px;
                if (s.cellAt(p) != cell || !project(p, px)) {
                    if (run.size() >= 36) break;
                    run.clear();
                    continue;
                }
                run.push_back(luma(pic.at(px.x, px.y)));
            }
            if (run.size() < 36) continue;
            ++lines;
            furrowed += repeat(run, 6) < -0.25f && repeat(run, 12) > 0.2f;
        }
        ASSERT_GE(lines, 3);
        EXPECT_GE(furrowed, lines - 1) << furrowed << " of " << lines << " lines across";
    }
}

// Level 2's stack, seen from behind against the sky: with the throttle held, its smoke darkens
// the sky just above and behind it; standing with the foot off, that sky is clear.
TEST_F(FieldPictures, Level2sStackSmokesUnderTheThrottleOnly) {
    NEEDS_XVFB();
    constexpr double kAt = 24;  // the opening, then 8 s up the field
    float mean[2] = {0, 0};
    int hazy[2] = {0, 0}, all[2] = {0, 0};
    for (const bool throttle : {true, false}) {
        SCOPED_TRACE(throttle ? "throttle held" : "foot off");
        openLevel(2, 0);
        if (throttle)
            driveFor(kAt);
        else
            runFor(kAt);
        const GameObject& tractor = object("Tractors/Tractor1");
        const Mat4 m = tractor.worldMatrix();
        const Vec3 stack(m * Vec4(0.25f, 3.25f, 1.35f, 1));
        const Vec3 ahead = glm::normalize(Vec3(m[2]) * Vec3(1, 0, 1));
        const Vec3 across(ahead.z, 0, -ahead.x);
        lookFrom(stack - ahead * 12.f + across * 5.f + Vec3(0, 0.5f, 0), stack + Vec3(0, 1.5f, 0));
        const Picture pic = shoot(2, kAt, throttle);
        ASSERT_EQ(pic.w, kShotW);
        const int k = throttle ? 0 : 1;
        for (float back = 0; back <= 3; back += 0.25f)
            for (float up = 0.4f; up <= 2.4f; up += 0.2f)
                for (float side = -0.8f; side <= 0.8f; side += 0.4f) {
                    Vec2 px;
                    if (!project(stack - ahead * back + across * side + Vec3(0, up, 0), px))
                        continue;
                    const Vec3 c = pic.at(px.x, px.y);
                    ++all[k];
                    mean[k] += luma(c);
                    hazy[k] += hueOf(c).y < 0.3f && luma(c) < 0.6f;
                }
        ASSERT_GT(all[k], 100);
        mean[k] /= float(all[k]);
    }
    EXPECT_LT(mean[0], mean[1] - 0.05f) << "smoke darkens the sky over the stack";
    EXPECT_GT(hazy[0], all[0] / 5) << hazy[0] << " of " << all[0] << " hazy with the throttle";
    EXPECT_LT(hazy[1], all[1] / 50) << hazy[1] << " of " << all[1] << " hazy with the foot off";
}

}  // namespace
}  // namespace fw::test
