#include "widgets/ApplyFaceColour.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QRadioButton>

#include <stdexcept>

namespace widgets {
namespace {

// A QFrame counts as a frame only as itself: list views, text editors and scroll areas derive
// from QFrame too, and they keep their own background.
bool takesFaceColour(const QWidget* widget)
{
    return qobject_cast<const QRadioButton*>(widget) || qobject_cast<const QCheckBox*>(widget)
           || qobject_cast<const QGroupBox*>(widget) || qobject_cast<const QLabel*>(widget)
           || widget->metaObject() == &QFrame::staticMetaObject;
}

void fillWith(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

void ApplyFaceColour(QWidget* form)
{
    if (!form)
        throw std::invalid_argument("There is no window to colour.");
    const QColor face = QGuiApplication::palette().color(QPalette::Active, QPalette::Button);
    fillWith(form, face);
    const auto descendants = form->findChildren<QWidget*>();
    for (QWidget* widget : descendants) {
        if (takesFaceColour(widget))
            fillWith(widget, face);
    }
}

} // namespace widgets
