/*
 * Implements the "Add All Visio Files In Folder" command and the tree expansion that drops reuse.
 * The command asks for an extension and a folder, and both answers are stored in the SettingsStore
 * so that they come back as defaults next time. The chosen folder goes in as a one-entry list that
 * GetSubDirectories2016 walks in place, and each resulting entry's addable files are appended in
 * one update per folder. All steps run under a Trap, so a failing step is reported and the rest
 * still run.
 */
#include "filelist/AddFolder.h"

#include "filelist/BrowseForFolder.h"
#include "files/FileListing.h"
#include "files/FolderWalk.h"
#include "filelist/ListView.h"
#include "files/Paths.h"
#include "core/MousePointer.h"
#include "core/Prompts.h"
#include "core/SettingsStore.h"
#include "core/Trap.h"

namespace filelist {

void AppendFilesOfTree(ListView& list, const QString& folder, const QString& pattern, const files::WalkEnvironment& walk)
{
    // ForEachFileOfTree hands over files in batches, and each batch goes into the list with a
    // single appendPaths.
    files::ForEachFileOfTree(folder, pattern, walk, [&](const QStringList& files) { list.appendPaths(files); });
}

void AddAllVisioFilesInFolder(ListView& list, const FolderCommandEnvironment& environment)
{
    core::Prompts& prompts = environment.walk.prompts;
    core::SettingsStore& settings = environment.settings;
    core::Trap trap(prompts, QStringLiteral("in Varnetta2021/08/31.Form1.PushButton4_Click "));
    const QString extensionKey = QString::fromLatin1(ExtensionKey);
    const QString lastFolderKey = QString::fromLatin1(LastFolderKey);

    QString extension;
    // An empty answer, from cancel or a cleared box, is not written back, so the last stored
    // extension stays the next default.
    trap(100, [&] {
        extension =
            prompts.inputBox(QStringLiteral("Enter file extension to load:\r\r"
                                            "(* for all files, txt for all txt files, doc for all doc files, etc.)"),
                             QString(),
                             settings.read(extensionKey, QString::fromLatin1(ExtensionDefault)));
        if (!extension.isEmpty())
            settings.write(extensionKey, extension);
    });
    // A throwing test counts as true, which ends the command.
    if (trap.condition(102, [&] { return extension.isEmpty(); }))
        return;

    QString lastFolder;
    QString chosen;
    // The stored last folder is the browser's starting point; on the first run, read gets no
    // default here.
    trap(104, [&] {
        lastFolder = settings.read(lastFolderKey);
        chosen = BrowseForFolder(prompts, environment.owner, QStringLiteral("Please select folder:"), lastFolder);
    });
    if (trap.condition(106, [&] { return chosen.isEmpty(); }))
        return;
    trap(333, [&] { lastFolder = chosen; });
    // The choice is saved before the walk, so it is kept even if listing the files fails later.
    trap(334, [&] { settings.write(lastFolderKey, lastFolder); });

    // The hourglass is set back at 130. Because Trap never stops the command, that reset runs even
    // when steps in between fail.
    trap(108, [&] { environment.pointer.setMousePointer(core::MousePointer::Hourglass); });
    QStringList folders;
    // The entry carries a trailing separator, which AddableFilesInFolder drops again by chopping
    // the last character.
    trap(110, [&] { folders = {chosen + files::Separator()}; });
    trap(112, [&] { files::GetSubDirectories2016(folders, true, environment.walk); });
    // For example, "vsd" gives "*.vsd". "*" gives "*.*", which MatchesWildcard also lets match
    // names without a dot.
    const QString pattern = QStringLiteral("*.") + extension;
    // Each folder has its own trapped statement, so a failure in one folder is reported and the
    // remaining folders are still listed.
    for (const QString& entry : std::as_const(folders))
        trap(118, [&] { list.appendPaths(files::AddableFilesInFolder(entry, pattern)); });
    trap(130, [&] { environment.pointer.setMousePointer(core::MousePointer::Default); });
}

} // namespace filelist
