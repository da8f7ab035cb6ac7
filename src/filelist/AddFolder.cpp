#include "filelist/AddFolder.h"

#include "filelist/BrowseForFolder.h"
#include "filelist/FileListing.h"
#include "filelist/FolderWalk.h"
#include "filelist/ListView.h"
#include "filelist/Paths.h"
#include "shell/MousePointer.h"
#include "shell/Prompts.h"
#include "shell/SettingsStore.h"
#include "shell/Trap.h"

namespace filelist {

void AppendFilesOfTree(ListView& list, const QString& folder, const QString& pattern, const WalkEnvironment& walk)
{
    ForEachFileOfTree(folder, pattern, walk, [&](const QStringList& files) { list.appendPaths(files); });
}

void AddAllVisioFilesInFolder(ListView& list, const FolderCommandEnvironment& environment)
{
    shell::Prompts& prompts = environment.walk.prompts;
    shell::SettingsStore& settings = environment.settings;
    shell::Trap trap(prompts, QStringLiteral("in Varnetta2021/08/31.Form1.PushButton4_Click "));
    const QString extensionKey = QString::fromLatin1(ExtensionKey);
    const QString lastFolderKey = QString::fromLatin1(LastFolderKey);

    QString extension;
    trap(100, [&] {
        extension =
            prompts.inputBox(QStringLiteral("Enter file extension to load:\r\r"
                                            "(* for all files, txt for all txt files, doc for all doc files, etc.)"),
                             QString(),
                             settings.read(extensionKey, QString::fromLatin1(ExtensionDefault)));
        if (!extension.isEmpty())
            settings.write(extensionKey, extension);
    });
    if (trap.condition(102, [&] { return extension.isEmpty(); }))
        return;

    QString lastFolder;
    QString chosen;
    trap(104, [&] {
        lastFolder = settings.read(lastFolderKey);
        chosen = BrowseForFolder(prompts, environment.owner, QStringLiteral("Please select folder:"), lastFolder);
    });
    if (trap.condition(106, [&] { return chosen.isEmpty(); }))
        return;
    trap(333, [&] { lastFolder = chosen; });
    trap(334, [&] { settings.write(lastFolderKey, lastFolder); });

    trap(108, [&] { environment.pointer.setMousePointer(shell::MousePointer::Hourglass); });
    QStringList folders;
    trap(110, [&] { folders = {chosen + Separator()}; });
    trap(112, [&] { GetSubDirectories2016(folders, true, environment.walk); });
    const QString pattern = QStringLiteral("*.") + extension;
    for (const QString& entry : std::as_const(folders))
        trap(118, [&] { list.appendPaths(AddableFilesInFolder(entry, pattern)); });
    trap(130, [&] { environment.pointer.setMousePointer(shell::MousePointer::Default); });
}

} // namespace filelist
