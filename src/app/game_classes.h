#pragma once

namespace fw::app {

/// Registers every class the game's scene files may name (idempotent).
void registerGameClasses();

}  // namespace fw::app
