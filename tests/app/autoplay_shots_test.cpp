// Pictures of moments the built-in player reaches, taken by the game window under Xvfb: the
// moment is found headless (the window plays the same frames), where the subject's drawn
// bounds project through the drawing camera is worked out there, and the picture must show
// the subject's colour in that place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "app/autoplay.h"
#include "app/autoplay_sight.h"
#include "platform/core/material.h"
#include "platform/render/procedural_textures.h"
#include "platform/render/render_components.h"
#include "support/game_process.h"
#include "support/gameplay_fixture.h"
#include "support/picture.h"

namespace fw::test {
namespace {

constexpr int kW = 1280, kH = 720;

struct Rect {
    float x0 = kW, y0 = kH, x1 = 0, y1 = 0;
    float area() const { return std::max(0.f, x1 - x0) * std::max(0.f, y1 - y0); }
};

// The live camera with the highest priority, the first of equals, as the renderer picks it.
const Camera* drawingCamera(const Scene& scene) {
    const Camera* best = nullptr;
    for (const auto& o : scene.objects())
        for (const Camera* c : o->getComponents<Camera>())
            if (c->isLive() && (!best || c->priority > best->priority)) best = c;
    return best;
}

// Where a box shows on a 1280x720 screen; false when part of it is behind the camera.
bool project(const Camera& cam, const WorldBox& box, Rect& out) {
    const GameObject& co = cam.object();
    const Vec3 pos = co.position(), fwd = co.rotation() * Vec3(0, 0, 1);
    const Mat4 viewProj =
        glm::perspectiveLH_NO(glm::radians(cam.fieldOfView), float(kW) / float(kH),
                              std::max(cam.nearPlane, 0.01f), cam.farPlane) *
        glm::lookAtLH(pos, pos + fwd, co.rotation() * Vec3(0, 1, 0));
    out = {};
    for (int c = 0; c < 8; ++c) {
        const Vec3 p(c & 1 ? box.max.x : box.min.x, c & 2 ? box.max.y : box.min.y,
                     c & 4 ? box.max.z : box.min.z);
        const Vec4 clip = viewProj * Vec4(p, 1.f);
        if (clip.w <= 0.1f) return false;
        const float x = (clip.x / clip.w * 0.5f + 0.5f) * kW;
        const float y = (0.5f - clip.y / clip.w * 0.5f) * kH;
        out.x0 = std::min(out.x0, x), out.x1 = std::max(out.x1, x);
        out.y0 = std::min(out.y0, y), out.y1 = std::max(out.y1, y);
    }
    out.x0 = std::max(out.x0, 0.f), out.y0 = std::max(out.y0, 0.f);
    out.x1 = std::min(out.x1, float(kW)), out.y1 = std::min(out.y1, float(kH));
    return true;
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

// Hue in degrees and saturation of a colour; lighting and shading keep the hue.
Vec2 hueOf(Vec3 c) {
    const float hi = std::max({c.x, c.y, c.z}), lo = std::min({c.x, c.y, c.z});
    if (hi <= 0 || hi - lo < 1e-4f) return {0, 0};
    const float d = hi - lo;
    float h = hi == c.x   ? std::fmod((c.y - c.z) / d, 6.f)
              : hi == c.y ? (c.z - c.x) / d + 2
                          : (c.x - c.y) / d + 4;
    h *= 60;
    return {h < 0 ? h + 360 : h, d / hi};
}

// The share of a rectangle's pixels (of the pixels outside it with `outside`) with the hue of
// one of `colours`. Greys are left out: every scene has them.
float shareOfColour(const Picture& p, const Rect& r, const std::vector<Vec3>& colours,
                    bool outside = false) {
    constexpr float kSaturated = 0.25f, kHue = 8;
    std::vector<float> hues;
    for (const Vec3& c : colours)
        if (hueOf(c).y >= kSaturated) hues.push_back(hueOf(c).x);
    int hits = 0, all = 0;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const bool in = x >= int(r.x0) && x < int(r.x1) && y >= int(r.y0) && y < int(r.y1);
            if (in == outside) continue;
            const Vec2 h = hueOf(p.at(x, y));
            ++all;
            hits += h.y >= kSaturated && std::any_of(hues.begin(), hues.end(), [&](float w) {
                        const float d = std::abs(h.x - w);
                        return std::min(d, 360 - d) < kHue;
                    });
        }
    return all ? float(hits) / float(all) : 0.f;
}

// A material's colour as drawn: its colour times its texture's mean, where it has one.
Vec3 drawnColour(const Material& m) {
    Vec3 mean(1.f);
    const TextureImage t = makeTexture(m.texture, 64);
    if (!t.rgba.empty()) {
        mean = Vec3(0.f);
        for (size_t i = 0; i + 3 < t.rgba.size(); i += 4)
            mean += Vec3(t.rgba[i], t.rgba[i + 1], t.rgba[i + 2]) / 255.f;
        mean /= float(t.rgba.size() / 4);
    }
    return Vec3(m.color) * mean;
}

// The colours of everything drawn in o and below it.
void coloursOf(const GameObject& o, std::vector<Vec3>& out) {
    if (!o.activeInHierarchy()) return;
    const Renderer* r = o.getComponent<Renderer>();
    if (r && r->isLive() && r->drawnMaterial())
        out.push_back(drawnColour(*r->drawnMaterial()) * Vec3(r->color));
    for (const GameObject* c : o.children()) coloursOf(*c, out);
}

class AutoplayShot : public GameplayFixture {
  protected:
    // Plays the level headless until `subject` has been on screen for `hold` seconds after
    // `ready` says so; then takes the window's picture of that moment.
    void shoot(int level, int vehicle, const std::string& subject, std::function<bool()> ready,
               double hold) {
        const std::string xvfb = "/usr/bin/xvfb-run";
        if (!std::filesystem::exists(xvfb)) GTEST_SKIP() << "xvfb-run is not installed";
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
        const GameRun r =
            runGame(xvfb, "-a -s '-screen 0 1280x720x24' " + std::string(FW_BINARY) +
                              " --autoplay" + " --levels " + std::to_string(level) + " --vehicle " +
                              std::to_string(vehicle) + " --no-ads --screenshot " + png.string() +
                              " --at " + std::to_string(look.at) + " --data-dir " +
                              (dir.path() / "data").string());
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

}  // namespace
}  // namespace fw::test
