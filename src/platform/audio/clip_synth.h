#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/game_clips.h"

namespace fw {

/// The game's sounds. We ship no audio files: every clip is made at start-up from these names.
/// A scene's AudioSource names its clip by one of them.
///
///   "menu_music"  8 s   looping tune of the main menu
///   "music_a"     8 s   gameplay tune, bright
///   "music_b"     8 s   gameplay tune, calm
///   "click"       0.08 s  button click
///   "horn_a"      0.6 s   tractor horn, high pair of tones
///   "horn_b"      0.9 s   truck horn, low pair of tones
///   "engine"      1 s   tractor engine idle, loops seamlessly
///   "harvester"   1 s   combine harvester rumble and whir, loops
///   "bike"        0.5 s motorbike engine, loops seamlessly
///   "train"       4 s   a train passing: chugging and a whistle
///   "water"       2 s   running water, loops
///   "typing"      0.04 s  typewriter tick
///   "chime"       0.5 s   pickup chime
///   "drum"        1 s   a harvester's threshing drum and reel while cutting, loops
///   "tyres_soil"  1 s   tyres rolling over soft soil: a low crumbling rumble, loops
///   "tyres_road"  1 s   tyres on a hard road: a brighter hiss, loops
///   "door"        0.35 s  a cab door: the latch and its thud
/// Mono samples in -1..1 at `sampleRate`, exactly round(seconds * sampleRate) long.
/// Deterministic: the same clip gives the same samples.
std::vector<float> synthesizeClip(Clip clip, int sampleRate);
/// The clip scene data calls `name`; empty for a name that is not one of ours.
std::vector<float> synthesizeClip(std::string_view name, int sampleRate);

/// Tells ClipLibrary every clip's length without making any sound, so that a headless run
/// knows when a one-shot source stops just as the window would.
void registerClipLengths();

}  // namespace fw
