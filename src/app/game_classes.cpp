#include "app/game_classes.h"

#include "front/register_front.h"
#include "gameplay/register_gameplay.h"
#include "platform/audio/audio_source.h"
#include "platform/core/animator.h"
#include "platform/physics/physics_components.h"
#include "platform/render/field_surface.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_components.h"
#include "platform/vehicle/vehicle_components.h"

namespace fw::app {

void registerGameClasses() {
    registerCoreComponents();
    registerUiComponents();
    registerAudioComponents();
    registerRenderComponents();
    registerPhysicsComponents();
    registerFieldComponents();
    registerVehicleComponents();
    registerFrontScripts();
    registerGameplayScripts();
}

}  // namespace fw::app
