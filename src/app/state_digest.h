#pragma once

#include <cstdio>
#include <string>

namespace fw {
class Engine;
class Scene;
}  // namespace fw

namespace fw::app {

/// A fingerprint of what a player could tell about the game: every object of the scene with
/// whether it is switched on and where it stands, its components' switches, texts, fill
/// amounts, sounds and animator states, then the store, the ad calls and the log. Positions
/// are rounded to decimetres and fractions to thousandths, so the last bits of a physics step
/// (which another compiler or processor may round differently) do not count, while anything
/// a player could notice does. 16 hex digits.
std::string stateDigest(Engine& engine, const Scene& scene);

/// From now on, prints "state SCENE DIGEST" to `out` for each scene just before another one
/// replaces it; printFinalDigest prints the same for the scene still loaded.
void printDigestsOfEndingScenes(Engine& engine, std::FILE* out);
void printFinalDigest(Engine& engine, std::FILE* out);

}  // namespace fw::app
