#include "app/sound_quiet.h"

#include <dlfcn.h>

namespace fw::app {

namespace {

// ALSA's error handler type (alsa/error.h): file, line, function, error, printf format.
using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetHandler = int (*)(ErrorHandler);

void ignore(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void quietSoundLibrary() {
    // SDL loads libasound at run time; loading it first, and keeping it, gives SDL the same
    // library with our handler in place. No ALSA at all: nothing to quieten.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(ignore);
}

}  // namespace fw::app
