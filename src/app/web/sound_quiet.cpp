#include "app/sound_quiet.h"

namespace fw::app {

// The browser's sound has no system library that prints on its own.
void quietSoundLibrary() {}

}  // namespace fw::app
