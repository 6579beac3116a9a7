/*
 * Runs the core, UI, audio and render registration functions in one call, so that scenes can use
 * those component classes.
 */
#include "support/test_classes.h"

#include "platform/audio/audio_source.h"
#include "platform/core/animator.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_components.h"

namespace fw::test {

void registerTestableClasses() {
    registerCoreComponents();
    registerUiComponents();
    registerAudioComponents();
    registerRenderComponents();
}

}  // namespace fw::test
