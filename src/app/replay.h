#pragma once

// A replay is what came into the game from outside its frames, frame by frame: the input
// service's changes (keyboard, gamepad, on-screen controls), the buttons pressed and sliders
// dragged, levels opened from outside, and the built-in player's hand (its autopilot and the
// points it heads for), with each frame's time. The game is deterministic given those, so
// playing them back into the same build reproduces the run. A text file, one item a line:
//
//   fieldwork replay 1                  the format and its version
//   build 0.1.0 8c3e...                 the game's version and the linker's build id
//   assets 1a2b3c4d5e6f7a8b             a fingerprint of scenes/ and config/settings.json
//   options --level 10 --vehicle 0      how the recorded run was started (for a reader)
//   store int Coin 1000                 the stored progress as the run began
//   frames 3 0.016666666666666666       that many frames of that many seconds each
//   axis throttle 1 | button horn 1 | tap NAME | clear      the input service's changes
//   click PATH | slide PATH VALUE       a button pressed, a slider set
//   load INDEX LEVEL VEHICLE            a scene opened from outside (the level and tractor)
//   menu                                the error screen's "Main menu" pressed
//   hand | object PATH X Y Z | place PATH X Y Z             the built-in player's markers
//   pilot ON SPEED RADIUS ROUTES VEHICLE WAYPOINT...        and its autopilot
//   end FRAMES                          the run ended there
//
// Everything between two frame lines happens before the next frame, in order. Names and paths
// are escaped (%20 for a space, %25 for %).

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/store/store.h"

namespace fw {
class Engine;
}

namespace fw::app {

/// The game's version and the linker's build id: two builds share it only when their code is
/// the same.
std::string buildIdentity();
/// A fingerprint of the game data a run reads: every file under scenes/ and the settings.
std::string assetsIdentity(const std::filesystem::path& assets);

/// Writes a replay of the engine's run, as it plays, until destroyed.
class ReplayRecorder {
  public:
    ReplayRecorder(Engine& engine, const std::filesystem::path& assets);
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    /// Starts the file with the header and the stored progress; false (with `error`) when it
    /// cannot be written.
    bool open(const std::filesystem::path& file, const std::string& options, std::string& error);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// A replay read back and checked.
struct Replay {
    struct Event {
        enum class Kind {
            Axis,
            Button,
            Tap,
            Clear,
            Click,
            Slide,
            Load,
            Menu,
            Hand,
            Object,
            Place,
            Pilot
        };
        Kind kind;
        std::string name;  // axis, button, path
        float value = 0;
        Vec3 at{0.f};
        int index = 0, level = 0, vehicle = 0;
        bool on = false;
        float radius = 0;
        long long routes = 0;
        std::vector<std::string> paths;  // the autopilot's waypoints
        int line = 0;
    };
    /// `count` frames of `seconds` each, the events coming before the first of them.
    struct Frames {
        double seconds;
        long long count;
        std::vector<Event> before;
    };
    std::string build, assets, options;
    std::vector<Store::Entry> store;
    std::vector<Frames> frames;
    long long frameCount = 0;
    bool ended = false;
    static constexpr uintmax_t kMaxFileBytes = 64 * 1024 * 1024;

    /// A bad line gives "LABEL:LINE: message".
    static std::optional<Replay> parse(std::string_view text, const std::string& label,
                                       std::string& error);
    static std::optional<Replay> load(const std::filesystem::path& file, std::string& error);
};

/// Plays a replay's events into the engine before each of its frames.
class ReplayPlayer {
  public:
    ReplayPlayer(Engine& engine, const Replay& replay) : engine_(engine), replay_(replay) {}
    /// Puts the stored progress the run began with into the engine's store.
    void seedStore();
    bool done() const { return next_ >= replay_.frames.size(); }
    /// Frames played so far.
    long long played() const { return played_; }
    /// Applies what came before the next frame; returns that frame's time.
    double beforeFrame();
    /// Events that could not be applied (the game went another way): each is on stderr.
    int drifted() const { return drifted_; }

  private:
    void apply(const Replay::Event& e);
    void pilot(const Replay::Event& e);
    void drift(const Replay::Event& e, const std::string& what);

    Engine& engine_;
    const Replay& replay_;
    size_t next_ = 0;      // the run of frames being played
    long long inRun_ = 0;  // frames of it played
    long long played_ = 0;
    long long routes_ = 0;
    int drifted_ = 0;
};

/// Why a replay cannot be played by this build with these assets; empty when it can.
std::string foreignReplay(const Replay& replay, const std::filesystem::path& assets);

}  // namespace fw::app
