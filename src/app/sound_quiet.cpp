#include "app/sound_quiet.h"

#include <alsa/asoundlib.h>

namespace fw::app {

namespace {

void ignore(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void quietSoundLibrary() {
    // SDL loads the same libasound, so its handler is ours.
    snd_lib_error_set_handler(ignore);
}

}  // namespace fw::app
