#pragma once

/// Registers the scripts of the gameplay scene: controller, level staging, tractor.
void registerGameplayScripts();
