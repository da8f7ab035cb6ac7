/*
 * Applies an optional skin from the program's folder: the face colour and then the file's style
 * sheet.
 */
#include "widgets/Skin.h"

#include "widgets/ApplyFaceColour.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <stdexcept>

namespace widgets {

void ApplySkin(QWidget* form, const QString& applicationPath)
{
    const QString skinPath = QDir(applicationPath).filePath(QString::fromLatin1(SkinFileName));
    // Without the skin file, the window is left as it was.
    if (!QFileInfo(skinPath).isFile())
        return;
    // The colour is applied before the file is opened, so it stays even when the read fails and
    // the call throws.
    widgets::ApplyFaceColour(form);
    QFile skin(skinPath);
    if (!skin.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("The skin file %1 cannot be read: %2")
                                     .arg(QDir::toNativeSeparators(skinPath), skin.errorString())
                                     .toStdString());
    // The file is read as UTF-8.
    form->setStyleSheet(QString::fromUtf8(skin.readAll()));
}

} // namespace widgets
