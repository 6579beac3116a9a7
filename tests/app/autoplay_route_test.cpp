/*
 * Checks how routes for the built-in player are read from JSON and how a field is divided into
 * passes. loadRoutes either fills a map from level number to a list of legs or returns false with
 * an error text, so the tests feed it good files, faulty ones and things that are not regular
 * files. passesOver is tested on its own with a plain box, and returns its passes as pairs of
 * points.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "app/autoplay_route.h"
#include "app/autoplay_sight.h"
#include "support/game_process.h"

namespace fw::app {
namespace {

// Goes through a real file because loadRoutes takes a path. The stream is a temporary, so the text
// is flushed and closed before loading starts.
bool load(const std::string& text, Routes& routes, std::string& error) {
    test::TempDir dir;
    const auto file = dir.path() / "routes.json";
    std::ofstream(file) << text;
    return loadRoutes(file, routes, error);
}

TEST(AutoplayRoutes, ReadsEveryKindOfLegAndTarget) {
    Routes r;
    std::string error;
    ASSERT_TRUE(load(R"({"levels": {"3": [
        {"ride": ["A", {"between": ["B", "C"]}, {"at": "D", "offset": [1, 0, -2]}], "speed": 6},
        {"work": "F", "rig": "walk", "lane": 8, "along": "short", "bar": "Fillbar"},
        {"press": "Canvas/Go"}, {"waitFor": "E"}, {"wait": 3}]}})",
                     r, error))
        << error;
    // Asked before r[3] is used, because indexing a map with a missing key would add an empty
    // entry and hide the real fault.
    ASSERT_EQ(r.count(3), 1u);
    const auto& legs = r[3];
    ASSERT_EQ(legs.size(), 5u);
    // The word that opens a leg decides both its kind and its rig: "ride" gives a Go leg on the
    // Bike. A "work" leg takes its rig from a separate field, here "walk" for the Walker.
    EXPECT_EQ(legs[0].kind, Leg::Kind::Go);
    EXPECT_EQ(legs[0].rig, Rig::Bike);
    EXPECT_EQ(legs[0].speed, 6.f);
    ASSERT_EQ(legs[0].points.size(), 3u);
    // A "between" target keeps both of its paths in one point, so three targets give three points
    // and not four.
    EXPECT_EQ(legs[0].points[1].paths, (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(legs[0].points[2].offset, Vec3(1, 0, -2));
    EXPECT_EQ(legs[1].kind, Leg::Kind::Work);
    EXPECT_EQ(legs[1].rig, Rig::Walker);
    EXPECT_TRUE(legs[1].alongShort);
    EXPECT_EQ(legs[1].lane, 8.f);
    EXPECT_EQ(legs[1].bar, "Fillbar");
    EXPECT_EQ(legs[2].kind, Leg::Kind::Press);
    EXPECT_EQ(legs[3].kind, Leg::Kind::WaitFor);
    EXPECT_EQ(legs[4].seconds, 3.0);
}

TEST(AutoplayRoutes, AFaultNamesTheLevelAndTheLeg) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Legs are counted from 1: in the second row the wait is leg 1 and is fine, so the unknown
    // "fly" is reported as leg 2. Text that is not JSON and JSON of the wrong shape get the same
    // message.
    const Case cases[] = {
        {R"({"levels": {"2": [{"drive": []}]}})", "level 2, leg 1: a way needs a list of targets"},
        {R"({"levels": {"2": [{"wait": 1}, {"fly": "A"}]}})", "level 2, leg 2: a leg is drive"},
        {R"({"levels": {"4": [{"work": "F", "lane": 0, "bar": "B"}]}})",
         "\"lane\" must be above 0"},
        {R"({"levels": {"4": [{"work": "F"}]}})", "\"bar\" must be an object path"},
        {R"({"levels": {"1": [{"walk": [{"between": ["A"]}]}]}})", "takes two object paths"},
        {R"({"levels": {"11": []}})", "\"11\" is not a level from 1 to 10"},
        {R"({"levels": [1, 2]})", "expected {\"levels\""},
        {"not json", "expected {\"levels\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Routes r;
        std::string error;
        EXPECT_FALSE(load(c.text, r, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// The routes file is outside input: a pipe or a folder in its place is a clear error at once, and
// a file far beyond any real routes is refused before it is read.
TEST(AutoplayRoutes, APipeAFolderOrAHugeFileInPlaceOfTheRoutesIsAClearError) {
    test::TempDir dir;
    const auto pipe = dir.path() / "pipe.json";
    // Nothing ever writes to this pipe, so opening it for reading in the usual way would block.
    // The kind of file has to be checked before it is opened.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    const auto huge = dir.path() / "huge.json";
    std::ofstream(huge) << "{}";
    // Stretches the two-byte file to 2 << 20 = 2097152 bytes, twice the limit, without writing
    // that much text.
    std::filesystem::resize_file(huge, 2 << 20);
    struct Case {
        std::filesystem::path file;
        const char* message;
    };
    const Case cases[] = {{pipe, "is a pipe, not a regular file"},
                          {dir.path(), "is a directory, not a regular file"},
                          {huge, "larger than the 1 MB limit"},
                          {dir.path() / "absent.json", "cannot be read"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        Routes r;
        std::string error;
        EXPECT_FALSE(loadRoutes(c.file, r, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // The message must also carry the path, so the player can see which file is meant.
        EXPECT_NE(error.find(c.file.string()), std::string::npos) << error;
    }
}

// A 40 x 30 field with lanes 6 m apart: five passes along its length, 6 m strips, taken two
// lanes apart so no turn is tighter than 12 m, and every pass from edge to edge.
TEST(FieldPasses, CoverTheDrawnFieldEdgeToEdgeWithTurnsWideEnough) {
    WorldBox field;
    field.add(Vec3(-20, 0, -15));
    field.add(Vec3(20, 0, 15));
    const auto p = passesOver(field, 6, 8);
    // The 30 m width holds 30 / 6 = 5 lanes, and each has a start and an end point, which makes
    // 10.
    ASSERT_EQ(p.size(), 10u);
    std::vector<float> lanes;
    for (size_t i = 0; i < p.size(); i += 2) {
        EXPECT_EQ(p[i].z, p[i + 1].z);  // along X, the long side
        EXPECT_EQ(std::abs(p[i].x - p[i + 1].x), 40.f);
        lanes.push_back(p[i].z);
        if (i > 0) {
            // The step from p[i - 1] to p[i] is the turn between two passes. Neighbouring lanes
            // are 6 m apart, less than the 8 asked for, so the passes cannot simply be taken in
            // order.
            EXPECT_GE(std::abs(p[i].z - p[i - 1].z), 8.f) << i;
            EXPECT_EQ(p[i].x, p[i - 1].x) << "a turn stays at one headland";
        }
    }
    // The lanes are visited out of order, so they are sorted before the comparison. The outer ones
    // lie at -12 and 12, half a lane inside the edges at -15 and 15.
    std::sort(lanes.begin(), lanes.end());
    EXPECT_EQ(lanes, (std::vector<float>{-12, -6, 0, 6, 12}));
    // Along the short side instead, the lanes run along Z.
    const auto s = passesOver(field, 8, 0, 0, true);
    // Lanes 8 m apart over the 40 m side again give 5 passes and 10 points, each pass now 30 m
    // long.
    ASSERT_EQ(s.size(), 10u);
    EXPECT_EQ(s[0].x, s[1].x);
    EXPECT_EQ(std::abs(s[0].z - s[1].z), 30.f);
}

}  // namespace
}  // namespace fw::app
