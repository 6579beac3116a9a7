// What every script of the gameplay scene shares, in all ten levels: the director and the
// controller, freezing its body, the banners round the pause panels, HOME and RESTART.
#include "gameplay/LevelScript.h"

#include "cutscenes/CutSceneController.h"
#include "gameplay/GamePlayController.h"
#include "platform/core/animator.h"
#include "platform/physics/rigidbody.h"
#include "staging/FailPanel.h"

using namespace fw;

CutSceneController& LevelScript::director() const {
    return *CutSceneController::Instance.get();
}

GamePlayController& LevelScript::game() const {
    return *GamePlayController::Instance.get();
}

void LevelScript::freeze(bool frozen) {
    // Acts on the body of the object this script sits on, and does nothing if there is none.
    if (auto* body = componentOf<Rigidbody>(&object())) body->setKinematic(frozen);
}

void LevelScript::setAnimator(GameObject* const& o, bool enabled, const char* what) {
    if (auto* a = componentOf<Animator>(o, what)) a->setEnabled(enabled);
}

Routine LevelScript::showElement(const std::vector<GameObject*>& v, size_t i, double seconds) {
    setElement(v, i, true);
    co_await waitSeconds(seconds);
    // The element is looked up again after the wait, so whatever is in slot i by then gets hidden.
    setElement(v, i, false);
}

void LevelScript::pauseAds() {
    ads().HideTopBanner();
    ads().ShowInterstitial();
    ads().ShowBottomLeftRectangleBanner();
}

void LevelScript::playAds() {
    ads().ShowTopBanner();
    ads().HideBottomLeftBanner();
}

void LevelScript::homeAds() {
    ads().HideAllBanners();
    ads().HideBottomLeftBanner();
}

void LevelScript::showFailPanel(GameObject* const& panel, const GameObject* cause) {
    if (panel)
        FailPanel::show(*panel, cause);
    else
        setActive(panel, true);  // names what is missing
}

void LevelScript::showPausePanel(GameObject* const& panel, bool shown) {
    shown ? pauseAds() : playAds();
    setActive(panel, shown);
}

void LevelScript::goHome() {
    loadScene("MainMenu");
    homeAds();
}

// The gameplay scene is the second of the build list.
void LevelScript::restartLevel() {
    loadScene(2);
    playAds();
}
