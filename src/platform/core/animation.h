#pragma once

#include <string>
#include <vector>

#include "platform/core/binding.h"
#include "platform/core/math.h"

namespace fw {

class GameObject;

/// Keyed transform values of one object over a clip; keys are sorted by time.
struct AnimationTrack {
    GameObject* target = nullptr;
    std::vector<std::pair<float, Vec3>> position;  // local position
    std::vector<std::pair<float, Quat>> rotation;  // local rotation
    std::vector<std::pair<float, Vec3>> scale;     // local scale
};

/// A call made when playback passes its time.
struct AnimationEvent {
    float time = 0;
    Binding call;
};

/// A named animator state: a short keyed clip.
struct AnimationState {
    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;
};

}  // namespace fw
