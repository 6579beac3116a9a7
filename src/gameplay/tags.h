#pragma once

#include <array>
#include <string_view>

#include "platform/core/game_object.h"

/// The tags that scene objects carry and the scripts react to, each named after its own text.
/// The texts are the scene content's: scene files spell them exactly so.
namespace tag {

inline constexpr std::string_view EndGame = "EndGame";  // a fail zone
inline constexpr std::string_view Finish = "Finish";    // a level's finish zone
inline constexpr std::string_view arrows = "arrows";    // a guide arrow, gone once reached
inline constexpr std::string_view vfx = "vfx";          // an effect marker, gone once reached
inline constexpr std::string_view BikeParticles = "BikeParticles";  // gone once the tractor is in
inline constexpr std::string_view Player = "Player";      // what the field patches answer to
inline constexpr std::string_view ShowGate = "ShowGate";  // showroom gate
inline constexpr std::string_view VehicleSelectionPanel = "VehicleSelectionPanel";  // the counter
inline constexpr std::string_view DriveTrackTor = "DriveTrackTor";  // boarding beside the tractor
inline constexpr std::string_view pickSprayMachine = "pickSprayMachine";  // level 4's sprayer
inline constexpr std::string_view effecton = "effecton";    // the work zone over a field
inline constexpr std::string_view land = "land";            // a field patch, counted once
inline constexpr std::string_view grassgrow = "grassgrow";  // a grass patch
inline constexpr std::string_view Gate = "Gate";
inline constexpr std::string_view Gate1 = "Gate1";
inline constexpr std::string_view Pudina = "Pudina";        // level 1's marker on the ride
inline constexpr std::string_view AimT = "AimT";            // level 1's stop before the mid scene
inline constexpr std::string_view BikeToTCP = "BikeToTCP";  // where the rider gets off
inline constexpr std::string_view Wheat = "Wheat";          // a plant the harvester cuts
inline constexpr std::string_view DropStoreThings = "DropStoreThings";  // level 4's drop point
inline constexpr std::string_view petrolpump = "petrolpump";  // the station of a level's next goal
inline constexpr std::string_view StoreGate = "StoreGate";    // the store gate the tractor touches

/// Every tag above: each is tested by some script, and a scene check holds the scenes to them.
inline constexpr std::array all{EndGame,       Finish,
                                arrows,        vfx,
                                BikeParticles, Player,
                                ShowGate,      VehicleSelectionPanel,
                                DriveTrackTor, pickSprayMachine,
                                effecton,      land,
                                grassgrow,     Gate,
                                Gate1,         Pudina,
                                AimT,          BikeToTCP,
                                Wheat,         DropStoreThings,
                                petrolpump,    StoreGate};

/// Tags that no script tests, with why objects carry them all the same.
struct RuntimeTag {
    std::string_view text;
    const char* why;
};
inline constexpr RuntimeTag runtimeOnly[] = {
    {fw::GameObject::kUntagged, "the runtime's tag for an object that names none"},
};

}  // namespace tag
