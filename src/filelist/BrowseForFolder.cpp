#include "filelist/BrowseForFolder.h"

#include "core/Prompts.h"

#include <QDir>

namespace filelist {

QString BrowseForFolder(core::Prompts& prompts, QWidget* owner, const QString& prompt, const QString& initialFolder)
{
    // An empty answer means the user cancelled.
    const QString chosen = prompts.browseForFolder(owner, prompt, initialFolder);
    if (chosen.isEmpty())
        return {};
    // cleanPath removes a trailing separator and doubled separators, so "/home/u/x/" becomes
    // "/home/u/x" (in native separators). A root is then given its separator back.
    QString folder = QDir::toNativeSeparators(QDir::cleanPath(chosen));
    if (QDir(folder).isRoot() && !folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return folder;
}

} // namespace filelist
