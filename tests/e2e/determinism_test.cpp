// The headless game is deterministic: the ten levels played by whatever the built-in driver
// does give the same outcome lines and the same final states, run after run, in one process
// and in separate ones.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/game_classes.h"
#include "app/state_digest.h"
#include "platform/audio/clip_synth.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/registration.h"
#include "platform/core/scene.h"
#include "platform/ui/ui_components.h"
#include "support/game_process.h"
#include "support/scene_fixture.h"

namespace fw::test {
namespace {

// The separate process gets no --levels, so its default list has to be these ten in this order for
// the lines to match.
const std::vector<int> kLevels{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// The driver's outcome lines and the digest lines, in the order printed.
std::vector<std::string> played(const std::string& text) {
    // Keeps a line only if it begins with one of the two prefixes, so other output cannot upset
    // the comparison.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("level ", 0) == 0 || line.rfind("state ", 0) == 0) lines.push_back(line);
    return lines;
}

// As `fieldwork --headless --autoplay --digest` plays, inside this process, with a new store.
std::vector<std::string> playHere() {
    app::registerGameClasses();
    registerClipLengths();
    std::string text;
    {
        // The engine lives in this inner block and is gone before the text is split into lines, so
        // a second call starts with a new one.
        Engine engine(EngineOptions{{}, false, false});
        std::string error;
        const std::filesystem::path assets(FW_ASSET_DIR);
        engine.setBuildList(BuildList::load(assets / "scenes" / "build_list.json", error));
        EXPECT_EQ(error, "");
        engine.config().load(assets / "config" / "settings.json", error);
        std::FILE* out = std::tmpfile();
        // Set up before play starts and given the same file as the driver, so that state lines
        // fall between the outcome lines in the order things happen.
        app::printDigestsOfEndingScenes(engine, out);
        app::Routes routes;
        EXPECT_TRUE(app::loadRoutes(assets / "scenes" / "autoplay_routes.json", routes, error))
            << error;
        app::runAutoplay(engine, *app::headlessSeat(engine), routes, kLevels, 0, out);
        // Has to follow the play: the caller expects the last state line right after the last
        // level's outcome line.
        app::printFinalDigest(engine, out);
        // Comes after the last digest, so nothing reset here can alter a printed state.
        RegistrationBase::resetAll();
        // One stream is written and then read, and C requires a repositioning call between the
        // two.
        std::rewind(out);
        char buf[4096];
        while (size_t n = std::fread(buf, 1, sizeof buf, out)) text.append(buf, n);
        std::fclose(out);
    }
    return played(text);
}

std::vector<std::string> playInAProcessOfItsOwn() {
    // A fresh directory gives this run an empty store, like playHere; saved coins from elsewhere
    // would change the lines.
    TempDir dir;
    const GameRun r = runGame(
        FW_BINARY, "--headless --autoplay --digest --data-dir " + (dir.path() / "data").string(),
        false);
    EXPECT_EQ(r.code, 0) << r.output;
    return played(r.output);
}

void expectSame(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    // Stops here on unequal lengths, since the loop would otherwise index past the end of b.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << "line " << i + 1;
}

TEST(Determinism, TenLevelsPlayedTwiceEndAlikeInOneProcessAndInTwo) {
    const std::vector<std::string> first = playHere();
    // One outcome line and one state line per level, in turn.
    ASSERT_EQ(first.size(), 2 * kLevels.size());
    for (size_t i = 0; i < kLevels.size(); ++i) {
        EXPECT_EQ(first[2 * i].rfind("level " + std::to_string(kLevels[i]) + ": ", 0), 0u)
            << first[2 * i];
        EXPECT_EQ(first[2 * i + 1].rfind("state Gameplay ", 0), 0u) << first[2 * i + 1];
    }
    {
        SCOPED_TRACE("again in the same process");
        expectSame(first, playHere());
    }
    {
        SCOPED_TRACE("in a process of its own");
        expectSame(first, playInAProcessOfItsOwn());
    }
}

// The digest follows what a player could notice and nothing finer.
class StateDigest : public SceneFixture {};

TEST_F(StateDigest, ChangesWithWhatAPlayerCouldNoticeOnly) {
    struct Case {
        const char* change;
        std::function<void(GameObject&)> make;
        bool noticed;
    };
    // At 1.02 neighbouring floats lie about 1.2e-7 apart, so the micrometre does change the stored
    // position. That case therefore tests the digest's coarseness, not an addition lost to
    // rounding.
    const Case cases[] = {
        {"moved 15 cm", [](GameObject& o) { o.setPosition(o.position() + Vec3(0.15f, 0, 0)); },
         true},
        {"switched off", [](GameObject& o) { o.setActive(false); }, true},
        {"its text", [](GameObject& o) { o.getComponent<Text>()->text = "04:38"; }, true},
        {"a component off", [](GameObject& o) { o.getComponent<Text>()->setEnabled(false); }, true},
        {"a stored value", [this](GameObject&) { engine.store().setInt("Coin", 1000); }, true},
        {"moved a micrometre",
         [](GameObject& o) { o.setPosition(o.position() + Vec3(1e-6f, 0, 0)); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // A new scene for each case keeps one change, such as an object switched off, from
        // carrying over into the next.
        Scene& s = newScene();
        GameObject& o = s.createObject("Label");
        o.setPosition(Vec3(1.02f, 0, 0));
        o.addComponent<Text>().text = "04:39";
        begin();
        // The engine is shared by the cases, so the coins go back to 0; only then is storing 1000
        // a change.
        engine.store().setInt("Coin", 0);
        const std::string before = app::stateDigest(engine, scene());
        // Two digests of an untouched scene must agree, or a difference after the change would
        // prove nothing.
        EXPECT_EQ(app::stateDigest(engine, scene()), before);
        c.make(o);
        // No frame is stepped in between, so the change itself is the only thing that can alter
        // the digest.
        EXPECT_EQ(app::stateDigest(engine, scene()) != before, c.noticed);
    }
}

}  // namespace
}  // namespace fw::test
