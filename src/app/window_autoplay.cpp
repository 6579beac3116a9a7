#include "app/window_autoplay.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/core/engine.h"

namespace fw::app {

namespace {

using Clock = std::chrono::steady_clock;

class WindowSeat : public Seat {
  public:
    explicit WindowSeat(GameWindow& window) : window_(window) {}

    bool frame() override {
        const auto start = Clock::now();
        if (!window_.frame(1.0 / 60.0)) return false;
        // Never faster than a player would see it (Xvfb ignores vsync).
        const auto left = std::chrono::duration<double>(1.0 / 60.0) - (Clock::now() - start);
        if (left.count() > 0) std::this_thread::sleep_for(left);
        return true;
    }
    const UiPainter& screen() const override { return window_.painter(); }
    void touch(long finger, Vec2 at, bool down) override { window_.touch(finger, at, down); }

  private:
    GameWindow& window_;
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
    WindowSeat seat(window);
    return runAutoplay(engine, seat, routes, levels, vehicle, stdout);
}

}  // namespace fw::app
