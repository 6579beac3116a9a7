#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/script.h"

namespace fw {

template <class T>
class Describer;
class Text;

/// A screen's line that tells the player the current goal. The scene lists goals in order, each
/// an object that is live exactly while its goal is the next one (a station, a finish, a row of
/// guide arrows) with its text; the line shows the text of the first live one, or nothing.
/// Two screens can be up at once (a slide over the walk): a line names its screen's controls
/// and stays empty while they are off, so only the goal in the player's hands is told.
class GoalLine : public Script {
  public:
    std::vector<GameObject*> goals;
    std::vector<std::string> texts;
    GameObject* controls = nullptr;

    /// The text of the first live goal, empty when none is.
    const std::string& current() const;
    /// The first live goal while its text is told, else null.
    const GameObject* currentGoal() const;
    void lateUpdate() override;
    static void describe(Describer<GoalLine>& d);

  private:
    /// The index of the first live goal, or the list's end; the end while the controls are off.
    size_t currentIndex() const;

    // The line's own text, written every frame: looked up again only when a component joined.
    Text* text_ = nullptr;
    uint64_t textStamp_ = 0;
};

}  // namespace fw
