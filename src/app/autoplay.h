#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace fw {
class Engine;
}

namespace fw::app {

/// A point of a route: a scene object's position, moved by `offset` (world axes).
struct Waypoint {
    std::string path;
    Vec3 offset{0.f};
};

/// Who the player steers on a leg.
enum class Rig { Vehicle, Walker, Bike };

/// One stretch of a level's route, done in order.
struct Leg {
    enum class Kind {
        WaitActive,  // until the object at `path` is active in the hierarchy
        Press,       // click the button at `path` once it can be pressed
        Drive,       // steer `rig` through `points` while that rig's controls are live
        Wait,        // `seconds` of game time
    };
    Kind kind = Kind::Wait;
    std::string path;
    Rig rig = Rig::Vehicle;
    std::vector<Waypoint> points;
    float speed = 5.f;
    double seconds = 0;
};

/// The route that plays level n (1 to 10); empty when there is none.
const std::vector<Leg>& routeOf(int level);

/// Parses "2,3", "2-5" or a mix of both; levels 1 to 10, in the order given.
bool parseLevelList(const std::string& text, std::vector<int>& levels, std::string& error);

/// Plays each level in turn from a fresh load of the gameplay scene with the given vehicle and
/// prints one line per level to `out`. Returns 0 when every level completed, 1 otherwise.
int runAutoplay(Engine& engine, const std::vector<int>& levels, int vehicle, std::FILE* out);

}  // namespace fw::app
