/*
 * Brings the real gameplay scene up for a test by way of the menu scene. The constructor prepares
 * the engine, then openLevel loads build index 1, writes the choices into the menu's own objects
 * and loads build index 2. The order matters: the vehicle and the sliders belong to objects that
 * exist only once the menu scene is loaded.
 */
#include "support/gameplay_fixture.h"

#include <stdexcept>

#include "app/game_classes.h"

namespace fw::test {

GameplayFixture::GameplayFixture() {
    app::registerGameClasses();
    std::string error;
    engine.setBuildList(
        BuildList::load(std::filesystem::path(FW_ASSET_DIR) / "scenes" / "build_list.json", error));
    if (!error.empty()) throw std::runtime_error(error);
    engine.config().load(std::filesystem::path(FW_ASSET_DIR) / "config" / "settings.json", error);
    // A static outlives a test, so a level chosen by an earlier one in the same process is cleared
    // here.
    MenuController::levelNo = 0;
}

void GameplayFixture::loadOrFail(int buildIndex) {
    if (!engine.loadSceneNow(buildIndex))
        throw std::runtime_error("scene " + std::to_string(buildIndex) + " did not load:\n" +
                                 engine.lastLoadError());
}

void GameplayFixture::openLevel(int level, int vehicle) {
    loadOrFail(1);
    step();
    TracktorSelection::instance.get()->currentCar = vehicle;
    MenuController::levelNo = level;
    loadOrFail(2);
}

void GameplayFixture::openLevel(int level, int vehicle, float music, float effects) {
    loadOrFail(1);
    step();
    MenuController::Intance.get()->MusicSlider->setValue(music);
    MenuController::Intance.get()->SfxSlider->setValue(effects);
    TracktorSelection::instance.get()->currentCar = vehicle;
    MenuController::levelNo = level;
    loadOrFail(2);
}

GamePlayController& GameplayFixture::controller() const {
    return component<GamePlayController>("GameController");
}

std::set<size_t> GameplayFixture::playingSlots() const {
    std::set<size_t> out;
    const auto& music = controller().Music;
    // A slot may be null; it is skipped but still counted, so the numbers returned stay indices
    // into Music.
    for (size_t n = 0; n < music.size(); ++n)
        if (music[n] && music[n]->isPlaying()) out.insert(n);
    return out;
}

void GameplayFixture::setAllSlots(bool playing) const {
    for (AudioSource* s : controller().Music)
        if (s) playing ? s->play() : s->stop();
}

}  // namespace fw::test
