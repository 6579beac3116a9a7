#pragma once

#include <string>
#include <vector>

namespace fw {

struct GameClip {
    const char* name;
    double seconds;
    bool loops;  // written to join end to start without a click
};

/// Every clip the game can play, in the order clip_synth.h describes them. Scene data is checked
/// against these names at load; the sound back end makes each of them.
inline const std::vector<GameClip>& gameClips() {
    static const std::vector<GameClip> clips = {
        {"menu_music", 8.0, true}, {"music_a", 8.0, true},   {"music_b", 8.0, true},
        {"click", 0.08, false},    {"horn_a", 0.6, false},   {"horn_b", 0.9, false},
        {"engine", 1.0, true},     {"harvester", 1.0, true}, {"bike", 0.5, true},
        {"train", 4.0, false},     {"water", 2.0, true},     {"typing", 0.04, false},
        {"chime", 0.5, false},
    };
    return clips;
}

inline std::vector<std::string> gameClipNames() {
    std::vector<std::string> names;
    for (const GameClip& c : gameClips()) names.push_back(c.name);
    return names;
}

}  // namespace fw
