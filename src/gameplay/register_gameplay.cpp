/*
 * Adds the gameplay scene's script classes to the global class registry, each under a text equal
 * to its class name. The template argument picks the C++ type and the string is the name it is
 * looked up by, so the two have to change together. LevelScript is absent because it serves here
 * only as a base class.
 */
#include "gameplay/register_gameplay.h"

#include "cutscenes/CutSceneController.h"
#include "cutscenes/TypeWriterEffect.h"
#include "gameplay/GamePlayController.h"
#include "gameplay/VehiclePicture.h"
#include "harvest/Harvesting.h"
#include "harvest/MovingArrows.h"
#include "harvest/OntriggerTextureChange.h"
#include "harvest/grassgrow.h"
#include "onfoot/AimControllerForPerson.h"
#include "onfoot/AnimatorController.h"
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

// The includes above supply the complete types that the calls below need; a new script takes both
// an include and an add. Registering creates no script object.
void registerGameplayScripts() {
    auto& r = fw::ClassRegistry::global();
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
