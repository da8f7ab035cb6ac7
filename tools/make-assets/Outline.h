#pragma once

#include <QPainterPath>
#include <QPointF>

#include <initializer_list>

// A closed outline through the given corners.
inline QPainterPath outline(std::initializer_list<QPointF> corners)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(corners));
    path.closeSubpath();
    return path;
}
