/*
 * Stores the program's sample files as one scrambled settings value and later puts them back into
 * a list. TakeSampleSnapshot writes the record that LoadSampleFiles reads, both under the same key
 * and scramble key, and LoadSamples wraps the load in an error trap.
 */
#include "filelist/Samples.h"

#include "files/FileListing.h"
#include "filelist/ListView.h"
#include "files/Paths.h"
#include "core/Prompts.h"
#include "core/Scramble.h"
#include "core/SettingsStore.h"
#include "core/Trap.h"

namespace filelist {
namespace {

const QChar RecordSeparator = u'|';

} // namespace

QString samplesFolder(const QString& applicationPath)
{
    // With "/opt/app" this gives "/opt/app/Samples/"; the trailing separator lets callers append a
    // file name directly.
    return applicationPath + files::Separator() + QStringLiteral("Samples") + files::Separator();
}

void TakeSampleSnapshot(core::SettingsStore& settings, const QString& applicationPath)
{
    const QString folder = samplesFolder(applicationPath);
    QStringList paths;
    // The names come sorted by ListedBefore, and only readable regular files pass; "*.*" matches
    // every name, with or without extension.
    for (const QString& name : files::ListFilesInFolder(folder, QStringLiteral("*.*")))
        paths << folder + name;
    settings.write(QString::fromLatin1(SnapshotKey),
                   core::ScrambleText(paths.join(RecordSeparator), QString::fromLatin1(SnapshotScrambleKey)));
}

void LoadSampleFiles(ListView& list, const SampleEnvironment& environment)
{
    const QString record = environment.settings.read(QString::fromLatin1(SnapshotKey), core::booleanText(false));
    const QString plain = core::UnscrambleText(record, QString::fromLatin1(SnapshotScrambleKey));
    // Skipping empty parts makes an empty record load nothing, and the exists test drops files
    // removed since the snapshot.
    for (const QString& path : plain.split(RecordSeparator, Qt::SkipEmptyParts)) {
        if (files::PathExists(path) && !ListContainsPath(list, path))
            list.append(path);
    }
    // Asked whether or not any file was added.
    const auto answer = environment.prompts.messageBox(
        QStringLiteral("Would you like this software to open the folder where these sample files are stored "
                       "(so that you can view them before working with them)?"),
        QString(),
        core::MessageButtons::YesNo,
        core::MessageIcon::None);
    // Handed to the desktop's own "open folder", never to a shell command line; its result is not
    // checked, as there is nothing more to do when the folder cannot be shown.
    if (answer == core::MessageAnswer::Yes)
        environment.prompts.openFolder(samplesFolder(environment.applicationPath));
}

void LoadSamples(ListView& list, const SampleEnvironment& environment)
{
    core::Trap trap(environment.prompts, QStringLiteral("in Varnetta2021/08/31.Form1.PushButton11_Click "));
    trap(100, [&] { LoadSampleFiles(list, environment); });
}

} // namespace filelist
