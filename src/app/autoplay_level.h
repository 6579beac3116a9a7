#pragma once

// One level played by the built-in player. It follows the level's route leg by leg and plays
// as a person does: it only holds the input axes (through an Autopilot) and taps buttons
// where the screen shows them; each leg heads for something drawn, one target at a time and
// only once its camera sees it (fw::sight at 1280x720); until then it drives the way the
// on-screen goal pointer shows, or turns to look around. A leg is over when its goal is
// reached or the game has moved on to what the next leg waits for.

#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/autoplay_lookup.h"
#include "app/autoplay_sight.h"

namespace fw {
class Autopilot;
class Button;
class GameObject;
class Scene;
}  // namespace fw

namespace fw::app {

class LevelRun {
  public:
    LevelRun(Engine& engine, Seat& seat, const std::vector<Leg>& route, int vehicle);

    enum class Outcome { Playing, Complete, Failed };
    Outcome outcome() const;
    /// Works on the current leg; called once a frame.
    void step();

  private:
    Scene& scene() const;
    void trace(const char* what) const;
    GameObject* playerOn(Rig rig) const;
    Autopilot& pilot();
    std::string resolve(const std::string& path) const;
    GameObject* object(const std::string& path) const;
    bool drawnTarget(const Target& t) const;
    bool seen(const GameObject& o) const;
    bool targetSeen(const Target& t) const;
    void lookAround(GameObject& player, const Leg& leg);
    void aimsOf(const Target& t, std::vector<Vec3>& out) const;
    std::vector<GameObject*> markers(const std::vector<Vec3>& points);
    bool handedOver() const { return !nextReadyAtStart_ && nextReady(); }
    bool nextReady() const;
    Button* buttonOnScreen(const std::string& path, Vec2& at) const;
    bool barFull(const Leg& leg) const;

    bool stepLeg(const Leg& leg);
    bool pressLeg(const Leg& leg);
    bool goLeg(const Leg& leg);
    bool workLeg(const Leg& leg);
    bool drive(GameObject* player, const Leg& leg);
    /// Says once what the leg waits for, when it has waited kTellAfter since `since` (a negative
    /// time: the leg's start).
    void waitingFor(const std::string& what, double since = -1);

    Engine& engine_;
    Seat& seat_;
    const std::vector<Leg>& route_;
    int vehicle_;
    size_t leg_ = 0;
    bool legStarted_ = false;
    size_t target_ = 0;  // of a Go leg's points, the one headed for
    bool looking_ = false;
    double lookedAt_ = 0, lookSince_ = 0;
    GameObject* lookMark_ = nullptr;
    mutable LiveCamera camera_;
    bool driving_ = false;
    bool nextReadyAtStart_ = false;
    bool fingerDown_ = false;
    Vec2 fingerAt_{0.f};
    int rounds_ = 0;
    WorldBox field_;
    double legStart_ = 0;
    bool toldWaiting_ = false;
    Autopilot* pilot_ = nullptr;
    int markerCount_ = 0;
    mutable SceneLookup lookup_;
};

}  // namespace fw::app
