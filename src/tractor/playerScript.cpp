#include "tractor/playerScript.h"

#include "platform/core/class_info.h"

using namespace fw;

void playerScript::start() {
    Instance.set(*this);
}

void playerScript::describe(Describer<playerScript>&) {}
