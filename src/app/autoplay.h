#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay_route.h"
#include "platform/core/math.h"

namespace fw {
class Engine;
class UiPainter;
}  // namespace fw

namespace fw::app {

/// Where the built-in player sits: it sees the screen a player sees and touches it as a
/// finger does; the game moves on one frame at a time.
class Seat {
  public:
    virtual ~Seat() = default;
    /// One frame of the game; false once the window was closed.
    virtual bool frame() = 0;
    /// The screen as the last frame left it: where each control was drawn.
    virtual const UiPainter& screen() const = 0;
    /// A finger down or up at a point of the screen (window pixels), as a touch arrives.
    virtual void touch(long finger, Vec2 at, bool down) = 0;
};

/// Headless: frames of 1/60 s and the UI laid out, undrawn, on a 1280x720 screen.
std::unique_ptr<Seat> headlessSeat(Engine& engine);

/// Parses "2,3", "2-5" or a mix of both; levels 1 to 10, in the order given.
bool parseLevelList(const std::string& text, std::vector<int>& levels, std::string& error);

/// Plays each level in turn from a fresh load of the gameplay scene with the given vehicle,
/// following its route, and prints one line per level to `out`: the outcome, the game time,
/// the coins the level paid and the total. Returns 0 when every level completed, 1 otherwise.
int runAutoplay(Engine& engine, Seat& seat, const Routes& routes, const std::vector<int>& levels,
                int vehicle, std::FILE* out);

}  // namespace fw::app
