#pragma once

#include <string_view>

namespace fw {
class Scene;
}

namespace fw::app {

/// Presses the first live, usable button whose operation's name contains `word` (any case):
/// the keyboard's and gamepad's way to the on-screen pause, back and horn buttons.
bool pressButtonFor(Scene* scene, std::string_view word);
/// Whether such a button is live and usable now.
bool liveButtonFor(Scene* scene, std::string_view word);

/// The keys that stand for an on-screen button ("escape" pauses, "h" sounds the horn); true when
/// `key` is one of them, whether or not a button was there to press.
bool pressShortcut(Scene* scene, std::string_view key);

}  // namespace fw::app
