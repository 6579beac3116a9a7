#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/render/gl_renderer.h"
#include "platform/ui/ui_layout.h"

struct SDL_Window;

namespace fw {
class Engine;
class UiPainter;
}  // namespace fw

namespace fw::app {

class TouchDrivingControls;

struct WindowOptions {
    bool fullscreen = false;
    bool noAds = false;
    std::filesystem::path screenshot;  // saved as PNG once game time reaches screenshotAt
    double screenshotAt = 0;
    std::optional<double> seconds;
    std::optional<long> frames;
    std::filesystem::path stepScript;

    // For tests and the benchmark.
    int width = 1280, height = 720;
    /// Every frame advances 1/60 s whatever it took, as headless does. Screenshots and step
    /// scripts always run this way, so the picture at 2 s is the same on every machine.
    bool fixedStep = false;
    /// No frame-rate cap at all.
    bool uncapped = false;
    /// Samples per pixel (0 or 1: none; -1: 4 on a GPU, none on a software rasterizer) and
    /// the shadow map's edge in texels (0: no shadows; -1: the renderer's choice for the GL).
    int msaa = -1;
    int shadowMapSize = -1;
    /// Runs before each frame reads its events (tests push SDL events here).
    std::function<void(Engine&)> beforeFrame;
};

/// Opens the game window and plays until it is closed or the game quits; returns the exit code.
/// GL 3.3 core through SDL and epoxy; ImGui without an ini file; the sound device when there is
/// one (without it the game runs silent and says so once in the warnings).
int runWindow(Engine& engine, const WindowOptions& options);

/// The window with everything it draws and hears; runWindow drives it, the benchmark too.
class GameWindow {
  public:
    /// Seconds of the last frame, split where our CPU work ends and the driver's begins.
    struct FrameTimes {
        double update = 0;   // the engine's frame without drawing
        double prepare = 0;  // the renderer walking the scene, matrices, particles
        double ui = 0;       // laying out and building the UI's draw lists
        double gl = 0;       // issuing the GL calls of scene and UI
        double swap = 0;     // flush and swap, where a software driver rasterizes
    };

    explicit GameWindow(Engine& engine);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    bool open(const WindowOptions& options, std::string& error);
    /// Reads events, runs one engine frame of `dt` seconds, draws, optionally saves the picture,
    /// and swaps. False once the player closed the window.
    bool frame(double dt, const std::filesystem::path& capture = {});
    /// Off: frames run and lay the UI out but draw nothing and do not swap (getting to a
    /// screenshot quickly).
    void setDrawing(bool on);
    /// A finger down or up at a point of the window (pixels), taken as a touch is.
    void touch(long finger, Vec2 at, bool down);
    /// Saves what is drawn now (before the swap) as a PNG.
    bool capture(const std::filesystem::path& file, std::string& error);
    /// Why the last capture asked of frame() failed; empty when it worked.
    const std::string& captureError() const;
    bool closed() const;

    const FrameTimes& lastTimes() const;
    /// Draw calls and what was drawn in the last frame.
    const GlRenderer::Stats& renderStats() const;
    UiLayout layout() const;
    UiPainter& painter();
    const UiPainter& painter() const;
    /// The on-screen driving controls as they were last drawn.
    const TouchDrivingControls& drivingControls() const;
    SDL_Window* window() const;
    bool hasSound() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace fw::app
