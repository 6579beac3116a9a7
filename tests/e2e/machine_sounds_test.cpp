// What a player hears of the machines in whole levels the built-in player plays.
#include <gtest/gtest.h>

#include <map>

#include "e2e_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace fw::test {
namespace {

const char* const kSounds[] = {"MachineSounds/Drum", "MachineSounds/TyresSoil",
                               "MachineSounds/TyresRoad", "MachineSounds/Door"};

// The timeline's seat, also counting the frames each machine sound is playing in and the
// times it was started.
class Listener : public Timeline {
  public:
    explicit Listener(Engine& e) : Timeline(e, watched()), engine_(e) {}
    bool frame() override {
        const bool more = Timeline::frame();
        if (const Scene* s = engine_.scene())
            for (const char* path : kSounds)
                if (const GameObject* o = s->find(path))
                    if (const auto* a = o->getComponent<AudioSource>()) {
                        frames[path] += a->isPlaying();
                        starts[path] = a->playCount();
                    }
        return more;
    }
    std::map<std::string, long> frames;
    std::map<std::string, int> starts;

  private:
    Engine& engine_;
};

class MachineSoundsInPlay : public PlayedLevel {
  protected:
    Listener& hear(int level) {
        app::Routes routes;
        std::string error;
        EXPECT_TRUE(app::loadRoutes(
            std::filesystem::path(FW_ASSET_DIR) / "scenes" / "autoplay_routes.json", routes, error))
            << error;
        listener = std::make_unique<Listener>(engine);
        std::FILE* out = std::tmpfile();
        EXPECT_EQ(app::runAutoplay(engine, *listener, routes, {level}, 0, out), 0);
        std::fclose(out);
        return *listener;
    }
    std::unique_ptr<Listener> listener;
};

// Level 8: the drum is heard for much of the harvest, and the tyres on the field.
TEST_F(MachineSoundsInPlay, Level8sDrumSoundsWhileTheHarvesterCuts) {
    Listener& l = hear(8);
    EXPECT_GT(l.frames["MachineSounds/Drum"], frames(15));
    EXPECT_GT(l.frames["MachineSounds/TyresSoil"], frames(15));
}

// Level 2 ploughs: no drum, the tyres on the field and on the way to it.
TEST_F(MachineSoundsInPlay, Level2sPloughHasNoDrumButTyresOnBothGrounds) {
    Listener& l = hear(2);
    EXPECT_EQ(l.frames["MachineSounds/Drum"], 0);
    EXPECT_GT(l.frames["MachineSounds/TyresSoil"], frames(30));
    EXPECT_GT(l.frames["MachineSounds/TyresRoad"], frames(1));
}

// Level 1: getting down from the bike and boarding the tractor each close a door.
TEST_F(MachineSoundsInPlay, Level1sBoardingSoundsADoor) {
    Listener& l = hear(1);
    EXPECT_GE(l.starts["MachineSounds/Door"], 1);
}

}  // namespace
}  // namespace fw::test
