#pragma once

#include <QString>

namespace core {
class Prompts;
class SettingsStore;
} // namespace core

namespace filelist {

class ListView;

inline constexpr const char* SnapshotKey = "Snapshot";
inline constexpr const char* SnapshotScrambleKey = "marlowen";

// The samples folder beside the program: the program folder, "/Samples/".
QString samplesFolder(const QString& applicationPath);

// Records the files directly in the samples folder (hidden ones too, in directory order) as their
// full paths joined by "|", scrambled, in the setting "Snapshot". No samples store an empty value.
void TakeSampleSnapshot(core::SettingsStore& settings, const QString& applicationPath);

// What loading the samples needs.
struct SampleEnvironment
{
    core::Prompts& prompts;
    core::SettingsStore& settings;
    QString applicationPath;
};

// Appends every recorded sample file that still exists and is not listed yet (exact text), in the
// record's order, then asks whether to open the samples folder and opens it in the desktop's file
// manager on Yes. The question comes after every load. Throws on failure; what was added stays.
void LoadSampleFiles(ListView& list, const SampleEnvironment& environment);

// "Load Sample/Example Files": LoadSampleFiles, with failures reported in the error box.
void LoadSamples(ListView& list, const SampleEnvironment& environment);

} // namespace filelist
