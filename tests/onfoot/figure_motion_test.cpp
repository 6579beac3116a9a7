// People and sheep move as a player sees them, through their objects' transforms: a walker's
// planted foot stays put on the ground, the figure faces the way it walks, a standing one
// moves a little in place, and nothing of it runs off screen. The figures are the game's own
// prefabs; the walker is moved by its physics body, as in the levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/game_classes.h"
#include "platform/core/engine.h"
#include "platform/core/scene_file.h"
#include "platform/vehicle/walker.h"
#include "support/scene_fixture.h"

namespace fw::test {
namespace {

// A walker carrying the player's figure, a girl standing and a sheep, all before the camera;
// a salesman behind it.
constexpr const char* kScene = R"({
  "include": ["ui_prefabs.json", "farm_prefabs.json", "cutscene_prefabs.json",
              "level_prefabs.json"],
  "objects": [
    {"name": "Ground", "components": [{"type": "GroundCollider"}]},
    {"name": "Eye", "position": [0, 6, -24], "components": [{"type": "Camera"}]},
    {"name": "Walker", "position": [-8, 0.05, 0], "components": [
      {"type": "Rigidbody", "mass": 70},
      {"type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.35, "height": 1.8},
      {"type": "Walker", "camera": "Eye"}],
     "children": [{"name": "MainPlayer", "prefab": "Figure"}]},
    {"name": "Girl", "prefab": "Girl", "position": [4, 0, 6]},
    {"name": "Sheep", "prefab": "Sheep", "position": [-4, 0, 8]},
    {"name": "Seller", "prefab": "Seller", "position": [0, 0, -40]}
  ]
})";

const std::string kFigure = "Walker/MainPlayer/Body/Hips";

class FigureMotion : public SceneFixture {
  protected:
    FigureMotion() {
        app::registerGameClasses();
        SceneLoadResult r = loadSceneText(engine, kScene, "figures.json", "figures", 0,
                                          std::filesystem::path(FW_ASSET_DIR) / "scenes");
        if (!r.ok()) throw std::runtime_error(r.message());
        engine.installScene(std::move(r.scene));
        step();
    }
    // One frame with the walker told to walk `dir` at `share` of its full speed.
    void walk(Vec3 dir, float share) {
        component<Walker>("Walker").setAutopilotMove(dir, share);
        step();
    }
    Vec3 foot(int i) const {
        return object(kFigure + (i == 0 ? "/LegL" : "/LegR") + "/Knee/Foot").position();
    }
    Vec3 forward(const std::string& path) const { return object(path).forward(); }
};

// Along a straight line at a slow and a full walk, each sole in turn stands on the ground and
// does not move while it does: its world speed is a few hundredths of the walker's.
TEST_F(FigureMotion, APlantedFootDoesNotSlideAtEitherPace) {
    for (float share : {0.5f, 1.f}) {
        SCOPED_TRACE("share of full speed " + std::to_string(share));
        object("Walker").setPosition({-8, 0.05f, 0});
        const Vec3 along(1, 0, 0);
        for (int f = 0; f < framesFor(1.5); ++f) walk(along, share);
        const float speed = 3.f * share;  // the walker's speed at full stick, by the prefab
        Vec3 last[2] = {foot(0), foot(1)};
        int plantedFrames[2] = {0, 0}, onGround[2] = {0, 0};
        float fastest = 0;
        for (int f = 0; f < framesFor(2); ++f) {
            walk(along, share);
            for (int i = 0; i < 2; ++i) {
                const Vec3 now = foot(i);
                const bool down = now.y < 1e-4f && last[i].y < 1e-4f;
                onGround[i] = down ? onGround[i] + 1 : 0;
                // Past its landing frame, a planted sole's speed over the ground.
                if (onGround[i] >= 3) {
                    ++plantedFrames[i];
                    const Vec3 moved = now - last[i];
                    fastest =
                        std::max(fastest, glm::length(Vec3(moved.x, 0, moved.z)) / float(kFrame));
                }
                last[i] = now;
            }
        }
        const Vec3 body = object("Walker").position();
        EXPECT_GT(body.x, -8 + speed * 3.f) << "the walker walked on";
        for (int i = 0; i < 2; ++i) EXPECT_GT(plantedFrames[i], framesFor(0.4)) << "foot " << i;
        EXPECT_LT(fastest, 0.05f * speed);
    }
}

// The figure turns to the way it walks, whichever way that is, and keeps facing it.
TEST_F(FigureMotion, TheWalkerFacesWhereItWalks) {
    const Vec3 ways[] = {{1, 0, 0}, {0, 0, -1}, {-1, 0, 1}, {0, 0, 1}};
    for (const Vec3& way : ways) {
        SCOPED_TRACE(std::to_string(way.x) + ", " + std::to_string(way.z));
        object("Walker").setPosition({0, 0.05f, 0});
        for (int f = 0; f < framesFor(1); ++f) walk(way, 0.6f);
        const Vec3 faces = forward(kFigure);
        EXPECT_GT(glm::dot(glm::normalize(Vec3(faces.x, 0, faces.z)), glm::normalize(way)), 0.98f);
    }
}

// Standing, the girl breathes, shifts and looks round: her head moves a little, her soles and
// her own object stay where they are.
TEST_F(FigureMotion, AnIdleFigureMovesALittleButStaysInPlace) {
    const std::string hips = "Girl/Body/Hips/";
    const Vec3 place = object("Girl").position();
    const Vec3 head = object(hips + "Head").position();
    const Vec3 sole = object(hips + "LegL/Knee/Foot").position();
    float headMoved = 0, soleMoved = 0, turned = 0;
    const Vec3 looks = forward(hips + "Head");
    for (int f = 0; f < framesFor(4); ++f) {
        step();
        headMoved = std::max(headMoved, glm::length(object(hips + "Head").position() - head));
        soleMoved =
            std::max(soleMoved, glm::length(object(hips + "LegL/Knee/Foot").position() - sole));
        turned = std::max(turned, 1 - glm::dot(forward(hips + "Head"), looks));
    }
    EXPECT_GT(headMoved, 0.005f);
    EXPECT_LT(headMoved, 0.06f);
    EXPECT_GT(turned, 0.01f) << "she looks round";
    EXPECT_LT(soleMoved, 0.03f);
    EXPECT_EQ(object("Girl").position(), place);
}

// The salesman stands behind the camera: not a joint of his moves until he is in view.
TEST_F(FigureMotion, NothingMovesOffScreen) {
    const std::string head = "Seller/Body/Hips/Head";
    const Quat before = object(head).localRotation();
    runFor(2);
    EXPECT_EQ(object(head).localRotation(), before);
    object("Seller").setPosition({0, 0, 4});
    runFor(2);
    EXPECT_NE(object(head).localRotation(), before);
}

// A sheep wanders near its place and grazes: what moves is its Wool, never its own object,
// within a metre of where it stands, and its head goes down to the grass.
TEST_F(FigureMotion, ASheepWandersAndGrazesNearItsPlace) {
    const Vec3 place = object("Sheep").position();
    float farthest = 0, lowest = 1e9f, highest = -1e9f;
    for (int f = 0; f < framesFor(20); ++f) {
        step();
        const Vec3 wool = object("Sheep/Wool").position();
        farthest = std::max(farthest, glm::length(wool - place));
        const float face = object("Sheep/Wool/Head/Face").position().y;
        lowest = std::min(lowest, face);
        highest = std::max(highest, face);
    }
    EXPECT_EQ(object("Sheep").position(), place);
    EXPECT_GT(farthest, 0.1f) << "it wandered";
    EXPECT_LT(farthest, 1.f);
    EXPECT_GT(highest - lowest, 0.2f) << "its head went down to graze and came up";
}

}  // namespace
}  // namespace fw::test
