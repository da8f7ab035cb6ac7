/*
 * Paints a push button in two passes: first the style's bare button, then the icon centred above
 * the word-wrapped caption, with the whole block centred vertically.
 */
#include "widgets/PictureButton.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace widgets {

PictureButton::PictureButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent)
{
}

void PictureButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Text and icon are cleared so that the style draws only the bevel and focus, not a second
    // caption.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);

    constexpr int Spacing = 4;
    // The content area is inset 2 pixels on each side.
    const QRect area = rect().adjusted(2, 2, -2, -2);
    const QRect textBounds = fontMetrics().boundingRect(area, Qt::AlignHCenter | Qt::TextWordWrap, text());
    const QSize picture = icon().isNull() ? QSize() : iconSize();
    // With a 16 pixel picture and 30 pixel text, the block is 50 high; in an area 90 high it
    // starts 20 below the top.
    const int contentHeight = textBounds.height() + (picture.isEmpty() ? 0 : picture.height() + Spacing);
    int top = area.top() + (area.height() - contentHeight) / 2;
    if (!picture.isEmpty()) {
        // The disabled icon mode and the disabled text colour match the button's enabled state.
        const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
        painter.drawPixmap(area.left() + (area.width() - picture.width()) / 2, top, icon().pixmap(picture, mode));
        top += picture.height() + Spacing;
    }
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(QRect(area.left(), top, area.width(), textBounds.height()), Qt::AlignHCenter | Qt::TextWordWrap, text());
}

} // namespace widgets
