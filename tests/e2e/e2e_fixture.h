/*
 * Plays one level with the built-in player while a Timeline records when the watched objects go on
 * and off. A test calls play() first, then reads code and said for the outcome and uses moments()
 * to compare recorded frames with the level's expected timing.
 */
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/gameplay_fixture.h"
#include "timeline.h"

namespace fw::test {

// What the timeline watches: overlays, rigs, cut scenes, tractors, trolleys, goals.
inline std::vector<std::string> watched() {
    // These are scene paths, so their spelling has to match the scene's, odd or not.
    std::vector<std::string> w = {"Overlays/BlackScreen",
                                  "Overlays/whiteScreen",
                                  "VehicleControls",
                                  "VehicleCamera",
                                  "TpcControlls",
                                  "bikeControlsss",
                                  "Harvester",
                                  "OutcomeCanvas/CompletePanel"};
    // Both ends are included: 0 to 7 adds eight paths.
    auto add = [&](const std::string& base, int from, int to) {
        for (int i = from; i <= to; ++i) w.push_back(base + std::to_string(i));
    };
    add("L3Oblects/L3Oblects", 0, 7);
    add("MidScenes/MidScenes", 0, 6);
    add("EndScenes/EndScenes", 0, 8);
    add("TracktorSlideScene/TracktorSlideScene", 0, 3);
    add("Tractors/Tractor", 1, 4);
    for (int i = 1; i <= 4; ++i) w.push_back("Tractors/Tractor" + std::to_string(i) + "/trolly");
    for (const char* p :
         {"Levels/Level10/sheeps", "Levels/Level4/dummtTrolly", "Levels/Level9/L9finish",
          "Levels/Level9/Unload", "Levels/Level5/L5Finish", "TpcOverlays/TPCcanvasblackscreenoff"})
        w.push_back(p);
    return w;
}

class PlayedLevel : public GameplayFixture {
  protected:
    // Plays one level with the built-in player; the level's line is kept in `said`.
    void play(int level, int vehicle) {
        app::Routes routes;
        std::string error;
        ASSERT_TRUE(app::loadRoutes(
            std::filesystem::path(FW_ASSET_DIR) / "scenes" / "autoplay_routes.json", routes, error))
            << error;
        // The timeline also goes to runAutoplay in the seat's place, so it is there for the whole
        // play.
        timeline = std::make_unique<Timeline>(engine, watched());
        std::FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        code = app::runAutoplay(engine, *timeline, routes, {level}, vehicle, out);
        std::rewind(out);
        // fgets keeps the newline, which the tests look for at the end of the line.
        char line[256] = {};
        said = std::fgets(line, sizeof line, out) ? line : "";
        std::fclose(out);
    }
    long frames(double seconds) const { return long(framesFor(seconds)); }
    // The key moments of a level played with a vehicle, each checked at its frame.
    void moments(int level, int vehicle);
    // n picks the showing, counted from 0.
    void expectShownFor(const std::string& path, double seconds, size_t n = 0) const;
    // The bar stops at 1: with steps of 0.07, fourteen patches give 0.98 and the fifteenth adds
    // just 0.02.
    long barFilledBy(double step, int patches) const;
    // Valid only after play() has made the timeline.
    const Timeline& t() const { return *timeline; }

    std::unique_ptr<Timeline> timeline;
    // Starts at -1 so that a play that never ran cannot pass for exit code 0.
    int code = -1;
    std::string said;
};

}  // namespace fw::test
