/*
 * Registers the four front-end scripts by name and gathers the values they hold for the state
 * dump. The level comes from a static member and needs no object, while the vehicle and volumes
 * are read through the controllers' registered instances.
 */
#include "front/register_front.h"

#include "front/LockLevelsController.h"
#include "front/MenuController.h"
#include "front/Splashtomain.h"
#include "front/TracktorSelection.h"
#include "platform/core/class_info.h"
#include "platform/ui/ui_components.h"

void registerFrontScripts() {
    auto& r = fw::ClassRegistry::global();
    r.add<Splashtomain>("Splashtomain");
    r.add<MenuController>("MenuController");
    r.add<LockLevelsController>("LockLevelsController");
    r.add<TracktorSelection>("TracktorSelection");
}

FrontValues frontValues() {
    FrontValues v;
    v.levelNo = MenuController::levelNo;
    if (const TracktorSelection* t = TracktorSelection::instance.get())
        v.currentCar = t->currentCar;
    // Each slider is tested by itself, so a missing one leaves only its own volume empty.
    if (const MenuController* m = MenuController::Intance.get()) {
        if (m->MusicSlider) v.musicVolume = m->MusicSlider->value();
        if (m->SfxSlider) v.sfxVolume = m->SfxSlider->value();
    }
    return v;
}
