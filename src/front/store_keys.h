#pragma once

#include <string_view>

/// The keys of the player's stored progress, each named after its own text. The texts are in
/// players' files: they never change, odd spellings included.
namespace store_key {

inline constexpr std::string_view Coin = "Coin";      // integer: the coin balance
inline constexpr std::string_view levels = "levels";  // integer: one past the last level done
// Integer: vehicle k (1 to 3) is owned when its key holds k; vehicle 0 is always owned.
inline constexpr std::string_view Car1 = "Car1";
inline constexpr std::string_view Car2 = "Car2";
inline constexpr std::string_view Car3 = "Car3";
inline constexpr std::string_view voluemvalue = "voluemvalue";  // float: the music volume
inline constexpr std::string_view Sfxvalue = "Sfxvalue";        // float: the effects volume

/// The ownership key of vehicle k; empty for vehicle 0 and for an index with no vehicle.
constexpr std::string_view ownership(int k) {
    switch (k) {
        case 1:
            return Car1;
        case 2:
            return Car2;
        case 3:
            return Car3;
        default:
            return {};
    }
}

}  // namespace store_key
