/*
 * Turns on background filling, so the form paints its palette's Window colour.
 */
#include "windows/ApplyFaceColour.h"

#include <QWidget>

namespace windows {

void ApplyFaceColour(QWidget* form)
{
    form->setAutoFillBackground(true);
}

} // namespace windows
