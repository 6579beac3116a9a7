#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace fw::app {

/// Something a player aims for: a drawn object, or the gap between two (a gate's leaves),
/// moved by `offset` in world axes ("in front of the station"); or, with `follow`, each drawn
/// part of a row of guide arrows in turn. "{tractor}" in a path is the chosen tractor.
struct Target {
    std::vector<std::string> paths;  // one, or two to pass between
    Vec3 offset{0.f};
    bool follow = false;
};

/// Who the player steers on a leg.
enum class Rig { Vehicle, Walker, Bike };

/// One stretch of a level's route, done in order.
struct Leg {
    enum class Kind {
        WaitFor,  // until the object at `path` is drawn
        Press,    // tap the button at `path` once it is drawn, usable and not covered
        Go,       // steer `rig` through `points` while that rig's controls are up
        Work,     // passes over the field drawn at `path` until the bar named `bar` is full
        Wait,     // `seconds` of game time
    };
    Kind kind = Kind::Wait;
    std::string path;
    Rig rig = Rig::Vehicle;
    std::vector<Target> points;
    float speed = 5.f;
    double seconds = 0;
    float lane = 10.f;        // Work: metres between passes
    bool alongShort = false;  // Work: passes along the field's shorter side
    std::string bar;          // Work: the progress bar's object name
};

/// The routes that play the levels, by level number (1 to 10).
using Routes = std::map<int, std::vector<Leg>>;

/// Reads a routes file: {"levels": {"N": [leg, ...]}}, each leg one of
///   {"drive" | "walk" | "ride": [target, ...], "speed": S}
///   {"work": PATH, "rig": "drive" | "walk", "lane": M, "along": "long" | "short",
///    "bar": NAME, "speed": S}
///   {"press": PATH}, {"waitFor": PATH}, {"wait": SECONDS}
/// and a target "PATH", {"at": PATH, "offset": [x, y, z]}, {"between": [PATH, PATH]} or
/// {"follow": PATH}.
/// False with a message naming the level and leg when the file does not say that.
bool loadRoutes(const std::filesystem::path& file, Routes& out, std::string& error);

}  // namespace fw::app
