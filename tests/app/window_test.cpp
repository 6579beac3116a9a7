#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_classes.h"
#include "platform/core/engine.h"
#include "platform/core/registration.h"
#include "platform/core/scene.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_layout.h"
#include "support/game_process.h"
#include "support/picture.h"
#include "support/virtual_screen.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

// The real window on a virtual screen.

using test::GameRun;
using test::TempDir;

using test::Picture;

Picture load(const std::filesystem::path& file) {
    return test::loadPicture(file);
}

// Straight-line distance between two colours, so one limit covers all three channels together.
// With a limit of 0.04, a single channel may be off by about 10 steps of 255 if the other two
// match.
float distance(Vec3 a, Vec3 b) {
    return glm::length(a - b);
}

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!test::VirtualScreen::available())
            GTEST_SKIP() << "Xvfb is not installed (tools/bootstrap installs it)";
        if (!fs::exists(fs::path(FW_GAME_ASSETS) / "scenes" / "main_menu.json"))
            GTEST_SKIP() << "the main menu scene is not there";
    }

    // The game window under a 1280x720 virtual screen, with a fresh store.
    GameRun window(std::vector<std::string> args) {
        std::vector<std::string> argv = {FW_WINDOW_DRIVER, "--assets", FW_GAME_ASSETS, "--data-dir",
                                         (dir_.path() / "data").string()};
        argv.insert(argv.end(), args.begin(), args.end());
        test::Launch how;
        how.log = dir_.path() / "log.txt";
        const test::VirtualScreen screen(1280, 720);
        return screen.run(argv, how);
    }

    // The main menu scene loaded headless, to read where its buttons are and their colours.
    struct Menu {
        // Owns the loaded scene that find() searches, so the Menu has to outlive the objects taken
        // from it.
        std::unique_ptr<Engine> engine;
        GameObject* find(const std::string& path) const { return engine->scene()->find(path); }
    };
    Menu menu() {
        // The classes are registered before the scene is loaded, and TearDown resets the
        // registrations after the test.
        app::registerGameClasses();
        EngineOptions o;
        o.echoLog = o.echoWarnings = false;
        Menu m{std::make_unique<Engine>(o)};
        std::string error;
        m.engine->setBuildList(
            BuildList::load(fs::path(FW_GAME_ASSETS) / "scenes" / "build_list.json", error));
        // EXPECT and not ASSERT, because a fatal assertion can only return from a void function
        // and this one returns a value.
        EXPECT_TRUE(error.empty()) << error;
        EXPECT_TRUE(m.engine->loadSceneNow("MainMenu")) << m.engine->lastLoadError();
        return m;
    }
    void TearDown() override { RegistrationBase::resetAll(); }

    TempDir dir_;
};

TEST_F(WindowTest, SplashAtHalfASecondIsDrawn) {
    const fs::path png = dir_.path() / "splash.png";
    const GameRun r = window({"--screenshot", png.string(), "--at", "0.5"});
    ASSERT_EQ(r.code, 0) << r.output;
    const Picture p = load(png);
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.w, 1280);
    EXPECT_EQ(p.h, 720);
    // Not one flat colour: the panel, the field strip and the title letters all show.
    std::set<int> colours;
    // A sample every 7 pixels gives 183 columns by 103 rows, enough to meet the large shapes
    // without reading the whole picture.
    for (int y = 0; y < p.h; y += 7)
        for (int x = 0; x < p.w; x += 7) {
            const Vec3 c = p.at(float(x), float(y));
            // Each channel is cut to 0..15 and the three are packed into one number, so tiny
            // shading differences mostly fall together. The panel colour (0.3, 0.52, 0.24) becomes
            // 4, 7, 3 and so 4 * 256 + 7 * 16 + 3 = 1139.
            colours.insert(int(c.x * 15) * 256 + int(c.y * 15) * 16 + int(c.z * 15));
        }
    EXPECT_GT(colours.size(), 4u);
    const Vec3 panel(0.3f, 0.52f, 0.24f), field(0.55f, 0.38f, 0.2f);
    EXPECT_LT(distance(p.at(100, 100), panel), 0.03f);
    // The strip starts at 720 - 180 = 540, so y = 700 lies well inside it and y = 100 well above
    // it.
    EXPECT_LT(distance(p.at(100, 700), field), 0.03f);  // the 180 px strip along the bottom
}

TEST_F(WindowTest, MenuAtTwoSecondsShowsItsButtonsWhereTheSceneHasThem) {
    const fs::path png = dir_.path() / "menu.png";
    const GameRun r = window({"--screenshot", png.string(), "--at", "2", "--no-ads"});
    ASSERT_EQ(r.code, 0) << r.output;
    const Picture p = load(png);
    ASSERT_TRUE(p.ok());
    const Menu m = menu();
    // Laid out for the size of the picture, so the rectangles are in the picture's own pixels.
    const UiLayout layout(p.w, p.h);
    const Vec3 panel = Vec3(m.find("Canvas/MainmenuPanel")->getComponent<Image>()->color);
    for (const char* path :
         {"Canvas/MainmenuPanel/PlayButton", "Canvas/MainmenuPanel/SettingButton",
          "Canvas/MainmenuPanel/ExitButton", "Canvas/MainmenuPanel/PrivacyButton"}) {
        GameObject* o = m.find(path);
        ASSERT_NE(o, nullptr) << path;
        const Vec3 face = Vec3(o->getComponent<Image>()->color);
        const ScreenRect b = layout.rectOf(*o);
        // Inside, left of the label: the button's colour; just outside: the panel's.
        EXPECT_LT(distance(p.at(b.x0 + 30, b.centre().y), face), 0.04f) << path;
        EXPECT_LT(distance(p.at(b.x1 - 30, b.centre().y), face), 0.04f) << path;
        EXPECT_LT(distance(p.at(b.centre().x, b.y0 - 6), panel), 0.04f) << path;
        EXPECT_LT(distance(p.at(b.x1 + 6, b.centre().y), panel), 0.04f) << path;
    }
}

TEST_F(WindowTest, GreyedLevelButtonLooksDifferentFromAUsableOne) {
    const fs::path png = dir_.path() / "levels.png", script = dir_.path() / "levels.txt";
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before the game is started.
    std::ofstream(script) << "wait 1.2\n"
                             "click Canvas/MainmenuPanel/PlayButton\n"
                             "click Canvas/vehicleSelectionPanel/SelectButton\n"
                             "click Canvas/ModePanel/Mode1Button\n"
                             "wait 0.5\n";
    const GameRun r = window(
        {"--screenshot", png.string(), "--at", "1.5", "--script", script.string(), "--no-ads"});
    ASSERT_EQ(r.code, 0) << r.output;
    const Picture p = load(png);
    ASSERT_TRUE(p.ok());
    const Menu m = menu();
    const UiLayout layout(p.w, p.h);
    GameObject* one = m.find("Canvas/LevelPanel/Levels/LevelButton1");
    GameObject* two = m.find("Canvas/LevelPanel/Levels/LevelButton2");
    ASSERT_TRUE(one && two);
    // The headless scene has not been through the script, so this is the face colour the scene
    // gives the button and not the greyed one that is drawn.
    const Vec3 face = Vec3(two->getComponent<Image>()->color);
    const ScreenRect r1 = layout.rectOf(*one), r2 = layout.rectOf(*two);
    // Both points lie 16 pixels in from the left edge at half height, so like is compared with
    // like.
    const Vec3 usable = p.at(r1.x0 + 16, r1.centre().y), greyed = p.at(r2.x0 + 16, r2.centre().y);
    EXPECT_LT(distance(usable, face), 0.04f);
    EXPECT_GT(distance(greyed, usable), 0.2f);
    // Grey: its channels are close to one another, unlike the orange face.
    EXPECT_LT(std::max({greyed.x, greyed.y, greyed.z}) - std::min({greyed.x, greyed.y, greyed.z}),
              0.12f);
}

TEST_F(WindowTest, PressAtThePlayButtonOpensVehicleSelection) {
    const fs::path dump = dir_.path() / "state.json";
    const GameRun r = window({"--tap", "Play", "1.5", "--seconds", "2", "--dump", dump.string()});
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("tap Play at"), std::string::npos) << r.output;
    std::ifstream in(dump);
    // With exceptions off, a missing or broken dump gives a discarded value, which the next line
    // reports as a failed test instead of a throw.
    const auto state = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(state.is_discarded());
    std::map<std::string, bool> live;
    // Looking up a path that is not in the dump yields false, so the check for a live panel also
    // requires that the panel was dumped.
    for (const auto& o : state["objects"]) live[o["path"]] = o["live"];
    EXPECT_TRUE(live["Canvas/vehicleSelectionPanel"]);
    EXPECT_FALSE(live["Canvas/MainmenuPanel"]);
    // No window here has a sound card: it says so once and plays on.
    int soundWarnings = 0;
    // Entries carry a repeat count, so the counts are added up: one entry with a count of 3 is
    // three warnings. Only texts that begin with "sound:" are taken.
    for (const auto& w : state["warnings"])
        if (w["text"].get<std::string>().find("sound:") == 0)
            soundWarnings += w["count"].get<int>();
    EXPECT_LE(soundWarnings, 1);
}

// On a phone-sized window the pause panel dims the driving controls as it dims the rest: they
// lie under it, not bright on top of it.
TEST_F(WindowTest, ThePausePanelDimsTheDrivingControlsUnderIt) {
    const fs::path playing = dir_.path() / "playing.png", paused = dir_.path() / "paused.png";
    const std::vector<std::string> common = {"--level", "2", "--size", "640", "360", "--no-ads"};
    auto run = [&](const fs::path& png, bool pause) {
        std::vector<std::string> args = common;
        for (const char* a : {"--screenshot", png.c_str(), "--at", "26"}) args.push_back(a);
        if (pause)
            for (const char* a : {"--tap", "PAUSEbutton", "25"}) args.push_back(a);
        const GameRun r = window(args);
        ASSERT_EQ(r.code, 0) << r.output;
    };
    run(playing, false);
    run(paused, true);
    const Picture a = load(playing), b = load(paused);
    ASSERT_TRUE(a.ok() && b.ok());
    auto brightness = [](Vec3 c) { return 0.3f * c.x + 0.59f * c.y + 0.11f * c.z; };
    // At half the reference size: the GO pedal 40 to 160 px in from the right and 20 to 170 up
    // from the bottom, the left button a circle of 80 at (120, 120) from the bottom-left.
    for (const Vec2 at : {Vec2(590, 300), Vec2(62, 300)}) {
        EXPECT_GT(brightness(a.at(at.x, at.y)), 0.15f) << at.x;
        EXPECT_LT(brightness(b.at(at.x, at.y)), 0.6f * brightness(a.at(at.x, at.y))) << at.x;
    }
}

TEST(Headless, OpensNoWindowAndNoSoundDevice) {
    TempDir dir;
    const fs::path audioFile = dir.path() / "mix.raw";
    // A display that does not exist and a sound driver that would leave a file behind if opened.
    test::Launch how;
    how.env = {"DISPLAY=:4711", "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=disk",
               "SDL_DISKAUDIOFILE=" + audioFile.string()};
    // Started without xvfb-run, so an attempt to open a window would meet the display named above.
    const GameRun r = test::runProgram({FW_GAME_BINARY, "--headless", "--frames", "30",
                                        "--data-dir", (dir.path() / "data").string()},
                                       how);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_FALSE(fs::exists(audioFile));
    // The window path would have said it could not open on that display.
    EXPECT_EQ(r.output.find("no audio device"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("game window"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace fw
