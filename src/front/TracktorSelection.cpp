// The showroom of the main menu (no level): the four vehicles, their prices and purchases.
#include "front/TracktorSelection.h"

#include <climits>
#include <string>
#include <utility>

#include "front/store_keys.h"
#include "platform/store/store.h"
#include "platform/ui/ui_components.h"

namespace {

// Not the only place that knows the number: the 5 in SelectCar(int), the prices in priceOf and the
// keys in store_key::ownership must change with it. Raised alone, it would only add null entries
// to the arrays in nextbutton.
constexpr int kVehicles = 4;

}  // namespace

// The loop goes over the addresses of the fields, not their values, because nameOf needs the
// address to name a missing one.
void TracktorSelection::awake() {
    // Named once here; the per-frame step skips what is missing without repeating it.
    for (fw::GameObject* const* o : {&player1, &player2, &player3, &player4, &S1, &S2, &S3, &S4})
        if (!*o) warnMissing(nameOf(o));
    // This overload sets only the arrows; the label and the buy and select buttons follow in
    // start.
    SelectCar(0);
}

// Registration happens here and not in awake, so code that looks the showroom up through instance
// must not count on it before this step has run.
void TracktorSelection::start() {
    instance.set(*this);
    SelectCar();
    setTimeScale(1);
    if (totalCoins)
        totalCoins->text = " " + std::to_string(store().getInt(store_key::Coin));
    else
        warnMissing(nameOf(&totalCoins));
}

// Models are set again every frame from currentCar, so changeCar does not have to touch them.
void TracktorSelection::update() {
    nextbutton();
}

// With currentCar 2, player3 and S3 are switched on and the other six off. An index outside 0 to 3
// changes nothing, so the last vehicle shown stays visible.
void TracktorSelection::nextbutton() {
    if (currentCar < 0 || currentCar >= kVehicles) return;
    fw::GameObject* const models[kVehicles] = {player1, player2, player3, player4};
    fw::GameObject* const companions[kVehicles] = {S1, S2, S3, S4};
    for (int j = 0; j < kVehicles; ++j) {
        if (models[j]) models[j]->setActive(j == currentCar);
        if (companions[j]) companions[j]->setActive(j == currentCar);
    }
}

// The result is held to the range of int, not to the four vehicles; it is SelectCar(int) that
// disables the arrow at each end of the row.
void TracktorSelection::changeCar(int step) {
    // Saturating: an absurd step from scene data must not overflow.
    const long long next = static_cast<long long>(currentCar) + step;
    currentCar = next > INT_MAX ? INT_MAX : next < INT_MIN ? INT_MIN : static_cast<int>(next);
    // Both overloads are needed: the first sets the arrows, the second the label and the buttons.
    SelectCar(currentCar);
    SelectCar();
}

// Every child of this object counts: with 8, the next arrow goes off at vehicle 3, and a ninth
// would move that to 4. The count is widened before the subtraction, so fewer than five children
// give a negative last index that no vehicle matches.
void TracktorSelection::SelectCar(int i) {
    if (previousButton)
        previousButton->interactable = i != 0;
    else
        warnMissing(nameOf(&previousButton));
    // The showroom holds the four models and four companions: the last index is 8 - 5 = 3.
    const long long last = static_cast<long long>(object().childCount()) - 5;
    if (nextButton)
        nextButton->interactable = i != last;
    else
        warnMissing(nameOf(&nextButton));
}

// Vehicle 0 is free and can be selected at once; vehicles 1 to 3 depend on ownership. For vehicle
// 2 that means "4000" with the buy button, or "Purchased" with the select button.
void TracktorSelection::SelectCar() {
    const int k = currentCar;
    if (k == 0) {
        setLabel("Free");
        setPriceFrameActive(false);
        setActive(SelectButton, true);
        setActive(BuyButton, false);
        setPriceFrameActive(true);
        return;
    }
    // Price 0 here means there is no such vehicle, so label and buttons stay as they were.
    if (priceOf(k) == 0) return;
    setActive(BuyButton, true);
    setActive(SelectButton, false);
    const bool own = owned(k);
    // The temporary string lives only until this call ends, so setLabel must not keep the pointer.
    setLabel(own ? "Purchased" : std::to_string(priceOf(k)).c_str());
    setPriceFrameActive(true);
    setActive(SelectButton, own);
    setActive(BuyButton, !own);
}

// The change function reports through the two flags, and the branches after it trust them only
// when the save succeeded.
void TracktorSelection::BuyMethod() {
    const int k = currentCar;
    const int price = priceOf(k);
    if (price == 0) return;
    bool bought = false, ownedAlready = false;
    // The balance is checked and the debit and ownership saved in one transaction; a tractor
    // already owned (a save that reached the disk though it reported an error) is not paid twice.
    const bool saved = store().update([&](fw::Store::Change& c) {
        // Ownership is the vehicle's own number under its key: Car2 must hold 2, and another value
        // does not count.
        ownedAlready = c.getInt(store_key::ownership(k)) == k;
        const int coins = c.getInt(store_key::Coin);
        // A balance equal to the price is enough: 4000 coins buy vehicle 2 and leave 0, while 3999
        // do not. Leaving here writes nothing.
        if (ownedAlready || coins < price) return;
        c.setInt(store_key::Coin, coins - price);
        c.setInt(store_key::ownership(k), k);
        bought = true;
    });
    // Nothing was paid this time, so the display is only brought up to date, without the success
    // popup.
    if (saved && ownedAlready) {
        SelectCar();
    } else if (saved && bought) {
        setLabel("");
        setActive(SelectButton, true);
        setActive(BuyButton, false);
        startRoutine(successLoad());
    } else if (saved) {
        // Saved with neither flag set leaves one case: the balance was too low.
        startRoutine(NotEnoughLoad());
    }
    // A save that failed has told the player in a notice.
}

// Only the time scale is handled here; MenuController::BackSelection changes the panels.
void TracktorSelection::Back() {
    setTimeScale(1);
}

// 0 also serves as "not for sale": SelectCar and BuyMethod both stop on it, so a vehicle without a
// case here can be neither priced nor bought.
int TracktorSelection::priceOf(int k) {
    switch (k) {
        case 1:
            return 2000;
        case 2:
            return 4000;
        case 3:
            return 6000;
        default:
            return 0;
    }
}

bool TracktorSelection::owned(int k) const {
    return store().getInt(store_key::ownership(k)) == k;
}

void TracktorSelection::setLabel(const char* text) {
    if (CarCoins)
        CarCoins->text = text;
    else
        warnMissing(nameOf(&CarCoins));
}

// The frame is the label's parent object, not a field, so its name for a warning is given as text.
// SelectCar calls setLabel first, which is why a missing label passes silently here.
void TracktorSelection::setPriceFrameActive(bool active) {
    if (!CarCoins) return;  // setLabel has said so
    setActive(CarCoins->object().parent(), active, "frame of CarCoins");
}

// Runs beside the frame updates, so the player can go on browsing during the two seconds.
fw::Routine TracktorSelection::successLoad() {
    setActive(PopUpSuccess, true);
    co_await fw::waitSeconds(2);
    setActive(PopUpSuccess, false);
}

fw::Routine TracktorSelection::NotEnoughLoad() {
    setActive(PopUpEnough, true);
    co_await fw::waitSeconds(2);
    setActive(PopUpEnough, false);
}

// currentCar is a described field, so its value can come from outside the code; nextbutton and
// changeCar therefore guard against odd values.
void TracktorSelection::describe(fw::Describer<TracktorSelection>& d) {
    d.field("previousButton", &TracktorSelection::previousButton)
        .field("nextButton", &TracktorSelection::nextButton)
        .field("currentCar", &TracktorSelection::currentCar)
        .field("SelectButton", &TracktorSelection::SelectButton)
        .field("BuyButton", &TracktorSelection::BuyButton)
        .field("PopUpEnough", &TracktorSelection::PopUpEnough)
        .field("PopUpSuccess", &TracktorSelection::PopUpSuccess)
        .field("CarCoins", &TracktorSelection::CarCoins)
        .field("totalCoins", &TracktorSelection::totalCoins)
        .field("player1", &TracktorSelection::player1)
        .field("player2", &TracktorSelection::player2)
        .field("player3", &TracktorSelection::player3)
        .field("player4", &TracktorSelection::player4)
        .field("S1", &TracktorSelection::S1)
        .field("S2", &TracktorSelection::S2)
        .field("S3", &TracktorSelection::S3)
        .field("S4", &TracktorSelection::S4)
        .op("changeCar", &TracktorSelection::changeCar)
        .op("BuyMethod", &TracktorSelection::BuyMethod)
        .op("Back", &TracktorSelection::Back);
}
