// Pictures of moments the built-in player reaches, taken by the game window under Xvfb: the
// moment is found headless (the window plays the same frames), where the subject's drawn
// bounds project through the drawing camera is worked out there, and the picture must show
// the subject's colour in that place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

#include "app/autoplay.h"
#include "app/autoplay_sight.h"
#include "platform/core/material.h"
#include "platform/render/field_surface.h"
#include "platform/render/meshes.h"
#include "platform/render/procedural_textures.h"
#include "platform/render/render_components.h"
#include "support/drawn_colour.h"
#include "support/game_process.h"
#include "support/gameplay_fixture.h"
#include "support/picture.h"
#include "support/virtual_screen.h"
#include "tractor/playerScript.h"

namespace fw::test {
namespace {

constexpr int kW = kShotW, kH = kShotH;
using Rect = ScreenBox;

// The camera the renderer draws the scene from.
const Camera* drawingCamera(const Scene& scene) {
    std::vector<Camera*> cameras;
    for (const auto& o : scene.objects())
        for (Camera* c : o->getComponents<Camera>()) cameras.push_back(c);
    return Camera::drawingOf(cameras);
}

bool project(const Camera& cam, const WorldBox& box, Rect& out) {
    return projectBox(cam, box.min, box.max, out);
}

// Where a world point shows on a 1280x720 screen; false when it is behind the camera.
bool project(const Camera& cam, Vec3 p, Vec2& out) {
    WorldBox b;
    b.add(p);
    Rect r;
    if (!project(cam, b, r)) return false;
    out = {r.x0, r.y0};
    return r.x0 > 0 && r.y0 > 0 && r.x0 < kW && r.y0 < kH;
}

// A seat that stops the headless run at the first frame `seen` accepts.
class Lookout : public app::Seat {
  public:
    Lookout(Engine& e, std::function<bool()> seen)
        : engine_(e),
          seat_(app::headlessSeat(e)),
          seen_(std::move(seen)),
          start_(e.time().gameTime()) {}
    bool frame() override {
        if (!seat_->frame()) return false;
        if (!seen_()) return true;
        at = engine_.time().gameTime() - start_;  // a fresh game starts at 0
        return false;
    }
    const UiPainter& screen() const override { return seat_->screen(); }
    void touch(long f, Vec2 p, bool down) override { seat_->touch(f, p, down); }
    double at = -1;

  private:
    Engine& engine_;
    std::unique_ptr<app::Seat> seat_;
    std::function<bool()> seen_;
    double start_;
};

using test::Picture;

Picture load(const std::filesystem::path& file) {
    return test::loadPicture(file);
}

// The paints of a machine's mesh (body, trim, glass and the like, each as it is on at least a
// fiftieth of its vertices); white alone for the plain primitives.
std::vector<Vec3> paintsOf(const Renderer& r) {
    const auto* m = dynamic_cast<const MeshRenderer*>(&r);
    std::map<std::tuple<int, int, int>, int> counts;
    const MeshData mesh = m ? makeMesh(m->mesh) : MeshData{};
    for (const MeshVertex& v : mesh.vertices)
        ++counts[{int(std::lround(v.color.x * 20)), int(std::lround(v.color.y * 20)),
                  int(std::lround(v.color.z * 20))}];
    std::vector<Vec3> out;
    for (const auto& [c, n] : counts)
        if (50 * n >= int(mesh.vertices.size()))
            out.push_back(
                Vec3(float(std::get<0>(c)), float(std::get<1>(c)), float(std::get<2>(c))) / 20.f);
    if (out.empty()) out.push_back(Vec3(1));
    return out;
}

// The colours of everything drawn in o and below it, paint and material together.
void coloursOf(const GameObject& o, std::vector<Vec3>& out) {
    if (!o.activeInHierarchy()) return;
    const Renderer* r = o.getComponent<Renderer>();
    if (r && r->isLive() && r->drawnMaterial())
        for (const Vec3& paint : paintsOf(*r))
            out.push_back(drawnColour(*r->drawnMaterial()) * Vec3(r->color) * paint);
    for (const GameObject* c : o.children()) coloursOf(*c, out);
}

class AutoplayShot : public GameplayFixture {
  protected:
    // Plays the level headless until `subject` has been on screen for `hold` seconds after
    // `ready` says so; then takes the window's picture of that moment.
    void shoot(int level, int vehicle, const std::string& subject, std::function<bool()> ready,
               double hold) {
        if (!VirtualScreen::available()) GTEST_SKIP() << "Xvfb is not installed";
        app::Routes routes;
        std::string error;
        ASSERT_TRUE(
            app::loadRoutes(std::filesystem::path(FW_ASSET_DIR) / "scenes" / "autoplay_routes.json",
                            routes, error));
        double since = -1;
        Lookout look(engine, [&] {
            GameObject* o = scene().find(subject);
            const Camera* cam = drawingCamera(scene());
            const bool inView = o && cam && ready() && fw::drawn(*o) &&
                                project(*cam, drawnBounds(*o), rect) && rect.area() > 60 * 60;
            if (!inView) since = -1;
            if (inView && since < 0) since = engine.time().gameTime();
            return inView && engine.time().gameTime() - since + 1e-9 >= hold;
        });
        std::FILE* out = std::tmpfile();
        app::runAutoplay(engine, look, routes, {level}, vehicle, out);
        std::fclose(out);
        ASSERT_GE(look.at, 0) << subject << " was never in view";
        colours.clear();
        coloursOf(object(subject), colours);
        shotAt = look.at;
        TempDir dir;
        const auto png = dir.path() / "shot.png";
        const VirtualScreen screen(kW, kH);
        const GameRun r =
            screen.run({FW_BINARY, "--autoplay", "--levels", std::to_string(level), "--vehicle",
                        std::to_string(vehicle), "--no-ads", "--screenshot", png.string(), "--at",
                        std::to_string(look.at), "--data-dir", (dir.path() / "data").string()});
        ASSERT_EQ(r.code, 0) << r.output;
        picture = load(png);
        ASSERT_EQ(picture.w, kW);
    }

    // What a failure needs to say to find the picture again.
    std::string where() const {
        return "at " + std::to_string(shotAt) + " s, in x " + std::to_string(int(rect.x0)) + ".." +
               std::to_string(int(rect.x1)) + ", y " + std::to_string(int(rect.y0)) + ".." +
               std::to_string(int(rect.y1));
    }

    // One of the subject's colours crowds where its bounds project, far more than elsewhere
    // (a green harvester on green grass shows by its other colours).
    void expectSubjectShown() const {
        std::string seen;
        for (const Vec3& c : colours) {
            const float in = shareOfColour(picture, rect, {c});
            const float out = shareOfColour(picture, rect, {c}, true);
            if (in > 0.005f && in > 3 * out + 0.002f) return;
            seen += " " + std::to_string(in) + "/" + std::to_string(out);
        }
        ADD_FAILURE() << "the subject's colours do not show " << where() << ", in/out:" << seen;
    }

    Rect rect;
    double shotAt = -1;
    std::vector<Vec3> colours;
    Picture picture;
};

TEST_F(AutoplayShot, ThePresentationSlideShowsTheChosenTractorOnDisplay) {
    for (int k : {0, 1}) {
        SCOPED_TRACE(k);
        const std::string slide = "TracktorSlideScene/TracktorSlideScene" + std::to_string(k);
        shoot(
            1, k, slide + "/OnDisplay", [] { return true; }, 2);
        if (HasFatalFailure()) return;
        expectSubjectShown();
        RegistrationBase::resetAll();
    }
}

TEST_F(AutoplayShot, TheHitchedTrolleyIsBehindTheTractor) {
    shoot(
        4, 1, "Tractors/Tractor2/trolly", [] { return true; }, 1);
    if (HasFatalFailure()) return;
    expectSubjectShown();
}

// Level 7's take-over: the harvester shown where the harvest begins.
TEST_F(AutoplayShot, TheHarvesterTakesOverWhereTheHarvestBegins) {
    shoot(
        7, 0, "Harvester", [&] { return live("MidScenes/MidScenes6"); }, 2);
    if (HasFatalFailure()) return;
    expectSubjectShown();
}

// Level 7's end view: the harvester at the finish with standing wheat on both sides of it,
// wheat looking as the plants that level 8's harvester cuts.
TEST_F(AutoplayShot, TheHarvesterStandsInTheWheatAtTheEnd) {
    shoot(
        7, 0, "Harvester", [&] { return live("EndScenes/EndScenes4"); }, 2);
    if (HasFatalFailure()) return;
    expectSubjectShown();
    const Material* crop =
        component<MeshRenderer>("Levels/Level8/WheatPlants/Wheat0").drawnMaterial();
    ASSERT_TRUE(crop);
    const float w = rect.x1 - rect.x0;
    for (const Rect side : {Rect{std::max(rect.x0 - w, 0.f), rect.y0, rect.x0, rect.y1},
                            Rect{rect.x1, rect.y0, std::min(rect.x1 + w, float(kW)), rect.y1}}) {
        SCOPED_TRACE("beside x " + std::to_string(int(side.x0)) + ".." +
                     std::to_string(int(side.x1)));
        EXPECT_GT(shareOfColour(picture, side, {drawnColour(*crop)}), 0.15f) << where();
    }
}

// Level 2 half ploughed: the field shows turned soil where the bar has counted and stubble where
// it has not, each where the field's own cells say.
TEST_F(AutoplayShot, ThePloughedPartOfTheFieldShowsSoilAndTheRestStubble) {
    shoot(
        2, 0, "Levels/Level2/Field",
        [] { return playerScript::Instance.get()->Fillbar->fillAmount() >= 0.5f; }, 0.5);
    if (HasFatalFailure()) return;
    const auto& field = component<FieldSurface>("Levels/Level2/Field");
    const Camera* cam = drawingCamera(scene());
    ASSERT_TRUE(cam);
    const float soil = hueOf(Vec3(field.doneColor)).x;
    const float stubble =
        hueOf(drawnColour(*component<MeshRenderer>("Levels/Level2/Field").drawnMaterial())).x;
    ASSERT_GT(std::abs(soil - stubble), 10.f);
    // Clear of the panels, the driving buttons and the tractor in the middle.
    auto clear = [](Vec2 p) {
        return p.y > 250 && !(p.x < 420 && p.y > 500) && !(p.x > 960 && p.y > 460) &&
               !(p.x > 500 && p.x < 780 && p.y < 480);
    };
    int worked = 0, workedSoil = 0, bare = 0, bareStubble = 0;
    const Mat4 top = field.object().worldMatrix();
    for (float u = 0.02f; u < 1; u += 0.04f)
        for (float v = 0.02f; v < 1; v += 0.04f) {
            const Vec3 p = Vec3(top * Vec4(u - 0.5f, 0.5f, v - 0.5f, 1.f));
            Vec2 at;
            if (!project(*cam, p, at) || !clear(at)) continue;
            const float h = hueOf(picture.at(at.x, at.y)).x;
            const bool soilHue = std::abs(h - soil) < std::abs(h - stubble);
            if (field.cellAt(p) == FieldSurface::Cell::Untouched) {
                ++bare;
                bareStubble += !soilHue;
            } else {
                ++worked;
                workedSoil += soilHue;
            }
        }
    ASSERT_GT(worked, 20) << where();
    ASSERT_GT(bare, 20) << where();
    EXPECT_GT(workedSoil, worked * 8 / 10) << where();
    EXPECT_GT(bareStubble, bare * 8 / 10) << where();
}

}  // namespace
}  // namespace fw::test
