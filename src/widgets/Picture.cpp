/*
 * Draws a pixmap unscaled from the top-left corner and sizes the widget to it.
 */
#include "widgets/Picture.h"

#include <QPainter>

namespace widgets {

Picture::Picture(QWidget* parent)
    : QWidget(parent)
{
}

void Picture::setPixmap(const QPixmap& pixmap)
{
    m_pixmap = pixmap;
    if (!m_pixmap.isNull())
        resize(m_pixmap.deviceIndependentSize().toSize());
    update();
}

QSize Picture::sizeHint() const
{
    return m_pixmap.isNull() ? QWidget::sizeHint() : m_pixmap.deviceIndependentSize().toSize();
}

void Picture::paintEvent(QPaintEvent*)
{
    if (m_pixmap.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_pixmap);
}

} // namespace widgets
