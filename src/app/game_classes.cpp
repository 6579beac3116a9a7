#include "app/game_classes.h"

#include "platform/audio/audio_source.h"
#include "platform/core/animator.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_components.h"

namespace fw::app {

void registerGameClasses() {
    registerCoreComponents();
    registerUiComponents();
    registerAudioComponents();
    registerRenderComponents();
}

}  // namespace fw::app
