// The fail panels of every level: the line that says why the level failed.
#include "staging/FailPanel.h"

#include "platform/core/class_info.h"
#include "staging/FailReason.h"

using namespace fw;

void FailPanel::describe(Describer<FailPanel>& d) {
    d.field("Reason", &FailPanel::Reason);
}

void FailPanel::show(GameObject& panel, const GameObject* cause) {
    if (panel.activeSelf()) return;
    const FailReason* why = cause ? cause->getComponent<FailReason>() : nullptr;
    if (auto* p = panel.getComponent<FailPanel>(); p && p->Reason)
        p->Reason->text = why ? why->text : std::string();
    panel.setActive(true);
}
