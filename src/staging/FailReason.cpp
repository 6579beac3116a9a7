// Fail zones and the time-out, in every level: the reason the fail panel shows.
#include "staging/FailReason.h"

#include "platform/core/class_info.h"

void FailReason::describe(fw::Describer<FailReason>& d) {
    d.field("text", &FailReason::text);
}
