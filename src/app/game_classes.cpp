/*
 * Fills the global class registry with the engine's components and the game's scripts, so that
 * scene files can name them. registerGameClasses goes through the platform and front groups, whose
 * functions live with their own code, and then registerGameplayScripts, which passes its scripts
 * one by one through add(). The program's start calls it before creating the Engine, and prints
 * the same registry for --schema.
 */
#include "app/game_classes.h"

#include <type_traits>

#include "cutscenes/CutSceneController.h"
#include "cutscenes/TypeWriterEffect.h"
#include "front/register_front.h"
#include "gameplay/GamePlayController.h"
#include "gameplay/LevelScript.h"
#include "gameplay/VehiclePicture.h"
#include "harvest/Harvesting.h"
#include "harvest/MovingArrows.h"
#include "harvest/OntriggerTextureChange.h"
#include "harvest/grassgrow.h"
#include "onfoot/AimControllerForPerson.h"
#include "onfoot/AnimatorController.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/engine_note.h"
#include "platform/audio/machine_sound.h"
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

// A gameplay script reaches the controller and the director as references: a scene that holds
// one holds one of each, which the loader checks.
template <class T>
void add(const char* name) {
    // The name is passed apart from the type, so renaming a C++ class need not touch the scene
    // files, while changing the string changes what they have to say.
    auto& r = ClassRegistry::global();
    r.add<T>(name);
    // is_base_of needs T to be a complete type, which is why the scripts' headers are included
    // above rather than forward-declared. For a T outside LevelScript the branch is dropped at
    // compile time and no requirement is recorded.
    if constexpr (std::is_base_of_v<LevelScript, T>) {
        r.needsOne<T, GamePlayController>();
        r.needsOne<T, CutSceneController>();
    }
}

// The gameplay scene's scripts; one place names them all, so no script folder includes another
// only to register it.
void registerGameplayScripts() {
    // The two classes that add() requires, GamePlayController and CutSceneController, are in this
    // same list, so a scene can name them.
    add<GamePlayController>("GamePlayController");
    add<ActiveTracktor>("ActiveTracktor");
    add<VehiclePicture>("VehiclePicture");
    add<LevelsController>("LevelsController");
    add<GamePlayTimeCounter>("GamePlayTimeCounter");
    add<TPCpanelsControls>("TPCpanelsControls");
    add<bikeControls>("bikeControls");
    add<FinishCamMove>("FinishCamMove");
    add<playerScript>("playerScript");
    add<FailPassController>("FailPassController");
    add<FailReason>("FailReason");
    add<FailPanel>("FailPanel");
    add<Harvesting>("Harvesting");
    add<CutSceneController>("CutSceneController");
    add<TypeWriterEffect>("TypeWriterEffect");
    add<OntriggerTextureChange>("OntriggerTextureChange");
    add<grassgrow>("grassgrow");
    add<MovingArrows>("MovingArrows");
    add<AimControllerForPerson>("AimControllerForPerson");
    add<AnimatorController>("AnimatorController");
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
    registerMachineSoundComponents();
    registerFrontScripts();
    registerGameplayScripts();
}

}  // namespace fw::app
