#include "filelist/Samples.h"

namespace filelist {

void TakeSampleSnapshot(shell::SettingsStore&, const QString&)
{
}

} // namespace filelist
