// The finish and the stations as a player sees them from where a level starts: the finish's flag
// and column of light, and a station's own light, stand out in the game window's picture, in
// their own colours, where they project.
// The picture is the window driver's, under Xvfb, from a chase view at the start point turned
// towards the goal (as a player who looks round sees it); a finish is switched on as the
// level's middle job leaves it, with the station that job took away. Where the parts project is
// worked out here, headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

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
    const char* goal;
    std::vector<const char*> parts;  // what must show of the goal
    bool shown;                      // the goal is there from the start
    // What the goal's showing takes away or keeps quiet (a part that would start a scene of its
    // own).
    std::vector<const char*> quiet;
};

const std::vector<const char*> kFinishParts = {"Flag", "Beacon"}, kStationParts = {"Marker"};

// Levels 3 to 7 and the finish each one's middle job switches on.
const Level kFinishes[] = {
    {3, "Levels/Level3/L4Finish", kFinishParts, false, {}},
    {4, "Levels/Level4/Finishpoint", kFinishParts, false, {}},
    {5, "Levels/Level5/L5Finish", kFinishParts, false, {"Levels/Level5/Station"}},
    {6, "Levels/Level6/L6finish", kFinishParts, false, {"Levels/Level6/Station"}},
    {7,
     "Levels/Level7/L7finish",
     kFinishParts,
     false,
     {"Levels/Level7/L7finish/Cue", "Levels/Level7/Station"}},
};

// Every level whose first goal is a station (in level 4 the trolley waiting at it).
const Level kStations[] = {
    {4, "Levels/Level4/dummtTrolly", kStationParts, true, {}},
    {5, "Levels/Level5/Station", kStationParts, true, {}},
    {6, "Levels/Level6/Station", kStationParts, true, {}},
    {7, "Levels/Level7/Station", kStationParts, true, {}},
    {10, "Levels/Level10/Station", kStationParts, true, {}},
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

    // The camera at the start point's chase view, turned to the goal.
    void lookFromTheStart(const Level& l) {
        const Vec3 start = object("StartPoints/Start" + std::to_string(l.number)).position();
        const Vec3 goal = object(l.goal).position();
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
        GameObject& o = object(std::string(l.goal) + "/" + name);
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
                                         std::to_string(l.number)};
        if (!l.shown) args.insert(args.end(), {"--show", l.goal});
        args.push_back("--camera");
        for (const Vec3& p : {eye, at})
            for (float c : {p.x, p.y, p.z}) args.push_back(std::to_string(c));
        for (const char* a : {"--screenshot", png.c_str(), "--at"}) args.push_back(a);
        args.push_back(std::to_string(kShotAt));
        for (const char* q : l.quiet) args.insert(args.end(), {"--hide", q});
        const VirtualScreen screen(kShotW, kShotH);
        const GameRun r = screen.run(args);
        EXPECT_EQ(r.code, 0) << r.output;
        return loadPicture(png);
    }

    Vec3 eye{0.f}, at{0.f};
    Camera* camera = nullptr;
};

// The most rows one after another, within the box, of which a quarter of the pixels have the
// colour's hue: how tall the part shows in its colour where nothing stands before it.
int rowsInColour(const Picture& pic, const ScreenBox& b, Vec3 colour) {
    const float hue = hueOf(colour).x;
    int run = 0, most = 0;
    for (int y = int(b.y0); y < int(b.y1); ++y) {
        int hits = 0, all = 0;
        for (int x = int(b.x0); x < int(b.x1); ++x, ++all) {
            const Vec2 h = hueOf(pic.at(float(x), float(y)));
            const float d = std::abs(h.x - hue);
            hits += h.y >= 0.25f && std::min(d, 360 - d) < 8;
        }
        run = all > 0 && hits * 4 >= all ? run + 1 : 0;
        most = std::max(most, run);
    }
    return most;
}

// As tall as a person makes out at this size, in its own colour, far more there than anywhere
// else in the picture. A finish's parts stand in the clear; a station's light rises over the
// player's own cab and behind the countdown, so what counts is how tall it shows.
TEST_P(GoalPictures, TheGoalsLightsShowFromTheStart) {
    if (!VirtualScreen::available()) GTEST_SKIP() << "Xvfb is not installed";
    const Level& l = GetParam();
    openLevel(l.number, 0);
    runFor(1);
    object(l.goal).setActive(true);
    for (const char* q : l.quiet) object(q).setActive(false);
    lookFromTheStart(l);
    std::vector<Part> parts;
    for (const char* name : l.parts) parts.push_back(part(l, name));
    if (HasFailure()) return;
    const Picture pic = shoot(l);
    ASSERT_EQ(pic.w, kShotW);
    for (const Part& p : parts) {
        SCOPED_TRACE(p.name);
        EXPECT_GE(p.box.y1 - p.box.y0, 8.f);
        const float in = shareOfColour(pic, p.box, {p.colour});
        const float out = shareOfColour(pic, p.box, {p.colour}, true);
        const std::string where = "x " + std::to_string(p.box.x0) + ".." +
                                  std::to_string(p.box.x1) + ", y " + std::to_string(p.box.y0) +
                                  ".." + std::to_string(p.box.y1);
        if (l.shown) {
            EXPECT_GE(rowsInColour(pic, p.box, p.colour), 8) << where;
        } else {
            EXPECT_GT(in, 0.25f) << where << "; elsewhere " << out;
        }
        EXPECT_GT(in, 5 * out);
    }
}

std::string levelName(const ::testing::TestParamInfo<Level>& info) {
    return "Level" + std::to_string(info.param.number);
}

INSTANTIATE_TEST_SUITE_P(Finishes, GoalPictures, ::testing::ValuesIn(kFinishes), levelName);
INSTANTIATE_TEST_SUITE_P(Stations, GoalPictures, ::testing::ValuesIn(kStations), levelName);

}  // namespace
}  // namespace fw::test
