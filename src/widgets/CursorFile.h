#pragma once

#include <QImage>
#include <QPoint>
#include <QString>

class QCursor;

namespace widgets {

// One pointer picture read from a Windows cursor (.cur) or icon (.ico) file.
struct CursorPicture
{
    QImage image;
    QPoint hotspot; // a cursor file's own hotspot; the centre for an icon file
};

// Reads the first picture of a .cur or .ico file and its hotspot. The kind is taken from the file's
// header, not its name. Throws std::runtime_error naming the file and what is wrong with it.
CursorPicture readCursorFile(const QString& path);

// A pointer showing picture with its hotspot.
QCursor toCursor(const CursorPicture& picture);

} // namespace widgets
