// The main menu (no level): panels, volumes, outside links, quitting and the level chosen.
#include "front/MenuController.h"

#include <cctype>
#include <string_view>

#include "front/store_keys.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/services/ad_service.h"
#include "platform/services/app_service.h"
#include "platform/services/log.h"
#include "platform/services/web_address.h"
#include "platform/store/store.h"
#include "platform/ui/ui_components.h"

namespace {

// Keys of config/settings.json.
constexpr const char* kStorePageBase = "storePageBase";
constexpr const char* kAppStoreId = "appStoreId";
constexpr const char* kDeveloperName = "developerName";
// The key has two uses: Privacy looks the address up with it and also passes it on as the name
// that a warning shows.
constexpr const char* kPrivacyPage = "privacyPage";

// A fresh install must not be silent.
constexpr float kFirstVolume = 0.5f;

}  // namespace

void MenuController::awake() {
    Intance.set(*this);
    app().setTargetFrameRate(0);
}

// The top banner shown here stays up through all the menu panels until load_Loading hides it.
void MenuController::start() {
    ads().ShowTopBanner();
    startVolume(MusicSlider, store_key::voluemvalue, MenuMusic);
    startVolume(SfxSlider, store_key::Sfxvalue, click);
}

// The sliders are read every frame, so a drag is heard at once, but nothing is stored until
// Backsetting.
void MenuController::update() {
    // Start already named what is missing; a warning every frame would say nothing new.
    if (MenuMusic && MusicSlider) MenuMusic->setVolume(MusicSlider->value());
    if (click && SfxSlider) click->setVolume(SfxSlider->value());
}

// The parameters are references to the pointer fields themselves, because nameOf finds a field by
// its address; a pointer passed by value would give it the address of a local copy.
void MenuController::startVolume(fw::Slider* const& slider, std::string_view key,
                                 fw::AudioSource* const& source) {
    // A missing source does not end the method: the slider still has to get the stored value, or
    // Backsetting would later save whatever position the scene gave it.
    if (!source) warnMissing(nameOf(&source));
    if (!slider) {
        warnMissing(nameOf(&slider));
        return;
    }
    // hasKey tells "never set" from a stored 0: a player who turned the sound off gets 0 back, not
    // 0.5.
    slider->setValue(store().hasKey(key) ? store().getFloat(key) : kFirstVolume);
    if (source) source->setVolume(slider->value());
}

// A missing slider leaves the stored volume as it was.
void MenuController::storeVolume(fw::Slider* const& slider, std::string_view key) {
    if (slider)
        store().setFloat(key, slider->value());
    else
        warnMissing(nameOf(&slider));
}

void MenuController::playClick() {
    if (click)
        click->play();
    else
        warnMissing(nameOf(&click));
}

// Nothing records which panel is open. Each handler names the panel it leaves, so it must be
// called from that panel; called from elsewhere, it would open the new panel and leave the current
// one showing.
void MenuController::switchPanel(fw::GameObject* const& from, fw::GameObject* const& to) {
    setActive(from, false);
    setActive(to, true);
}

// First step of the way to a level: main menu, vehicles, mode, level list, loading panel. Each
// step has a handler that goes forward and, up to the level list, one that goes back.
void MenuController::Play() {
    playClick();
    switchPanel(MainmenuPanel, vehicleSelectionPanel);
}

// The rectangle banner belongs to the settings panel: it is shown here and hidden again in
// Backsetting.
void MenuController::Setting() {
    ads().ShowBottomLeftRectangleBanner();
    playClick();
    switchPanel(MainmenuPanel, SettingPanel);
}

// The one place where the menu saves the volumes, so a change is kept only when the player leaves
// the settings through this handler.
void MenuController::Backsetting() {
    ads().HideBottomLeftBanner();
    log().write("add off");
    playClick();
    switchPanel(SettingPanel, MainmenuPanel);
    storeVolume(MusicSlider, store_key::voluemvalue);
    storeVolume(SfxSlider, store_key::Sfxvalue);
}

// Only asks: Yes quits, and No returns to the main menu.
void MenuController::Exit() {
    playClick();
    switchPanel(MainmenuPanel, ExitPanel);
}

void MenuController::Yes() {
    playClick();
    app().quit();
}

void MenuController::No() {
    playClick();
    switchPanel(ExitPanel, MainmenuPanel);
}

void MenuController::RateUs() {
    playClick();
    openStorePage("/store/apps/details", kAppStoreId);
}

void MenuController::MoreGames() {
    playClick();
    openStorePage("/store/apps/developer", kDeveloperName);
}

// This setting holds a whole address, so it goes straight to openAddress without the base and
// identifier that openStorePage joins.
void MenuController::Privacy() {
    playClick();
    openAddress(engine().config().get(kPrivacyPage), kPrivacyPage);
}

// Trailing slashes are cut from the base because the path brings its own leading one. With the
// identifier "my game" the address ends in "?id=my%20game".
void MenuController::openStorePage(const char* path, const char* idKey) {
    std::string base = engine().config().get(kStorePageBase);
    if (base.empty()) {
        warnMissing(std::string("setting ") + kStorePageBase);
        return;
    }
    // Checked before the address is built, since a link ending in a bare "?id=" would still look
    // like a web address.
    const std::string id = engine().config().get(idKey);
    if (id.empty()) {
        warnMissing(std::string("setting ") + idKey);
        return;
    }
    while (base.ends_with('/')) base.pop_back();
    // The base setting is named for the warning because it supplies the start of the address,
    // which decides whether it is a web address.
    openAddress(base + path + "?id=" + percentEncode(id), kStorePageBase);
}

void MenuController::openAddress(const std::string& url, const char* what) {
    // Only Privacy can get here with an empty address; openStorePage has already refused empty
    // settings and adds a path that is never empty.
    if (url.empty()) {
        warnMissing(std::string("setting ") + what);
        return;
    }
    // Only web pages leave the game; anything else in the settings is a mistake, not a link.
    if (!fw::isWebAddress(url)) {
        scene().warn(object().path() + ": MenuController: setting " + what + " is not a web " +
                     "address; nothing opened");
        return;
    }
    app().openUrl(url);
}

void MenuController::BackSelection() {
    playClick();
    switchPanel(vehicleSelectionPanel, MainmenuPanel);
}

// Stores no choice: the vehicle stays in TracktorSelection::currentCar.
void MenuController::Select() {
    playClick();
    switchPanel(vehicleSelectionPanel, ModePanel);
}

void MenuController::Backmode() {
    playClick();
    switchPanel(ModePanel, vehicleSelectionPanel);
}

void MenuController::Mode1() {
    playClick();
    switchPanel(ModePanel, LevelPanel);
}

void MenuController::mode2() {
    playClick();
}

void MenuController::unlockall() {
    playClick();
}

void MenuController::Backlevel() {
    playClick();
    switchPanel(LevelPanel, ModePanel);
}

// A text that names no level gives 0, so the click sounds and nothing else happens. levelNo is
// static and set before the routine starts, so the number is still there once this scene is gone.
void MenuController::LevelSelection(const std::string& text) {
    playClick();
    if (const int level = levelFromText(text)) {
        levelNo = level;
        startRoutine(load_Loading());
    }
}

// The whole trimmed text must match: " Level7 " becomes "level7" and gives 7, while "level 7",
// "level07" and "level11" give 0. Matching only the start would take "level10" for level 1.
int MenuController::levelFromText(const std::string& text) {
    // The cast matters: isspace is undefined for a negative char, which bytes above 127 can be.
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    size_t first = 0, last = text.size();
    while (first < last && space(text[first])) ++first;
    while (last > first && space(text[last - 1])) --last;
    std::string key;
    for (size_t i = first; i < last; ++i)
        key += char(std::tolower(static_cast<unsigned char>(text[i])));
    for (int level = 1; level <= 10; ++level)
        if (key == "level" + std::to_string(level)) return level;
    return 0;
}

// Works on bytes, not characters: a space becomes "%20", and an é in UTF-8, the bytes C3 A9,
// becomes "%C3%A9".
std::string MenuController::percentEncode(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        // Unsigned, so that a byte above 127 neither breaks isalnum nor gives a negative index
        // into kHex.
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += ch;
        } else {
            out += '%';
            // High half first: '+' is 0x2B, so c >> 4 is 2, c & 15 is 11, and the result is "%2B".
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// The loading panel replaces the level list before the wait, so it is on screen for the three
// seconds until the scene change is asked for.
fw::Routine MenuController::load_Loading() {
    ads().HideTopBanner();
    ads().ShowInterstitial();
    switchPanel(LevelPanel, LoadingPanel);
    co_await fw::waitSeconds(3);
    loadScene(2);
}

// LevelSelection is the only operation here that takes an argument, the text that levelFromText
// reads.
void MenuController::describe(fw::Describer<MenuController>& d) {
    d.field("MainmenuPanel", &MenuController::MainmenuPanel)
        .field("vehicleSelectionPanel", &MenuController::vehicleSelectionPanel)
        .field("ModePanel", &MenuController::ModePanel)
        .field("LevelPanel", &MenuController::LevelPanel)
        .field("SettingPanel", &MenuController::SettingPanel)
        .field("ExitPanel", &MenuController::ExitPanel)
        .field("LoadingPanel", &MenuController::LoadingPanel)
        .field("MusicSlider", &MenuController::MusicSlider)
        .field("SfxSlider", &MenuController::SfxSlider)
        .field("MenuMusic", &MenuController::MenuMusic)
        .field("click", &MenuController::click)
        .op("Play", &MenuController::Play)
        .op("Setting", &MenuController::Setting)
        .op("Backsetting", &MenuController::Backsetting)
        .op("Exit", &MenuController::Exit)
        .op("Yes", &MenuController::Yes)
        .op("No", &MenuController::No)
        .op("RateUs", &MenuController::RateUs)
        .op("MoreGames", &MenuController::MoreGames)
        .op("Privacy", &MenuController::Privacy)
        .op("BackSelection", &MenuController::BackSelection)
        .op("Select", &MenuController::Select)
        .op("Backmode", &MenuController::Backmode)
        .op("Mode1", &MenuController::Mode1)
        .op("mode2", &MenuController::mode2)
        .op("unlockall", &MenuController::unlockall)
        .op("Backlevel", &MenuController::Backlevel)
        .op("LevelSelection", &MenuController::LevelSelection);
}
