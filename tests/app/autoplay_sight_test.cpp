// The built-in player heads only for what its camera shows: where a level opens with its way
// off screen, it turns to look first, and sets off once the first guide arrow is seen.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "app/autoplay.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_components.h"
#include "platform/ui/sight.h"
#include "platform/vehicle/autopilot.h"
#include "support/gameplay_fixture.h"

namespace fw::test {
namespace {

// Before each frame, as the player left things after the last one: the first route of
// waypoints it set off on, whether it had looked around before, and whether the arrows it
// follows were in sight then.
class Watcher : public app::Seat {
  public:
    Watcher(Engine& e, std::string arrows)
        : engine_(e), seat_(app::headlessSeat(e)), arrows_(std::move(arrows)) {}
    bool frame() override {
        if (!setOff) watch();
        return seat_->frame();
    }
    const UiPainter& screen() const override { return seat_->screen(); }
    void touch(long f, Vec2 p, bool down) override { seat_->touch(f, p, down); }

    bool setOff = false, lookedFirst = false, arrowSeen = false;

  private:
    void watch() {
        Scene& scene = *engine_.scene();
        const GameObject* driver = scene.find("Autoplay");
        const auto* pilot = driver ? driver->getComponent<Autopilot>() : nullptr;
        if (!pilot || pilot->waypoints.empty() || pilot->waypoints[0]->name()[0] != 'P') return;
        setOff = true;
        lookedFirst = scene.find("Autoplay/Look") != nullptr;
        const Camera* cam = camera_.of(scene);
        if (!cam) return;
        for (const GameObject* arrow : scene.find(arrows_)->children())
            arrowSeen =
                arrowSeen || sight(viewFrom(*cam), scene.findSystem<PhysicsWorld>(), *arrow).seen();
    }

    Engine& engine_;
    std::unique_ptr<app::Seat> seat_;
    std::string arrows_;
    LiveCamera camera_;
};

class AutoplaySight : public GameplayFixture {};

TEST_F(AutoplaySight, LooksAroundUntilTheFirstArrowIsSeenThenSetsOff) {
    app::Routes routes;
    std::string error;
    ASSERT_TRUE(app::loadRoutes(
        std::filesystem::path(FW_GAME_ASSETS) / "scenes" / "autoplay_routes.json", routes, error))
        << error;
    struct Case {
        int level;
        const char* arrows;  // off screen as the level opens
    } cases[] = {{4, "Levels/Level4/L3arrows1"}, {5, "Levels/Level5/L51arrows"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Watcher watcher(engine, c.arrows);
        std::FILE* out = std::tmpfile();
        const int code = app::runAutoplay(engine, watcher, routes, {c.level}, 0, out);
        std::fclose(out);
        EXPECT_EQ(code, 0) << "the level was not completed";
        ASSERT_TRUE(watcher.setOff);
        EXPECT_TRUE(watcher.lookedFirst);
        EXPECT_TRUE(watcher.arrowSeen);
    }
}

}  // namespace
}  // namespace fw::test
