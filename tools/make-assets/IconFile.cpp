/*
 * Builds an icon or cursor file in memory. encodeIconFile first encodes every image with
 * encodeBitmap, then writes a six-byte header, one sixteen-byte directory entry per image and the
 * bitmaps in that same order. Encoding first means each bitmap's size is known, so each entry's
 * offset can be written before any bitmap bytes. put16 and put32 write every multi-byte field
 * little-endian.
 */
#include "IconFile.h"

#include <QtEndian>

namespace {

void put16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// BITMAPINFOHEADER, then the colour rows and the mask rows, both bottom-up. The header's height
// counts both halves, as the format requires.
QByteArray encodeBitmap(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int width = image.width();
    const int height = image.height();
    // Each mask row is padded to whole 32-bit words: width 16 or 32 gives (width + 31) / 32 * 4 =
    // 4 bytes, width 48 gives 8.
    const int maskStride = ((width + 31) / 32) * 4;

    QByteArray out;
    put32(out, 40);
    put32(out, static_cast<quint32>(width));
    put32(out, static_cast<quint32>(height * 2));
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);
    // Image-size field: colour bytes plus mask bytes. For 32 x 32 that is 32 * 32 * 4 = 4096 plus
    // 4 * 32 = 128, so 4224.
    put32(out, static_cast<quint32>(width * height * 4 + maskStride * height));
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);

    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = image.pixel(x, y);
            // A fully transparent pixel gets its colour bytes zeroed; its alpha byte and its mask
            // bit both still mark it transparent.
            const bool transparent = qAlpha(pixel) == 0;
            out.append(static_cast<char>(transparent ? 0 : qBlue(pixel)));
            out.append(static_cast<char>(transparent ? 0 : qGreen(pixel)));
            out.append(static_cast<char>(transparent ? 0 : qRed(pixel)));
            out.append(static_cast<char>(qAlpha(pixel)));
        }
    }
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row(maskStride, '\0');
        for (int x = 0; x < width; ++x) {
            // Mask bits run from the high bit down: x = 0 sets 0x80 of byte 0, and x = 9 sets 0x40
            // of byte 1. A set bit means transparent.
            if (qAlpha(image.pixel(x, y)) == 0)
                row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
        }
        out.append(row);
    }
    return out;
}

} // namespace

QByteArray encodeIconFile(IconKind kind, const std::vector<IconImage>& images)
{
    std::vector<QByteArray> bitmaps;
    for (const IconImage& entry : images)
        bitmaps.push_back(encodeBitmap(entry.image));

    QByteArray out;
    put16(out, 0);
    put16(out, static_cast<quint16>(kind));
    put16(out, static_cast<quint16>(images.size()));

    // The first bitmap starts after the 6-byte header and the 16-byte directory entries. With two
    // images that is 6 + 32 = 38.
    quint32 offset = 6 + 16 * static_cast<quint32>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const IconImage& entry = images[i];
        // A size of 256 is written as 0.
        out.append(static_cast<char>(entry.image.width() & 0xff));
        out.append(static_cast<char>(entry.image.height() & 0xff));
        out.append('\0'); // no palette
        out.append('\0');
        if (kind == IconKind::Cursor) {
            // In a cursor the planes and bit-count fields carry the hotspot.
            put16(out, static_cast<quint16>(entry.hotspot.x()));
            put16(out, static_cast<quint16>(entry.hotspot.y()));
        } else {
            put16(out, 1);
            put16(out, 32);
        }
        put32(out, static_cast<quint32>(bitmaps[i].size()));
        put32(out, offset);
        // Each later offset moves on by the previous bitmap's size. This matches the order in
        // which the loop below appends them.
        offset += static_cast<quint32>(bitmaps[i].size());
    }
    for (const QByteArray& bitmap : bitmaps)
        out.append(bitmap);
    return out;
}
