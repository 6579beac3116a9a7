/*
 * Picks the first active goal and writes its text into the Text on the same object. Both accessors
 * and lateUpdate() rest on currentIndex(), whose end value means no goal.
 */
#include "platform/ui/goal_line.h"

#include <algorithm>

#include "platform/core/class_info.h"
#include "platform/core/scene.h"
#include "platform/ui/ui_components.h"

namespace fw {

size_t GoalLine::currentIndex() const {
    // Lists of unequal length are cut to the shorter: with 3 goals and 2 texts the third goal is
    // ignored.
    const size_t n = std::min(goals.size(), texts.size());
    if (controls && !controls->activeInHierarchy()) return n;
    for (size_t i = 0; i < n; ++i)
        if (goals[i] && goals[i]->activeInHierarchy()) return i;
    return n;
}

const std::string& GoalLine::current() const {
    static const std::string none;
    const size_t i = currentIndex();
    return i < std::min(goals.size(), texts.size()) ? texts[i] : none;
}

const GameObject* GoalLine::currentGoal() const {
    const size_t i = currentIndex();
    // A live goal with an empty text gives null; later goals are not tried.
    return i < std::min(goals.size(), texts.size()) && !texts[i].empty() ? goals[i] : nullptr;
}

void GoalLine::lateUpdate() {
    if (textStamp_ != scene().componentStamp()) {
        textStamp_ = scene().componentStamp();
        text_ = object().getComponent<Text>();
    }
    if (text_) text_->text = current();
}

void GoalLine::describe(Describer<GoalLine>& d) {
    d.field("goals", &GoalLine::goals)
        .field("texts", &GoalLine::texts)
        .field("controls", &GoalLine::controls);
}

}  // namespace fw
