#pragma once

#include "platform/core/class_info.h"
#include "platform/core/registration.h"
#include "platform/core/script.h"

namespace fw {
class Button;
class Text;
}  // namespace fw

/// The showroom: steps through the four vehicles, shows each one's price or state, and buys
/// them with stored coins. `currentCar` is the vehicle the gameplay scene plays with.
class TracktorSelection : public fw::Script {
  public:
    static inline fw::Registration<TracktorSelection> instance;

    fw::Button* previousButton = nullptr;
    fw::Button* nextButton = nullptr;
    int currentCar = 0;
    fw::GameObject* SelectButton = nullptr;
    fw::GameObject* BuyButton = nullptr;
    fw::GameObject* PopUpEnough = nullptr;
    fw::GameObject* PopUpSuccess = nullptr;
    fw::Text* CarCoins = nullptr;
    fw::Text* totalCoins = nullptr;
    fw::GameObject* player1 = nullptr;
    fw::GameObject* player2 = nullptr;
    fw::GameObject* player3 = nullptr;
    fw::GameObject* player4 = nullptr;
    fw::GameObject* S1 = nullptr;
    fw::GameObject* S2 = nullptr;
    fw::GameObject* S3 = nullptr;
    fw::GameObject* S4 = nullptr;

    void awake() override;
    void start() override;
    void update() override;

    void changeCar(int step);
    void BuyMethod();
    void Back();

    /// Price label and buttons of the vehicle on show.
    void SelectCar();
    /// The arrows' usability at vehicle i.
    void SelectCar(int i);
    /// Shows the model and companion object of the vehicle on show.
    void nextbutton();

    /// Price in coins of vehicle k (1 to 3), 0 for any other.
    static int priceOf(int k);

    static void describe(fw::Describer<TracktorSelection>& d);

  private:
    fw::Routine successLoad();
    fw::Routine NotEnoughLoad();
    bool owned(int k) const;
    void setLabel(const char* text);
    void setPriceFrameActive(bool active);
};
