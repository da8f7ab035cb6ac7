#include "shell/CursorFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>

#include <stdexcept>

namespace shell {
namespace {

    std::runtime_error unreadable(const QString& path, const QString& reason)
    {
        return std::runtime_error(
            QStringLiteral("The pointer file %1 cannot be used: %2").arg(QDir::toNativeSeparators(path), reason).toStdString());
    }

    quint16 littleEndian16(const QByteArray& bytes, int offset)
    {
        return static_cast<quint16>(static_cast<unsigned char>(bytes.at(offset))
                                    | static_cast<unsigned char>(bytes.at(offset + 1)) << 8);
    }

} // namespace

QCursor loadCursorFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw unreadable(path, file.errorString());
    const QByteArray bytes = file.readAll();
    // A cursor file starts with a 6-byte header (reserved 0, type 2, image count) and a 16-byte
    // directory entry per image whose bytes 4 to 7 hold the hotspot.
    constexpr int HeaderSize = 6;
    constexpr int EntrySize = 16;
    if (bytes.size() < HeaderSize + EntrySize || littleEndian16(bytes, 0) != 0 || littleEndian16(bytes, 2) != 2
        || littleEndian16(bytes, 4) == 0)
        throw unreadable(path, QStringLiteral("it is not a cursor file"));
    const int hotX = littleEndian16(bytes, HeaderSize + 4);
    const int hotY = littleEndian16(bytes, HeaderSize + 6);

    // Qt's icon reader reads cursor files once they carry the icon type in their header.
    QByteArray asIcon = bytes;
    asIcon[2] = 1;
    const QImage image = QImage::fromData(asIcon, "ICO");
    if (image.isNull())
        throw unreadable(path, QStringLiteral("its picture cannot be read"));
    return QCursor(QPixmap::fromImage(image), hotX, hotY);
}

} // namespace shell
