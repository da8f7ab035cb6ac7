/*
 * Wraps the prompts' open-file dialog behind a property-style component: the caller sets Flags,
 * DialogTitle, Filter and MaxFileSize, calls ShowOpen, and reads FileName. ShowOpen turns the
 * chosen paths into one string, either a full path or a common folder plus relative names joined
 * by NUL characters. It throws when that string and its closing NUL exceed MaxFileSize.
 */
#include "filelist/CommonDialog.h"

#include "files/Paths.h"
#include "core/Prompts.h"

#include <QStringList>
#include <QWidget>

namespace filelist {
namespace {

// The folder that holds every chosen file, and each file's path below it.
QString multipleSelection(const QStringList& paths)
{
    const QChar separator = files::Separator();
    // Start from the first file's folder and go up until it holds all the others.
    QString folder = paths.first().left(paths.first().lastIndexOf(separator) + 1);
    for (const QString& path : paths) {
        while (!folder.isEmpty() && !path.startsWith(folder))
            folder.truncate(folder.lastIndexOf(separator, folder.size() - 2) + 1);
    }
    QStringList parts;
    // The folder part loses its trailing separator unless it is a single character.
    parts << (folder.size() > 1 ? folder.chopped(1) : folder);
    for (const QString& path : paths)
        parts << path.mid(folder.size());
    return parts.join(QChar(u'\0'));
}

} // namespace

CommonDialogError::CommonDialogError(int number, const char* description)
    : std::runtime_error(description)
    , m_number(number)
{
}

CommonDialog::CommonDialog(core::Prompts& prompts, QWidget* owner)
    : QObject(owner)
    , m_prompts(prompts)
    , m_owner(owner)
{
}

void CommonDialog::ShowOpen()
{
    core::OpenFilesRequest request;
    request.title = DialogTitle;
    // Only the first description|pattern pair is used, and its pattern may list several masks
    // separated by ';'.
    const QStringList filter = Filter.split(u'|');
    request.filterDescription = filter.value(0);
    request.patterns = filter.value(1).split(u';', Qt::SkipEmptyParts);
    request.allowMultiple = (Flags & AllowMultiSelect) != 0;

    // FileName is cleared first, so it stays empty when the check below throws.
    FileName.clear();
    const QStringList chosen = m_prompts.openFiles(m_owner, request);
    QString result;
    if (chosen.size() == 1)
        result = chosen.first();
    else if (chosen.size() > 1)
        result = multipleSelection(chosen);
    // For example, with the default 30000, a result of 29999 characters fits and one of 30000
    // throws.
    if (result.size() + 1 > MaxFileSize)
        throw CommonDialogError(BufferTooSmall, "The file name buffer is too small to hold the selected file names");
    FileName = result;
}

} // namespace filelist
