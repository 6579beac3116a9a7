// The browser build has no ELF notes; its identity is its version and the time it was compiled.
#include <string>

#include "app/replay.h"

#ifndef FW_VERSION
#define FW_VERSION "0"
#endif

namespace fw::app {

std::string buildIdentity() {
    return std::string(FW_VERSION) + " web " __DATE__ " " __TIME__;
}

}  // namespace fw::app
