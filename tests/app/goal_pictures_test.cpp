// The finish as a player sees it from where a level starts: its flag and its column of light
// stand out in the game window's picture, in their own colours, where they project.
// The picture is the window driver's, under Xvfb, from a chase view at the start point turned
// towards the finish (as a player who looks round sees it); the finish is switched on as the
// level's middle job leaves it. Where the parts project is worked out here, headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "app/autoplay_sight.h"
#include "platform/render/render_components.h"
#include "support/drawn_colour.h"
#include "support/game_process.h"
#include "support/gameplay_fixture.h"
#include "support/picture.h"
#include "support/temp_dir.h"
#include "support/virtual_screen.h"

namespace fw::test {
namespace {

struct Level {
    int number;
    const char* finish;
    const char* quiet;  // a part of the finish that would start a scene of its own, or ""
};

// Levels 3 to 7 and the finish each one's middle job switches on.
const Level kLevels[] = {
    {3, "Levels/Level3/L4Finish", ""},
    {4, "Levels/Level4/Finishpoint", ""},
    {5, "Levels/Level5/L5Finish", ""},
    {6, "Levels/Level6/L6finish", ""},
    {7, "Levels/Level7/L7finish", "Levels/Level7/L7finish/Cue"},
};

void PrintTo(const Level& l, std::ostream* os) {
    *os << "level " << l.number;
}

// The vehicle camera's chase view as the tractors set it: 10 m behind, 3 m up.
constexpr float kChaseDistance = 10, kChaseHeight = 3;
// Late enough that every opening's instruction panel has gone.
constexpr double kShotAt = 14;

class GoalPictures : public GameplayFixture, public ::testing::WithParamInterface<Level> {
  protected:
    struct Part {
        const char* name = "";
        ScreenBox box;
        Vec3 colour{0.f};
    };

    // The camera at the start point's chase view, turned to the finish.
    void lookFromTheStart(const Level& l) {
        const Vec3 start = object("StartPoints/Start" + std::to_string(l.number)).position();
        const Vec3 goal = object(l.finish).position();
        Vec3 dir = goal - start;
        dir.y = 0;
        dir = glm::normalize(dir);
        eye = start - dir * kChaseDistance + Vec3(0, kChaseHeight, 0);
        at = Vec3(goal.x, eye.y, goal.z);
        GameObject& o = scene().createObject("TestCamera");
        camera = &o.addComponent<Camera>();
        o.setPosition(eye);
        o.setRotation(glm::quatLookAtLH(glm::normalize(at - eye), Vec3(0, 1, 0)));
    }

    Part part(const Level& l, const char* name) {
        Part p;
        p.name = name;
        GameObject& o = object(std::string(l.finish) + "/" + name);
        const WorldBox b = drawnBounds(o);
        EXPECT_FALSE(b.empty) << name << " is not drawn";
        EXPECT_TRUE(projectBox(*camera, b.min, b.max, p.box)) << name << " is behind the view";
        if (const auto* r = o.getComponent<Renderer>(); r && r->drawnMaterial())
            p.colour = drawnColour(*r->drawnMaterial()) * Vec3(r->color);
        return p;
    }

    Picture shoot(const Level& l) {
        TempDir dir;
        const auto png = dir.path() / "goal.png";
        std::vector<std::string> args = {FW_WINDOW_DRIVER,
                                         "--assets",
                                         FW_ASSET_DIR,
                                         "--data-dir",
                                         (dir.path() / "data").string(),
                                         "--no-ads",
                                         "--level",
                                         std::to_string(l.number),
                                         "--show",
                                         l.finish,
                                         "--camera"};
        for (const Vec3& p : {eye, at})
            for (float c : {p.x, p.y, p.z}) args.push_back(std::to_string(c));
        for (const char* a : {"--screenshot", png.c_str(), "--at"}) args.push_back(a);
        args.push_back(std::to_string(kShotAt));
        if (*l.quiet) args.insert(args.end(), {"--hide", l.quiet});
        const VirtualScreen screen(kShotW, kShotH);
        const GameRun r = screen.run(args);
        EXPECT_EQ(r.code, 0) << r.output;
        return loadPicture(png);
    }

    Vec3 eye{0.f}, at{0.f};
    Camera* camera = nullptr;
};

TEST_P(GoalPictures, TheFinishFlagAndItsLightShowFromTheStart) {
    if (!VirtualScreen::available()) GTEST_SKIP() << "Xvfb is not installed";
    const Level& l = GetParam();
    openLevel(l.number, 0);
    runFor(1);
    object(l.finish).setActive(true);
    if (*l.quiet) object(l.quiet).setActive(false);
    lookFromTheStart(l);
    const Part parts[] = {part(l, "Flag"), part(l, "Beacon")};
    if (HasFailure()) return;
    const Picture pic = shoot(l);
    ASSERT_EQ(pic.w, kShotW);
    for (const Part& p : parts) {
        SCOPED_TRACE(p.name);
        // As tall as a person makes out at this size, in its own colour, far more there than
        // anywhere else in the picture.
        EXPECT_GE(p.box.y1 - p.box.y0, 8.f);
        const float in = shareOfColour(pic, p.box, {p.colour});
        const float out = shareOfColour(pic, p.box, {p.colour}, true);
        EXPECT_GT(in, 0.25f) << "x " << p.box.x0 << ".." << p.box.x1 << ", y " << p.box.y0 << ".."
                             << p.box.y1 << "; elsewhere " << out;
        EXPECT_GT(in, 5 * out);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels3To7, GoalPictures, ::testing::ValuesIn(kLevels),
                         [](const auto& info) {
                             return "Level" + std::to_string(info.param.number);
                         });

}  // namespace
}  // namespace fw::test
