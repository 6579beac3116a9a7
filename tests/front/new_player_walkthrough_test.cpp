/*
 * Plays one scripted session of a new player in the real game program, then checks what each stage
 * left behind. The test writes the commands to a script file, runs the binary headless once, and
 * afterwards reads the JSON dumps that the script asked for. The checks therefore run after the
 * process has ended, and a dump shows the state at the moment its command was reached. The steps
 * build on one another: coins, open panel and shown vehicle carry over from command to command, so
 * moving or dropping a step changes what later dumps hold.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/game_process.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

using fw::test::GameRun;
using fw::test::TempDir;

// An unreadable dump reads as an empty object, so the checks fail one by one instead of aborting.
Json readJson(const fs::path& file) {
    std::ifstream in(file);
    // With exceptions turned off, a missing or malformed file parses to a discarded value. That is
    // not an object, so it takes the same fallback as a valid file holding an array or a number.
    Json j = Json::parse(in, nullptr, false);
    return j.is_object() ? j : Json::object();
}

// The objects of a dump that are live, among the given paths.
std::vector<std::string> liveOf(const Json& dump, const std::vector<std::string>& paths) {
    std::vector<std::string> out;
    if (!dump.contains("objects")) return out;
    // The paths form the outer loop, so the result follows the order the caller asked for and not
    // the order in the dump. A path that is live twice in the dump is listed twice, which makes a
    // comparison with a one-element list fail. The entries are read through const access, so each
    // must have both "path" and "live".
    for (const auto& p : paths)
        for (const auto& o : dump.at("objects"))
            if (o["path"] == p && o["live"] == true) out.push_back(p);
    return out;
}

// Comparing liveOf(dump, kPanels) with a single path checks two things at once: that panel is up,
// and the other six are down.
const std::vector<std::string> kPanels = {"Canvas/MainmenuPanel", "Canvas/SettingPanel",
                                          "Canvas/ExitPanel",     "Canvas/vehicleSelectionPanel",
                                          "Canvas/ModePanel",     "Canvas/LevelPanel",
                                          "Canvas/LoadingPanel"};

using Paths = std::vector<std::string>;

TEST(NewPlayer, WalksFromTheSplashThroughEveryPanelBuysATractorAndPicksLevelOne) {
    TempDir dir;
    auto dump = [&](const std::string& name) { return "dump " + (dir.path() / name).string(); };
    // The short waits let frames run before a dump, because sounds and showroom models are updated
    // per frame. The 2.05 wait outlasts the two seconds a purchase popup stays up. Starting with
    // 2500 coins leaves enough for the second vehicle at 2000.
    const std::vector<std::string> steps = {
        "set-int Coin 2500",
        dump("splash.json"),
        "wait 1.05",
        dump("menu.json"),
        "click Canvas/MainmenuPanel/SettingButton",
        "slide Canvas/SettingPanel/MusicSlider 0.3",
        "wait 0.05",
        dump("settings.json"),
        "click Canvas/SettingPanel/BackButton",
        "click Canvas/MainmenuPanel/ExitButton",
        dump("exit.json"),
        "click Canvas/ExitPanel/Dialog/NoButton",
        "click Canvas/MainmenuPanel/RateUsButton",
        "click Canvas/MainmenuPanel/PlayButton",
        "wait 0.05",
        dump("showroom.json"),
        "click Canvas/vehicleSelectionPanel/nextButton",
        "wait 0.05",
        dump("vehicle1.json"),
        "click Canvas/vehicleSelectionPanel/BuyButton",
        dump("bought.json"),
        "wait 2.05",
        dump("popupGone.json"),
        "click Canvas/vehicleSelectionPanel/SelectButton",
        dump("mode.json"),
        "click Canvas/ModePanel/Mode1Button",
        dump("levels.json"),
        "click Canvas/LevelPanel/Levels/LevelButton2",
        "click Canvas/LevelPanel/Levels/LevelButton1",
        dump("loading.json"),
        "wait 3.05",
        dump("after.json"),
    };
    const fs::path script = dir.path() / "steps.txt";
    {
        // The inner scope closes the stream, so the script is completely written before the
        // program is started.
        std::ofstream out(script);
        for (const auto& s : steps) out << s << "\n";
    }
    // The data directory lies inside the temporary directory, so coins and volumes saved by this
    // session stay apart from those of other runs.
    const GameRun r =
        fw::test::runProgram({FW_BINARY, "--headless", "--assets", FW_SOURCE_DIR, "--data-dir",
                              (dir.path() / "data").string(), "--script", script.string()});
    // Without a normal exit the later dumps may not exist, so the test stops here and shows the
    // program's output.
    ASSERT_EQ(r.code, 0) << r.output;

    // The dumps are non-const: operator[] then yields null for a missing key, and a comparison
    // with it fails like any other mismatch.
    Json splash = readJson(dir.path() / "splash.json");
    EXPECT_EQ(splash["scene"]["index"], 0);
    EXPECT_EQ(splash["texts"]["Canvas/SplashPanel/Title"], "FIELDWORK");

    Json menu = readJson(dir.path() / "menu.json");
    EXPECT_EQ(menu["scene"]["name"], "MainMenu");
    EXPECT_EQ(liveOf(menu, kPanels), Paths{"Canvas/MainmenuPanel"});
    EXPECT_EQ(menu["sounds"]["Menu/MenuMusic"]["playing"], true);
    // The settings panel is closed at this point, yet its slider is in the dump and already holds
    // the half-way value used when nothing is stored.
    EXPECT_FLOAT_EQ(menu["sliders"]["Canvas/SettingPanel/MusicSlider"].get<float>(), 0.5f);
    EXPECT_EQ(menu["ads"], Json::array({"ShowTopBanner"}));

    Json settings = readJson(dir.path() / "settings.json");
    EXPECT_EQ(liveOf(settings, kPanels), Paths{"Canvas/SettingPanel"});
    EXPECT_FLOAT_EQ(settings["sounds"]["Menu/MenuMusic"]["volume"].get<float>(), 0.3f);
    // The volume follows the slider while the panel is open, but the store has no entry until
    // BackButton is clicked.
    EXPECT_FALSE(settings["store"].contains("voluemvalue"));

    Json exit = readJson(dir.path() / "exit.json");
    EXPECT_EQ(liveOf(exit, kPanels), Paths{"Canvas/ExitPanel"});
    // Going back stored both volumes, the moved one at 0.3 and the untouched one at 0.5.
    EXPECT_FLOAT_EQ(exit["store"]["voluemvalue"].get<float>(), 0.3f);
    EXPECT_FLOAT_EQ(exit["store"]["Sfxvalue"].get<float>(), 0.5f);
    EXPECT_EQ(exit["log"], Json::array({"add off"}));

    Json showroom = readJson(dir.path() / "showroom.json");
    EXPECT_EQ(liveOf(showroom, kPanels), Paths{"Canvas/vehicleSelectionPanel"});
    EXPECT_EQ(
        showroom["openedUrls"],
        Json::array({"https://play.example.com/store/apps/details?id=com.example.fieldwork"}));
    // The leading space is part of the text the game writes.
    EXPECT_EQ(showroom["texts"]["Canvas/vehicleSelectionPanel/Balance/totalCoins"], " 2500");
    EXPECT_EQ(showroom["texts"]["Canvas/vehicleSelectionPanel/PriceFrame/CarCoins"], "Free");
    EXPECT_EQ(showroom["buttons"]["Canvas/vehicleSelectionPanel/previousButton"]["usable"], false);
    EXPECT_EQ(liveOf(showroom, {"Showroom/player1", "Showroom/player2", "Showroom/S1"}),
              (Paths{"Showroom/player1", "Showroom/S1"}));

    Json vehicle1 = readJson(dir.path() / "vehicle1.json");
    EXPECT_EQ(vehicle1["texts"]["Canvas/vehicleSelectionPanel/PriceFrame/CarCoins"], "2000");
    EXPECT_EQ(liveOf(vehicle1, {"Canvas/vehicleSelectionPanel/SelectButton",
                                "Canvas/vehicleSelectionPanel/BuyButton", "Showroom/player2"}),
              (Paths{"Canvas/vehicleSelectionPanel/BuyButton", "Showroom/player2"}));

    Json bought = readJson(dir.path() / "bought.json");
    EXPECT_EQ(bought["store"]["Coin"], 500);
    EXPECT_EQ(bought["store"]["Car1"], 1);
    EXPECT_EQ(bought["texts"]["Canvas/vehicleSelectionPanel/PriceFrame/CarCoins"], "");
    // The purchase took 2500 - 2000 = 500 in the store, but this text keeps the balance read when
    // the showroom started.
    EXPECT_EQ(bought["texts"]["Canvas/vehicleSelectionPanel/Balance/totalCoins"], " 2500");
    EXPECT_EQ(liveOf(bought, {"Canvas/vehicleSelectionPanel/SelectButton",
                              "Canvas/vehicleSelectionPanel/BuyButton",
                              "Canvas/vehicleSelectionPanel/PopUpSuccess",
                              "Canvas/vehicleSelectionPanel/PopUpEnough"}),
              (Paths{"Canvas/vehicleSelectionPanel/SelectButton",
                     "Canvas/vehicleSelectionPanel/PopUpSuccess"}));
    Json popupGone = readJson(dir.path() / "popupGone.json");
    EXPECT_TRUE(liveOf(popupGone, {"Canvas/vehicleSelectionPanel/PopUpSuccess"}).empty());

    EXPECT_EQ(liveOf(readJson(dir.path() / "mode.json"), kPanels), Paths{"Canvas/ModePanel"});

    Json levels = readJson(dir.path() / "levels.json");
    EXPECT_EQ(liveOf(levels, kPanels), Paths{"Canvas/LevelPanel"});
    EXPECT_EQ(levels["buttons"]["Canvas/LevelPanel/Levels/LevelButton1"]["usable"], true);
    EXPECT_EQ(levels["buttons"]["Canvas/LevelPanel/Levels/LevelButton1"]["onClick"]["argument"],
              "level1");
    // No level has been completed in this session, so levels 2 to 10 are still locked.
    for (int level = 2; level <= 10; ++level)
        EXPECT_EQ(levels["buttons"]["Canvas/LevelPanel/Levels/LevelButton" + std::to_string(level)]
                        ["usable"],
                  false)
            << level;

    Json loading = readJson(dir.path() / "loading.json");
    EXPECT_EQ(liveOf(loading, kPanels), Paths{"Canvas/LoadingPanel"});
    Json& ads = loading["ads"];
    // Guards the indexing below: size() is unsigned, so subtracting from an empty array would wrap
    // round. The third call is the menu's earlier ShowTopBanner.
    ASSERT_GE(ads.size(), 3u);
    EXPECT_EQ(ads[ads.size() - 2], "HideTopBanner");
    EXPECT_EQ(ads[ads.size() - 1], "ShowInterstitial");
    // At this dump the loading panel is up but the next scene is not yet requested. That request,
    // "2", appears after the 3.05 wait.
    EXPECT_EQ(loading["sceneLoads"], Json::array({"1"}));
    // The locked level 2 was pressed first: nothing came of it but a warning.
    EXPECT_NE(loading["warnings"].dump().find("LevelButton2 is not live or not usable"),
              std::string::npos);

    Json after = readJson(dir.path() / "after.json");
    EXPECT_EQ(after["sceneLoads"], Json::array({"1", "2"}));
}

}  // namespace
