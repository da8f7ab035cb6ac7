#pragma once

#include <QString>

namespace shell {
class SettingsStore;
}

namespace filelist {

// Records the sample drawings beside the program in the setting "Snapshot".
void TakeSampleSnapshot(shell::SettingsStore& settings, const QString& applicationPath);

} // namespace filelist
