/*
 * Drives keyed clips on scene objects and fires the calls placed along them. AnimationSystem
 * advances each registered Animator, which works out the time window of the step, fires the events
 * in it, and then poses the tracks at the new time. The playing state is held as a pointer into
 * `states`, so that vector must not be resized during playback.
 */
#include "platform/core/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/class_info.h"
#include "platform/core/game_object.h"

namespace fw {

namespace {

// Finds the first key at or after t and blends from the one before it: with keys at 0 and 2, t =
// 0.5 gives u = 0.25. Times outside the keys hold the end values. Without keys `out` stays
// untouched and the result is false, so pose() leaves that part of the transform alone.
template <class V, class Lerp>
bool sample(const std::vector<std::pair<float, V>>& keys, float t, V& out, Lerp lerp) {
    if (keys.empty()) return false;
    if (t <= keys.front().first) {
        out = keys.front().second;
        return true;
    }
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].first) {
            const float span = keys[i].first - keys[i - 1].first;
            const float u = span > 0 ? (t - keys[i - 1].first) / span : 1.f;
            out = lerp(keys[i - 1].second, keys[i].second, u);
            return true;
        }
    }
    out = keys.back().second;
    return true;
}

}  // namespace

const AnimationState* Animator::findState(const std::string& name) const {
    for (const auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

bool Animator::play(const std::string& state) {
    const AnimationState* s = findState(state);
    if (!s) {
        warnMissing("animator state \"" + state + "\"");
        return false;
    }
    // A fresh start makes the next advance() include events at time 0, and tells onEnable() to
    // keep this choice.
    current_ = s;
    time_ = 0;
    freshStart_ = true;
    if (isLive()) pose(*s, 0);
    return true;
}

void Animator::onLoaded() {
    scene().system<AnimationSystem>().add(*this);
    if (!defaultState.empty() && !findState(defaultState))
        warnMissing("default animator state \"" + defaultState + "\"");
}

void Animator::onEnable() {
    // Enabling replays the default state (a gate swings open); a state already chosen by
    // play() while the animator was off is kept.
    if (!current_ || !freshStart_) {
        if (const AnimationState* s = findState(defaultState)) {
            current_ = s;
            time_ = 0;
            freshStart_ = true;
        }
    }
}

void Animator::pose(const AnimationState& s, float t) {
    for (const auto& track : s.tracks) {
        if (!track.target) continue;
        Vec3 v;
        Quat q;
        if (sample(track.position, t, v, [](Vec3 a, Vec3 b, float u) { return glm::mix(a, b, u); }))
            track.target->setLocalPosition(v);
        if (sample(track.rotation, t, q,
                   [](Quat a, Quat b, float u) { return glm::slerp(a, b, u); }))
            track.target->setLocalRotation(q);
        if (sample(track.scale, t, v, [](Vec3 a, Vec3 b, float u) { return glm::mix(a, b, u); }))
            track.target->setLocalScale(v);
    }
}

// Covers times after `from` up to and including `to`, so consecutive steps don't fire an event
// twice: one at 0.5 fires in 0.4 to 0.5, not in 0.5 to 0.6. Events go in list order.
void Animator::fireEvents(const AnimationState& s, float from, float to, bool includeFrom) {
    for (const auto& e : s.events) {
        if ((includeFrom ? e.time >= from : e.time > from) && e.time <= to) {
            // A call into another object reaches it only while it is live.
            if (e.call.target && !e.call.target->isLive()) continue;
            e.call.call();
            if (current_ != &s || !isLive()) return;  // an event switched the state
        }
    }
}

void Animator::advance(float dt) {
    if (!current_ || !isLive()) return;
    const AnimationState& s = *current_;
    const float from = time_;
    const bool first = freshStart_;
    // Cleared before any event runs, so that a play() made by an event can set it again.
    freshStart_ = false;
    float to = from + dt;
    if (s.loop && s.length > 0 && to >= s.length) {
        // Past the end of a looping clip: finish this pass, then go on from the start.
        fireEvents(s, from, s.length, first);
        if (current_ != &s) return;
        // With length 1, from 0.9 and dt 0.3, events fire over 0.9 to 1.0, then over 0 to 0.2.
        to = std::fmod(to, s.length);
        fireEvents(s, 0, to, true);
    } else {
        // Once the end is reached, from equals to, the window is empty and the last pose holds.
        to = std::min(to, s.length);
        fireEvents(s, from, to, first);
    }
    // play() has already set the new state's time, which must not be overwritten.
    if (current_ != &s) return;
    time_ = to;
    pose(s, to);
}

void Animator::describe(Describer<Animator>& d) {
    d.field("states", &Animator::states).field("defaultState", &Animator::defaultState);
}

void AnimationSystem::update(double dt) {
    // An index stays valid if an event leads to add() growing the list; an iterator might not.
    for (size_t i = 0; i < animators_.size(); ++i) animators_[i]->advance(float(dt));
}

void registerCoreComponents() {
    ClassRegistry::global().add<Animator>("Animator");
}

}  // namespace fw
