#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>

#include <vector>

// Windows icon (.ico) and cursor (.cur) files: a directory of images, each a 32-bit BGRA bitmap
// with its 1-bit transparency mask, the form every Windows version and Qt's ico plugin read.
struct IconImage
{
    QImage image; // at most 256 x 256
    QPoint hotspot; // cursors only
};

enum class IconKind { Icon = 1, Cursor = 2 };

QByteArray encodeIconFile(IconKind kind, const std::vector<IconImage>& images);
