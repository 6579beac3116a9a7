#pragma once

namespace fw::app {

/// Keeps the sound library's own diagnostics off standard error: on a machine without a sound
/// card ALSA prints several lines before SDL gives up, and the game's one warning says it all.
void quietSoundLibrary();

}  // namespace fw::app
