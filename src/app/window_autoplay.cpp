#include "app/window_autoplay.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/core/engine.h"

namespace fw::app {

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFrame = 1.0 / 60.0;
constexpr double kSettle = 1.5;  // seconds drawn before a screenshot

class WindowSeat : public Seat {
  public:
    WindowSeat(GameWindow& window, Engine& engine, const WindowOptions& o)
        : window_(window), engine_(engine), options_(o) {}

    /// Whether the screenshot asked for was taken and saved.
    bool shotTaken() const { return shotTaken_; }
    bool shotFailed() const { return shotFailed_; }

    // The screenshot ends the demo, as it ends a plain run.
    bool frame() override {
        const auto start = Clock::now();
        const bool shooting = !options_.screenshot.empty();
        const bool shoot =
            shooting && engine_.time().gameTime() + kFrame + 1e-9 >= options_.screenshotAt;
        // On the way to a screenshot nobody watches: only its last moments are drawn, long
        // enough for shadows, trails and smoke to settle.
        window_.setDrawing(!shooting ||
                           engine_.time().gameTime() + kSettle + 1e-9 >= options_.screenshotAt);
        if (!window_.frame(kFrame, shoot ? options_.screenshot : std::filesystem::path()))
            return false;
        if (shoot) {
            shotTaken_ = true;
            shotFailed_ = !window_.captureError().empty();
            if (shotFailed_)
                std::fprintf(stderr, "fieldwork: %s\n", window_.captureError().c_str());
            return false;
        }
        if (shooting) return true;
        // Never faster than a player would see it (Xvfb ignores vsync).
        const auto left = std::chrono::duration<double>(kFrame) - (Clock::now() - start);
        if (left.count() > 0) std::this_thread::sleep_for(left);
        return true;
    }
    const UiPainter& screen() const override { return window_.painter(); }
    void touch(long finger, Vec2 at, bool down) override { window_.touch(finger, at, down); }

  private:
    GameWindow& window_;
    Engine& engine_;
    const WindowOptions& options_;
    bool shotTaken_ = false;
    bool shotFailed_ = false;
};

}  // namespace

int runAutoplayInWindow(Engine& engine, const WindowOptions& options, const Routes& routes,
                        const std::vector<int>& levels, int vehicle) {
    GameWindow window(engine);
    std::string error;
    if (!window.open(options, error)) {
        std::fprintf(stderr, "fieldwork: cannot open the game window: %s\n", error.c_str());
        return 1;
    }
    WindowSeat seat(window, engine, options);
    const int code = runAutoplay(engine, seat, routes, levels, vehicle, stdout);
    if (options.screenshot.empty()) return code;
    if (!seat.shotTaken())
        std::fprintf(stderr, "fieldwork: the levels ended before %.2f s; no screenshot was taken\n",
                     options.screenshotAt);
    return seat.shotTaken() && !seat.shotFailed() ? 0 : 1;
}

}  // namespace fw::app
