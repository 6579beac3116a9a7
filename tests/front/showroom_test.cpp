/*
 * Tests the menu's tractor showroom by pressing its buttons and reading back the label, controls,
 * models and stored values. The usual path is to seed the store, open the showroom, step to a
 * vehicle and press. Seeding comes first because the balance text is read when the showroom
 * starts. A few tests call the showroom component directly to reach states the buttons do not
 * allow, and the last one builds its own sparse scene.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "front/TracktorSelection.h"
#include "front_fixture.h"
#include "platform/core/scene.h"

namespace fw::test {
namespace {

constexpr const char* kPanel = "Canvas/vehicleSelectionPanel";

class Showroom : public FrontFixture {
  protected:
    static std::string at(const std::string& child) { return std::string(kPanel) + "/" + child; }

    // Loads the menu afresh, so a second call in one test gives a new showroom starting at the
    // first tractor, while the store keeps its values. A failed ASSERT here leaves only this
    // helper, not the calling test.
    void openShowroom() {
        loadMenu();
        step();
        ASSERT_TRUE(press("Canvas/MainmenuPanel/PlayButton"));
        step();
    }
    // `vehicle` is a number of presses from the current tractor, not an index. The two agree only
    // right after opening: stepTo(2) followed by stepTo(1) ends at index 3.
    void stepTo(int vehicle) {
        for (int i = 0; i < vehicle; ++i) ASSERT_TRUE(press(at("nextButton")));
        step();  // the models follow in the per-frame step
    }
    TracktorSelection& showroom() const { return component<TracktorSelection>("Showroom"); }
    std::string label() const { return text(at("PriceFrame/CarCoins")); }
    bool selectShown() const { return live(at("SelectButton")); }
    bool buyShown() const { return live(at("BuyButton")); }
    // Keeps a key that was never written apart from one that holds 0.
    std::optional<int> stored(const char* key) const {
        if (!engine.store().hasKey(key)) return std::nullopt;
        return engine.store().getInt(key);
    }
    /// The one model and the one companion object on show.
    std::vector<std::string> onShow() const {
        // The fixed order of names lets tests compare whole lists, so a model left showing from an
        // earlier tractor fails the comparison as an extra entry.
        std::vector<std::string> out;
        for (const char* n : {"player1", "player2", "player3", "player4", "S1", "S2", "S3", "S4"})
            if (live(std::string("Showroom/") + n)) out.push_back(n);
        return out;
    }
};

TEST_F(Showroom, AFreshPlayerSeesTheFreeTractorAndThePricesOfTheOthers) {
    openShowroom();
    EXPECT_EQ(TracktorSelection::instance.get(), &showroom());
    EXPECT_EQ(text(at("Balance/totalCoins")), " 0");
    struct Shown {
        const char* label;
        bool select;
        std::vector<std::string> models;
    };
    const Shown vehicles[] = {
        {"Free", true, {"player1", "S1"}},
        {"2000", false, {"player2", "S2"}},
        {"4000", false, {"player3", "S3"}},
        {"6000", false, {"player4", "S4"}},
    };
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        // The first pass checks the tractor the showroom opens with; each later pass moves one
        // further.
        if (k > 0) stepTo(1);
        EXPECT_EQ(showroom().currentCar, k);
        EXPECT_EQ(label(), vehicles[k].label);
        EXPECT_TRUE(live(at("PriceFrame")));
        EXPECT_EQ(selectShown(), vehicles[k].select);
        EXPECT_EQ(buyShown(), !vehicles[k].select);
        EXPECT_EQ(onShow(), vehicles[k].models);
    }
}

TEST_F(Showroom, BuyingDependsOnTheBalanceAndTheOwnershipValue) {
    struct Case {
        const char* what;
        int coins;
        int vehicle;
        const char* key;
        std::optional<int> keyBefore;
        const char* labelBefore;
        bool buyable;  // the buy control is shown
        // After pressing buy (when shown):
        bool bought;
        const char* labelAfter;
        int coinsAfter;
        std::optional<int> keyAfter;
    };
    // A tractor is owned only when its key holds its own number. Car2 at 1 is still for sale, and
    // buying it with 5000 coins leaves 5000 - 4000 = 1000 and writes 2.
    const Case cases[] = {
        {"one coin short", 1999, 1, "Car1", std::nullopt, "2000", true, false, "2000", 1999,
         std::nullopt},
        {"exactly the price", 2000, 1, "Car1", std::nullopt, "2000", true, true, "", 0, 1},
        {"Car2 holding 1 is not owned", 5000, 2, "Car2", 1, "4000", true, true, "", 1000, 2},
        {"Car2 holding 2 is owned", 5000, 2, "Car2", 2, "Purchased", false, false, "Purchased",
         5000, 2},
        {"the dearest tractor", 6000, 3, "Car3", std::nullopt, "6000", true, true, "", 0, 3},
        {"Car3 holding 1 is not owned", 5999, 3, "Car3", 1, "6000", true, false, "6000", 5999, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine.store().setInt("Coin", c.coins);
        // The store outlives each case, so purchases from earlier rows are cleared here. The keys
        // then exist with 0, which is why a missing expected value is compared as 0 further down.
        for (const char* k : {"Car1", "Car2", "Car3"}) engine.store().setInt(k, 0);
        if (c.keyBefore) engine.store().setInt(c.key, *c.keyBefore);
        openShowroom();
        stepTo(c.vehicle);
        EXPECT_EQ(label(), c.labelBefore);
        EXPECT_EQ(buyShown(), c.buyable);
        EXPECT_EQ(selectShown(), !c.buyable);
        const int clicks = clickSound().playCount();
        // In the row for an owned tractor the button is hidden, so the press itself must fail and
        // everything below must be unchanged.
        EXPECT_EQ(press(at("BuyButton")), c.buyable);
        EXPECT_EQ(clickSound().playCount(), clicks);  // the showroom's buttons have no click
        // No frame is stepped after the press, so the label, coins and key must already be right
        // when the press returns. A fresh purchase leaves the label empty, not "Purchased".
        EXPECT_EQ(label(), c.labelAfter);
        EXPECT_EQ(stored("Coin"), c.coinsAfter);
        EXPECT_EQ(stored(c.key).value_or(0), c.keyAfter.value_or(0));
        if (c.buyable) {
            EXPECT_EQ(selectShown(), c.bought);
            EXPECT_EQ(buyShown(), !c.bought);
            const char* popup = c.bought ? "PopUpSuccess" : "PopUpEnough";
            const char* other = c.bought ? "PopUpEnough" : "PopUpSuccess";
            EXPECT_TRUE(live(at(popup)));
            EXPECT_FALSE(live(at(other)));
            // Pins the popup's length to the frame: still up one frame short of two seconds, gone
            // with the next.
            step(framesFor(2.0) - 1);
            EXPECT_TRUE(live(at(popup)));
            step();
            EXPECT_FALSE(live(at(popup)));
            EXPECT_FALSE(live(at(other)));
        }
        // The balance text is the one read when the showroom started.
        EXPECT_EQ(text(at("Balance/totalCoins")), " " + std::to_string(c.coins));
    }
}

TEST_F(Showroom, BalanceTextIsWrittenOnceAtStartAndRenewedByTheNextMenuLoad) {
    engine.store().setInt("Coin", 2500);
    openShowroom();
    EXPECT_EQ(text(at("Balance/totalCoins")), " 2500");
    stepTo(1);
    ASSERT_TRUE(press(at("BuyButton")));
    EXPECT_EQ(engine.store().getInt("Coin"), 500);
    // Gives the text three seconds in which it could change, yet it must still show the old
    // balance although the store already holds 500.
    runFor(3);
    EXPECT_EQ(text(at("Balance/totalCoins")), " 2500");
    openShowroom();
    EXPECT_EQ(text(at("Balance/totalCoins")), " 500");
}

// A BUY still on screen for a tractor owned since (a save that reported an error but reached the
// disk, another copy of the game) charges nothing and shows the tractor as owned.
TEST_F(Showroom, BuyingATractorAlreadyOwnedChargesNothing) {
    engine.store().setInt("Coin", 20000);
    openShowroom();
    stepTo(1);
    ASSERT_TRUE(buyShown());
    // Changes the store behind the open showroom, so BUY stays visible from the earlier check. The
    // press has to read ownership again before it charges.
    engine.store().setInt("Car1", 1);
    ASSERT_TRUE(press(at("BuyButton")));
    EXPECT_EQ(stored("Coin"), 20000);
    EXPECT_EQ(stored("Car1"), 1);
    EXPECT_EQ(label(), "Purchased");
    EXPECT_TRUE(selectShown());
    EXPECT_FALSE(buyShown());
    EXPECT_FALSE(live(at("PopUpSuccess")));
    EXPECT_FALSE(live(at("PopUpEnough")));
}

TEST_F(Showroom, ABoughtTractorReadsPurchasedAfterSteppingAwayAndBack) {
    engine.store().setInt("Coin", 4000);
    openShowroom();
    stepTo(2);
    ASSERT_TRUE(press(at("BuyButton")));
    EXPECT_EQ(label(), "");
    stepTo(1);
    EXPECT_EQ(label(), "6000");
    // Showing the tractor again is what turns the empty label into "Purchased".
    ASSERT_TRUE(press(at("previousButton")));
    step();
    EXPECT_EQ(label(), "Purchased");
    EXPECT_TRUE(selectShown());
    EXPECT_FALSE(buyShown());
    EXPECT_EQ(onShow(), (std::vector<std::string>{"player3", "S3"}));
    // A later visit starts from the first tractor, with the purchase remembered.
    openShowroom();
    EXPECT_EQ(showroom().currentCar, 0);
    stepTo(2);
    EXPECT_EQ(label(), "Purchased");
}

TEST_F(Showroom, ArrowsStopAtTheFirstAndTheLastTractor) {
    openShowroom();
    // Four models and four companion objects, the same eight that onShow() looks for.
    ASSERT_EQ(object("Showroom").childCount(), 8u);
    EXPECT_FALSE(usable(at("previousButton")));
    EXPECT_TRUE(usable(at("nextButton")));
    // The refused press and the unchanged index are checked separately, so a disabled arrow that
    // still moved the selection would be caught.
    EXPECT_FALSE(press(at("previousButton")));
    EXPECT_EQ(showroom().currentCar, 0);
    stepTo(3);
    EXPECT_EQ(showroom().currentCar, 3);
    EXPECT_TRUE(usable(at("previousButton")));
    EXPECT_FALSE(usable(at("nextButton")));
    EXPECT_FALSE(press(at("nextButton")));
    EXPECT_EQ(showroom().currentCar, 3);
    EXPECT_EQ(onShow(), (std::vector<std::string>{"player4", "S4"}));
    for (int k = 2; k >= 0; --k) {
        ASSERT_TRUE(press(at("previousButton")));
        EXPECT_EQ(showroom().currentCar, k);
        EXPECT_TRUE(usable(at("nextButton")));
    }
    EXPECT_FALSE(usable(at("previousButton")));
}

TEST_F(Showroom, TheChosenTractorAndShowroomStayReadableAfterTheMenuIsLeft) {
    // Without this the third tractor would offer BUY, and the SelectButton press below would fail.
    engine.store().setInt("Car2", 2);
    openShowroom();
    stepTo(2);
    ASSERT_TRUE(press(at("SelectButton")));
    ASSERT_TRUE(press("Canvas/ModePanel/Mode1Button"));
    ASSERT_TRUE(press("Canvas/LevelPanel/Levels/LevelButton1"));
    load(kSplash);
    ASSERT_NE(TracktorSelection::instance.get(), nullptr);
    // The instance still hands out the old showroom's data once its scene is gone, while live()
    // reports false. Code that reads the choice after the menu must not depend on live().
    EXPECT_EQ(TracktorSelection::instance.get()->currentCar, 2);
    EXPECT_FALSE(TracktorSelection::instance.live());
    // The next menu visit's showroom replaces it once it starts.
    loadMenu();
    step();
    EXPECT_TRUE(TracktorSelection::instance.live());
    EXPECT_EQ(TracktorSelection::instance.get()->currentCar, 0);
}

TEST_F(Showroom, BackOnlyResetsTheTimeScale) {
    openShowroom();
    // A value other than 1, so that the reset can be seen.
    engine.setTimeScale(0.25f);
    showroom().Back();
    EXPECT_EQ(engine.time().timeScale, 1.f);
    EXPECT_EQ(activePanels(), std::vector<std::string>{kPanel});
}

// The arrows keep the index in range; a step that still leaves it changes nothing on show.
TEST_F(Showroom, AnIndexOutOfRangeLeavesModelsLabelAndButtonsAsTheyWere) {
    engine.store().setInt("Coin", 9000);
    openShowroom();
    stepTo(1);
    const std::string labelBefore = label();
    // changeCar() takes an offset, not an index. From index 1, -4 leads to -3 and 3 leads to 4,
    // both outside 0 to 3. The opposite offset at the end of each pass returns to 1.
    for (int bad : {-4, 3, 1000000, -2000000000}) {
        SCOPED_TRACE(bad);
        showroom().changeCar(bad);
        step();
        EXPECT_EQ(label(), labelBefore);
        EXPECT_TRUE(buyShown());
        EXPECT_EQ(onShow(), (std::vector<std::string>{"player2", "S2"}));
        // 9000 coins would cover any of the prices, so an unchanged balance shows that the index
        // stopped the purchase, not a lack of money.
        showroom().BuyMethod();
        EXPECT_EQ(engine.store().getInt("Coin"), 9000);
        EXPECT_FALSE(live(at("PopUpEnough")));
        EXPECT_FALSE(live(at("PopUpSuccess")));
        showroom().changeCar(-bad);
    }
    // Adding these two would overflow an int, so the index has to stay as it was.
    showroom().currentCar = INT_MAX;
    showroom().changeCar(INT_MAX);
    EXPECT_EQ(showroom().currentCar, INT_MAX);
}

TEST_F(Showroom, AShowroomMissingItsPartsWarnsInsteadOfCrashing) {
    auto& s = newScene("MainMenu", kMenu);
    GameObject& o = s.createObject("Showroom");
    auto& t = o.addComponent<TracktorSelection>();
    GameObject& model = s.createObject("player1", &o);
    t.player1 = &model;
    // Starts on the second tractor, which has no model here. Buying it must still work: 5000 -
    // 2000 = 3000, and Car1 becomes 1.
    t.currentCar = 1;
    engine.store().setInt("Coin", 5000);
    begin();
    step(3);
    t.BuyMethod();
    // Runs past the two seconds a popup stands, so hiding the missing popup is exercised as well.
    step(framesFor(2.5));
    // Back to index 0, the one tractor whose model exists, which must then be active.
    t.changeCar(-1);
    step();
    EXPECT_EQ(engine.store().getInt("Coin"), 3000);
    EXPECT_EQ(engine.store().getInt("Car1"), 1);
    EXPECT_TRUE(model.activeSelf());
    for (const char* what : {"player2", "S4", "previousButton", "nextButton", "CarCoins",
                             "totalCoins", "SelectButton", "BuyButton", "PopUpSuccess"})
        EXPECT_TRUE(engine.warnings().contains(std::string("missing ") + what)) << what;
}

}  // namespace
}  // namespace fw::test
