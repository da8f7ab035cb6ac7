#pragma once

#include <QImage>
#include <QPoint>

// The small pictures: pointers, button arrows and the application's mark.

// The pointing hand, 32 x 32, and where its fingertip is.
QImage drawHandPointer();
inline constexpr QPoint HandPointerHotspot{12, 1};

// A page with a move arrow, for dragging list items; size is 32 or 16.
QImage drawDragPicture(int size);

enum class ArrowDirection { Up, Down };
// A solid arrow for the Move Up / Move Down buttons, 32 x 32.
QImage drawArrow(ArrowDirection direction);

// The application icon: several pages joined into one, at any size.
QImage drawApplicationMark(int size);
