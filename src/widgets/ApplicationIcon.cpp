/*
 * Builds one QIcon from the sized picture files in the program's folder, adding one pixmap for
 * each file that exists.
 */
#include "widgets/ApplicationIcon.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

#include <stdexcept>

namespace widgets {

QIcon loadApplicationIcon(const QString& applicationPath)
{
    QIcon icon;
    const QDir folder(applicationPath);
    for (const char* name : ApplicationIconFiles) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        // A missing file is skipped, so an icon with fewer sizes is accepted.
        if (!QFileInfo::exists(path))
            continue;
        QImageReader reader(path);
        const QImage image = reader.read();
        // A file that exists but does not decode stops the load, with the reader's reason in the
        // message.
        if (image.isNull()) {
            throw std::runtime_error(QStringLiteral("The application icon %1 cannot be read (%2); reinstall Ossiline "
                                                    "to restore it.")
                                         .arg(QDir::toNativeSeparators(path), reader.errorString())
                                         .toStdString());
        }
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace widgets
