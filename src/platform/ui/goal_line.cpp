/*
 * Each late update copies the first live goal's text into the Text on the same object, or clears
 * it.
 */
#include "platform/ui/goal_line.h"

#include <algorithm>

#include "platform/core/class_info.h"
#include "platform/ui/ui_components.h"

namespace fw {

const std::string& GoalLine::current() const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string none;
    if (controls && !controls->activeInHierarchy()) return none;
    // Goals and texts pair by index; an entry without a partner is ignored.
    const size_t n = std::min(goals.size(), texts.size());
    for (size_t i = 0; i < n; ++i)
        if (goals[i] && goals[i]->activeInHierarchy()) return texts[i];
    return none;
}

void GoalLine::lateUpdate() {
    if (Text* t = object().getComponent<Text>()) t->text = current();
}

void GoalLine::describe(Describer<GoalLine>& d) {
    d.field("goals", &GoalLine::goals)
        .field("texts", &GoalLine::texts)
        .field("controls", &GoalLine::controls);
}

}  // namespace fw
