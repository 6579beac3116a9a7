// Every pause panel's buttons, as the player presses them: resume goes back to the level as it
// was, restart begins the same level anew, home goes to the main menu.
#include <gtest/gtest.h>

#include "support/gameplay_fixture.h"

namespace fw::test {
namespace {

class PausePanels : public GameplayFixture {};

TEST_F(PausePanels, EveryButtonOfEveryPausePanelDoesWhatItSays) {
    enum class Then { Resumed, Restarted, Home };
    struct Panel {
        int level;
        const char* canvas;  // switched on as the level does once that rig is in use
        const char* open;
        const char* panel;
    };
    const Panel panels[] = {
        {6, "VehicleCanvas", "VehicleCanvas/PauseButton", "VehicleCanvas/PausePanel"},
        {1, "TpcCanvas", "TpcCanvas/PauseButton", "TpcCanvas/pausePanel"},
        {1, "bikeCanvas", "bikeCanvas/PauseButton", "bikeCanvas/pause"},
    };
    const std::pair<const char*, Then> buttons[] = {
        {"Resume", Then::Resumed}, {"Restart", Then::Restarted}, {"Home", Then::Home}};
    for (const Panel& p : panels)
        for (const auto& [button, then] : buttons) {
            SCOPED_TRACE(std::string(p.panel) + "/Box/" + button);
            openLevel(p.level, 0);
            step();
            object(p.canvas).setActive(true);
            runFor(3);
            const std::string countdown = text("CountdownCanvas/levelTime");
            ASSERT_TRUE(press(p.open));
            ASSERT_TRUE(live(p.panel));
            ASSERT_TRUE(press(std::string(p.panel) + "/Box/" + button));
            step(2);  // a requested load takes effect at the end of the first
            switch (then) {
                case Then::Resumed:
                    EXPECT_EQ(scene().buildIndex(), 2);
                    EXPECT_FALSE(live(p.panel));
                    EXPECT_NE(text("CountdownCanvas/levelTime"), "04:39");
                    break;
                case Then::Restarted:
                    // The same level from its first frame: the whole 280 s less one frame.
                    EXPECT_EQ(scene().buildIndex(), 2);
                    EXPECT_EQ(MenuController::levelNo, p.level);
                    EXPECT_EQ(text("CountdownCanvas/levelTime"), "04:39") << "was " << countdown;
                    EXPECT_FALSE(live(p.panel));
                    break;
                case Then::Home:
                    EXPECT_EQ(scene().name(), "MainMenu");
                    break;
            }
        }
}

}  // namespace
}  // namespace fw::test
