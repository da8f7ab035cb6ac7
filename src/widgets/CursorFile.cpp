/*
 * Reads a Windows cursor or icon file whole and checks its ICONDIR header. Qt's image reader then
 * decodes the first picture from the bytes in memory, in the format the header's type names. A
 * cursor's hotspot comes from its first directory entry, and an icon's is its centre. toCursor
 * turns the result into a QCursor.
 */
#include "widgets/CursorFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <QtEndian>

#include <stdexcept>

namespace widgets {
namespace {

// ICONDIR (6 bytes) and the first ICONDIRENTRY (16 bytes). In a cursor file (type 2) the entry's
// colour-planes and bit-count fields hold the hotspot's x and y.
constexpr int DirectorySize = 6;
constexpr int EntrySize = 16;
constexpr quint16 IconType = 1;
constexpr quint16 CursorType = 2;

// Reads a little-endian 16-bit field; callers have already checked that the buffer is at least 22
// bytes long.
quint16 word(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

[[noreturn]] void fail(const QString& path, const QString& reason)
{
    throw std::runtime_error(QStringLiteral("The pointer file %1 cannot be used: %2.")
                                 .arg(QDir::toNativeSeparators(path), reason)
                                 .toStdString());
}

} // namespace

CursorPicture readCursorFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(path, file.errorString());
    QByteArray bytes = file.readAll();
    if (bytes.size() < DirectorySize + EntrySize)
        fail(path, QStringLiteral("it is too short to be a cursor or icon file"));
    const quint16 type = word(bytes, 2);
    // The reserved word must be 0, the type must be 1 or 2, and the image count must be nonzero.
    if (word(bytes, 0) != 0 || (type != IconType && type != CursorType) || word(bytes, 4) == 0)
        fail(path, QStringLiteral("it is not a cursor or icon file"));

    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // The decoding format follows the header's type, not the file's extension.
    QImageReader reader(&buffer, type == CursorType ? "cur" : "ico");
    CursorPicture picture;
    picture.image = reader.read();
    if (picture.image.isNull())
        fail(path, reader.errorString());
    // The hotspot sits at offsets 4 and 6 of the first entry, that is bytes 10 and 12. A 32 by 32
    // icon gets (16, 16).
    picture.hotspot = type == CursorType ? QPoint(word(bytes, DirectorySize + 4), word(bytes, DirectorySize + 6))
                                         : QPoint(picture.image.width() / 2, picture.image.height() / 2);
    return picture;
}

QCursor toCursor(const CursorPicture& picture)
{
    return QCursor(QPixmap::fromImage(picture.image), picture.hotspot.x(), picture.hotspot.y());
}

} // namespace widgets
