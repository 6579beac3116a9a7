#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/enum_names.h"

namespace fw {

/// The game's sounds, as clip_synth.h describes them.
enum class Clip : uint8_t {
    MenuMusic,
    MusicA,
    MusicB,
    Click,
    HornA,
    HornB,
    Engine,
    Harvester,
    Bike,
    Train,
    Water,
    Typing,
    Chime,
    Drum,
    TyresSoil,
    TyresRoad,
    Door,
};

struct GameClip {
    const char* name;  // as scene data names it
    Clip value;
    double seconds;
    bool loops;  // written to join end to start without a click
};

/// Every clip the game can play, one line each in the enumeration's order. Scene data is
/// checked against these names at load; the sound back end makes each of them.
inline constexpr GameClip kGameClips[] = {
    {"menu_music", Clip::MenuMusic, 8.0, true},
    {"music_a", Clip::MusicA, 8.0, true},
    {"music_b", Clip::MusicB, 8.0, true},
    {"click", Clip::Click, 0.08, false},
    {"horn_a", Clip::HornA, 0.6, false},
    {"horn_b", Clip::HornB, 0.9, false},
    {"engine", Clip::Engine, 1.0, true},
    {"harvester", Clip::Harvester, 1.0, true},
    {"bike", Clip::Bike, 0.5, true},
    {"train", Clip::Train, 4.0, false},
    {"water", Clip::Water, 2.0, true},
    {"typing", Clip::Typing, 0.04, false},
    {"chime", Clip::Chime, 0.5, false},
    {"drum", Clip::Drum, 1.0, true},
    {"tyres_soil", Clip::TyresSoil, 1.0, true},
    {"tyres_road", Clip::TyresRoad, 1.0, true},
    {"door", Clip::Door, 0.35, false},
};
inline constexpr size_t kClipCount = std::size(kGameClips);

static_assert(rowsInOrder(kGameClips), "one line per clip, in the enumeration's order");

constexpr const GameClip& gameClip(Clip c) {
    return kGameClips[size_t(c)];
}

}  // namespace fw
