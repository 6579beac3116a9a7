/*
 * Prepares an engine with the real build list and settings for the front-end tests, and reports
 * which menu panels are active.
 */
#include "front_fixture.h"

#include "front/MenuController.h"
#include "front/register_front.h"
#include "platform/core/scene.h"

namespace fw::test {

const std::vector<std::string>& FrontFixture::menuPanels() {
    static const std::vector<std::string> panels = {
        "Canvas/MainmenuPanel",         "Canvas/SettingPanel", "Canvas/ExitPanel",
        "Canvas/vehicleSelectionPanel", "Canvas/ModePanel",    "Canvas/LevelPanel",
        "Canvas/LoadingPanel"};
    return panels;
}

FrontFixture::FrontFixture() {
    registerFrontScripts();
    // The level number is static and outlives a test, so each fixture resets it.
    MenuController::levelNo = 0;
    std::string error;
    engine.setBuildList(BuildList::load(sourceDir() / "scenes" / "build_list.json", error));
    EXPECT_EQ(error, "");
    // Constructors can't use the ASSERT macros, so setup failures are reported with EXPECT.
    EXPECT_TRUE(engine.config().load(sourceDir() / "config" / "settings.json", error)) << error;
}

std::filesystem::path FrontFixture::sourceDir() {
    return FW_SOURCE_DIR;
}

void FrontFixture::load(int buildIndex) {
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_TRUE(engine.loadSceneNow(buildIndex)) << engine.lastLoadError();
}

std::vector<std::string> FrontFixture::activePanels() const {
    std::vector<std::string> out;
    for (const auto& p : menuPanels())
        if (live(p)) out.push_back(p);
    return out;
}

}  // namespace fw::test
