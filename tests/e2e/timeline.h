#pragma once

// A seat for the built-in player that also keeps a timeline: the frames at which watched
// objects came on and went off, and the frames of the player's taps.

#include <map>
#include <string>
#include <vector>

#include "app/autoplay.h"

namespace fw {
class GameObject;
class GoalLine;
class Image;
class Scene;
}  // namespace fw

namespace fw::test {

class UiView;

class Timeline : public app::Seat {
  public:
    Timeline(Engine& engine, std::vector<std::string> watched);

    bool frame() override;
    const UiPainter& screen() const override { return seat_->screen(); }
    void touch(long finger, Vec2 at, bool down) override;

    /// The frame at which `path` came on (went off) for the n-th time, from 0; -1 if it did not.
    long on(const std::string& path, size_t n = 0) const;
    long off(const std::string& path, size_t n = 0) const;
    /// Whether `path` came on (went off) at that frame.
    bool cameOnAt(const std::string& path, long frame) const;
    bool wentOffAt(const std::string& path, long frame) const;
    /// Whether `path` was on after that frame.
    bool liveAfter(const std::string& path, long frame) const;
    /// How many times `path` came on.
    size_t timesOn(const std::string& path) const;
    /// Each change of the job's progress bar (of the images named "Fillbar", the one that
    /// changed most often): frame, amount.
    const std::vector<std::pair<long, float>>& bar() const;
    /// Frames at which a tap was let go: where a button's press counts.
    const std::vector<long>& taps() const { return taps_; }
    /// Everything that changed, one line each, for a failure message.
    std::string story() const;
    /// Where a drawn goal line lay over another drawn element: "frame: goal / other", the
    /// first time for each pair (sampled every few frames).
    const std::vector<std::string>& goalLineClashes() const { return clashes_; }
    /// Frames at which a camera that follows the player (driving, riding, walking) stood inside a
    /// solid collider: "frame: camera in collider", at most the first ten.
    const std::vector<std::string>& cameraInSolid() const { return cameraInSolid_; }
    /// The first frame from `from` on at which a drawn goal line came to read `text`; -1 if
    /// none did.
    long goalSaid(const std::string& text, long from = 0) const;

  private:
    struct Change {
        long frame;
        bool on;
    };
    long nth(const std::string& path, bool on, size_t n) const;
    void readBars();
    void readGoalLines();
    void readCamera();
    void noteSaid(const std::vector<const GoalLine*>& read, long frame);
    void noteClashes(const GameObject& line, const UiView& view, long frame);

    Engine& engine_;
    std::unique_ptr<app::Seat> seat_;
    std::vector<std::string> watched_;
    std::map<std::string, bool> was_;
    std::map<std::string, std::vector<Change>> changes_;
    std::vector<long> taps_;
    std::vector<std::string> clashes_;
    std::vector<std::string> cameraInSolid_;
    struct Said {
        long frame;
        std::string text;
    };
    std::vector<Said> said_;  // each goal line's text as it changed
    std::map<const GameObject*, std::string> saying_;
    std::map<const Image*, std::vector<std::pair<long, float>>> barChanges_;
    std::map<const Image*, float> barWas_;
    const Scene* barsOf_ = nullptr;
    const Scene* linesOf_ = nullptr;
    std::vector<const GoalLine*> lines_;
    std::vector<const Image*> bars_;
};

}  // namespace fw::test
