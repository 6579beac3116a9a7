#pragma once

// The pieces of the replay format shared by its writer and its reader (see replay.h).

#include <string>
#include <string_view>
#include <vector>

namespace fw::app {

inline constexpr std::string_view kReplayHeader = "fieldwork replay";
inline constexpr int kReplayVersion = 1;
/// The object the built-in player keeps its autopilot and its markers under.
inline constexpr std::string_view kHandName = "Autoplay";
/// The scene the error screen's "Main menu" opens.
inline constexpr std::string_view kErrorScreenMenu = "MainMenu";

/// A name or path as one word: %, spaces and control characters as %XX.
std::string escaped(std::string_view text);
/// The word back; false when an escape is not two hex digits.
bool unescaped(std::string_view word, std::string& out);
/// A number written so that reading it back gives the very same bits.
std::string exactText(double v);
std::string exactText(float v);
std::vector<std::string_view> words(std::string_view line);

}  // namespace fw::app
