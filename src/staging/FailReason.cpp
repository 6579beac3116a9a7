#include "staging/FailReason.h"

#include "platform/core/class_info.h"

void FailReason::describe(fw::Describer<FailReason>& d) {
    d.field("text", &FailReason::text);
}
