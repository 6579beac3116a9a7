#include "app/game_classes.h"

#include "cutscenes/CutSceneController.h"
#include "cutscenes/TypeWriterEffect.h"
#include "front/register_front.h"
#include "gameplay/GamePlayController.h"
#include "gameplay/VehiclePicture.h"
#include "harvest/Harvesting.h"
#include "harvest/MovingArrows.h"
#include "harvest/OntriggerTextureChange.h"
#include "harvest/grassgrow.h"
#include "onfoot/AimControllerForPerson.h"
#include "onfoot/AnimatorController.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/engine_note.h"
#include "platform/core/animator.h"
#include "platform/physics/physics_components.h"
#include "platform/render/field_surface.h"
#include "platform/render/grain_heap.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_components.h"
#include "platform/vehicle/vehicle_components.h"
#include "staging/ActiveTracktor.h"
#include "staging/FailPanel.h"
#include "staging/FailPassController.h"
#include "staging/FailReason.h"
#include "staging/FinishCamMove.h"
#include "staging/GamePlayTimeCounter.h"
#include "staging/LevelsController.h"
#include "staging/TPCpanelsControls.h"
#include "staging/bikeControls.h"
#include "tractor/playerScript.h"

namespace fw::app {

namespace {

// The gameplay scene's scripts; one place names them all, so no script folder includes another
// only to register it.
void registerGameplayScripts() {
    auto& r = ClassRegistry::global();
    r.add<GamePlayController>("GamePlayController");
    r.add<ActiveTracktor>("ActiveTracktor");
    r.add<VehiclePicture>("VehiclePicture");
    r.add<LevelsController>("LevelsController");
    r.add<GamePlayTimeCounter>("GamePlayTimeCounter");
    r.add<TPCpanelsControls>("TPCpanelsControls");
    r.add<bikeControls>("bikeControls");
    r.add<FinishCamMove>("FinishCamMove");
    r.add<playerScript>("playerScript");
    r.add<FailPassController>("FailPassController");
    r.add<FailReason>("FailReason");
    r.add<FailPanel>("FailPanel");
    r.add<Harvesting>("Harvesting");
    r.add<CutSceneController>("CutSceneController");
    r.add<TypeWriterEffect>("TypeWriterEffect");
    r.add<OntriggerTextureChange>("OntriggerTextureChange");
    r.add<grassgrow>("grassgrow");
    r.add<MovingArrows>("MovingArrows");
    r.add<AimControllerForPerson>("AimControllerForPerson");
    r.add<AnimatorController>("AnimatorController");
}

}  // namespace

void registerGameClasses() {
    registerCoreComponents();
    registerUiComponents();
    registerAudioComponents();
    registerRenderComponents();
    registerPhysicsComponents();
    registerFieldComponents();
    registerVehicleComponents();
    registerGrainComponents();
    registerEngineNoteComponents();
    registerFrontScripts();
    registerGameplayScripts();
}

}  // namespace fw::app
