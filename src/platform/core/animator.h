#pragma once

#include <string>
#include <vector>

#include "platform/core/animation.h"
#include "platform/core/component.h"
#include "platform/core/scene.h"

namespace fw {

template <class T>
class Describer;

/// Plays named states: short keyed clips of transform tracks with events. Enabling it plays the
/// default state from its start; disabling it stops playback where it is.
class Animator : public Component {
  public:
    std::vector<AnimationState> states;
    std::string defaultState;

    /// Plays a state from its start. False, with one warning, when there is no such state.
    bool play(const std::string& state);
    bool hasState(const std::string& state) const { return findState(state) != nullptr; }
    const std::string& currentState() const { return current_ ? current_->name : empty_; }
    float stateTime() const { return time_; }
    /// Advances playback by dt seconds of game time: poses the tracks and fires passed events.
    void advance(float dt);
    static void describe(Describer<Animator>& d);

  protected:
    void onLoaded() override;
    void onEnable() override;

  private:
    const AnimationState* findState(const std::string& name) const;
    void pose(const AnimationState& s, float t);
    void fireEvents(const AnimationState& s, float from, float to, bool includeFrom);

    const AnimationState* current_ = nullptr;
    float time_ = 0;
    bool freshStart_ = false;
    static inline const std::string empty_;
};

/// Advances every live animator once per frame, after the scripts' steps.
class AnimationSystem : public SceneSystem {
  public:
    explicit AnimationSystem(Scene&) {}
    void add(Animator& a) { animators_.push_back(&a); }
    void update(double dt) override;

  private:
    std::vector<Animator*> animators_;
};

void registerCoreComponents();

}  // namespace fw
