#pragma once

#include <QString>

namespace core {
class SettingsStore;
}

namespace options {

inline constexpr const char* Option1Key = "Option1";
inline constexpr const char* Option2Key = "Option2";
inline constexpr const char* Text1Key = "Text1";
inline constexpr const char* LastFolderDotKey = "LastFolderDot";

// Defaults of the two option keys as stored texts: "Save results to this folder:" is selected.
inline constexpr const char* Option1Default = "1";
inline constexpr const char* Option2Default = "0";

// Mirrors both option states in the store ("True"/"False").
void storeOptionStates(core::SettingsStore& settings, bool option1, bool option2);

} // namespace options
