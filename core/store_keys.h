#pragma once
// The keys of the stored-integer store, each written once here: every read and write of a key
// names it through this header, and the save scheduler is told which of them are progress.

#include <array>
#include <string>
#include <vector>

namespace core::keys {

inline constexpr char kLevel[] = "level";                // the level the game scene opens on
inline constexpr char kHighestLevel[] = "highestLevel";  // the furthest level reached
inline constexpr char kTipsLeft[] = "tipsLeft";          // tips the player holds
// The one-time start grant's own key, lower-case as the grant writes it; nothing reads it.
inline constexpr char kTipsLeftGrant[] = "tipsleft";
inline constexpr char kFirstTime[] = "firstTime";  // the tips' first-run grant was given
inline constexpr char kKeyGiven[] = "keygiven";    // the level start grant was given
inline constexpr char kPreviousDay[] = "PreviousDay";  // day of the month of the last daily gift
// Its whole date, yyyymmdd; missing (0) in saves made before it.
inline constexpr char kPreviousDate[] = "PreviousDate";
inline constexpr char kBack[] = "back";  // the home scene was reached by the game's back button
inline constexpr char kMusic[] = "Music";                // 1: music off
inline constexpr char kSoundEffects[] = "SoundEffects";  // 1: effects on
inline constexpr char kVibration[] = "Vibration";        // 1: vibration on

// The keys whose loss a player would notice as lost progress; a change to one is saved at the
// end of its frame. The settings and the navigation flag wait for the once-a-second save.
inline constexpr std::array<const char*, 7> kProgress = {
    kLevel, kHighestLevel, kTipsLeft, kFirstTime, kKeyGiven, kPreviousDay, kPreviousDate};

inline std::vector<std::string> progressKeys() {
  return {kProgress.begin(), kProgress.end()};
}

// Every key the game stores.
inline constexpr std::array<const char*, 12> kAll = {
    kLevel,      kHighestLevel, kTipsLeft, kTipsLeftGrant, kFirstTime,    kKeyGiven,
    kPreviousDay, kPreviousDate, kBack,     kMusic,         kSoundEffects, kVibration};

}  // namespace core::keys
