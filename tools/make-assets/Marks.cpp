/*
 * Paints the small pictures as QPainter paths. Each shape is built by uniting rounded rectangles
 * and outline() polygons into one path, simplifying it, then filling and stroking it on a
 * transparent image. The drag picture, arrows and application mark are painted on a 128 or 256
 * pixel square and shrunk with downscaled. The hand pointer is painted directly at its final 32
 * pixels. Every function returns non-premultiplied ARGB32.
 */
#include "Marks.h"

#include "Outline.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

namespace {

QImage transparentImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // Untouched pixels keep alpha 0. encodeBitmap turns these into set mask bits and zeroed
    // colour.
    image.fill(Qt::transparent);
    return image;
}

QPainterPath roundedRect(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// Small pictures are drawn four times larger and scaled down, which gives clean edges without
// hand-placed pixels.
QImage downscaled(const QImage& large, int size)
{
    // The large images are always square, so ignoring the aspect ratio changes nothing. Smooth
    // scaling averages each 4 x 4 block for 128 to 32, or 8 x 8 for 128 to 16.
    return large.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

} // namespace

QImage drawHandPointer()
{
    QPainterPath hand = roundedRect({9.5, 1.5, 6, 20}, 3); // index finger
    hand = hand.united(roundedRect({15, 11.5, 5, 11}, 2.5)); // middle finger
    hand = hand.united(roundedRect({19.5, 12.5, 4.5, 11}, 2.25)); // ring finger
    hand = hand.united(roundedRect({23.5, 14, 4.5, 10}, 2.25)); // little finger
    hand = hand.united(roundedRect({9.5, 17, 18.5, 11}, 4)); // palm
    hand = hand.united(roundedRect({11.5, 24, 14.5, 6.5}, 1.5)); // wrist
    QTransform thumb;
    thumb.translate(11, 23);
    thumb.rotate(40);
    // The thumb is an 11 x 5 bar whose right end sits on the origin. Rotating it 40 degrees about
    // (11, 23) in Qt's y-down coordinates makes it reach up and to the left from the palm.
    hand = hand.united(thumb.map(roundedRect({-10, -2.5, 11, 5}, 2.5)));
    // Simplifying merges the overlapping finger, palm and thumb pieces into one outline. Otherwise
    // the black pen would also stroke the seams inside the hand.
    hand = hand.simplified();

    QImage image = transparentImage(32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.0));
    painter.setBrush(Qt::white);
    painter.drawPath(hand);
    // These three short strokes separate the fingers inside the shape. They are drawn after the
    // path so they lie on top of its white fill.
    painter.drawLine(QPointF(15, 14), QPointF(15, 18.5));
    painter.drawLine(QPointF(19.5, 15), QPointF(19.5, 19.5));
    painter.drawLine(QPointF(23.5, 16.5), QPointF(23.5, 20.5));
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage drawDragPicture(int size)
{
    QImage large = transparentImage(128);
    QPainter painter(&large);
    painter.setRenderHint(QPainter::Antialiasing);

    // A page with a folded corner and a few lines of text.
    const QPainterPath page = outline({{14, 6}, {66, 6}, {86, 26}, {86, 106}, {14, 106}});
    painter.setPen(QPen(QColor(0x3c, 0x48, 0x55), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::white);
    painter.drawPath(page);
    painter.setBrush(QColor(0xd5, 0xdc, 0xe4));
    painter.drawPolygon(QPolygonF({QPointF(66, 6), QPointF(66, 26), QPointF(86, 26)}));
    painter.setPen(QPen(QColor(0x8f, 0x9c, 0xaa), 5, Qt::SolidLine, Qt::RoundCap));
    for (int y = 40; y <= 88; y += 12)
        painter.drawLine(26, y, y > 70 ? 50 : 72, y);

    // The four-way move arrow over the page's lower right corner.
    const QPointF centre(92, 92);
    QPainterPath cross;
    const qreal arm = 32;
    const qreal head = 13;
    const qreal shaft = 5;
    for (int quarter = 0; quarter < 4; ++quarter) {
        // Builds one arm pointing up from the centre. The tip is at (0, -32), the head is 13 deep
        // and 26 wide, and a 10-wide shaft runs back to the centre.
        const QPainterPath one = outline({{0, -arm},
                                          {head, -arm + head},
                                          {shaft, -arm + head},
                                          {shaft, 0},
                                          {-shaft, 0},
                                          {-shaft, -arm + head},
                                          {-head, -arm + head}});
        QTransform turn;
        turn.translate(centre.x(), centre.y());
        // Rotations of 0, 90, 180 and 270 degrees give the four arms. The small rounded square
        // united next covers the joint where the shafts meet.
        turn.rotate(90.0 * quarter);
        cross = cross.united(turn.map(one));
    }
    cross = cross.united(roundedRect({centre.x() - shaft, centre.y() - shaft, 2 * shaft, 2 * shaft}, 1)).simplified();
    // The cross is drawn twice. First comes a 6 px white stroke, then the blue fill with no pen,
    // which covers the inner half of that stroke. The result is a 3 px white rim that keeps the
    // arrow visible over the page.
    painter.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(cross);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x63, 0xb0));
    painter.drawPath(cross);
    painter.end();
    return downscaled(large, size);
}

QImage drawArrow(ArrowDirection direction)
{
    // Up arrow in 128-unit space: tip at (64, 10), head spanning x 12 to 116 at y 62, and shaft
    // from x 42 to 86 down to y 116.
    QPainterPath arrow = outline({{64, 10}, {116, 62}, {86, 62}, {86, 116}, {42, 116}, {42, 62}, {12, 62}});
    if (direction == ArrowDirection::Down)
        arrow = QTransform(1, 0, 0, -1, 0, 128).map(arrow);

    QImage large = transparentImage(128);
    QPainter painter(&large);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, 128);
    fill.setColorAt(0, QColor(0x5a, 0x8f, 0xc8));
    fill.setColorAt(1, QColor(0x2a, 0x5d, 0x96));
    painter.setPen(QPen(QColor(0x1d, 0x44, 0x70), 6, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
    painter.setBrush(fill);
    painter.drawPath(arrow);
    painter.end();
    // Both directions always come back at 32 x 32, whatever the drawing scale.
    return downscaled(large, 32);
}

QImage drawApplicationMark(int size)
{
    QImage large = transparentImage(256);
    QPainter painter(&large);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor edge(0x2b, 0x3a, 0x4a);

    // Two pages behind, fanned out to the upper left.
    painter.setPen(QPen(edge, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(0xe4, 0xe9, 0xef));
    painter.drawRoundedRect(QRectF(22, 14, 136, 176), 10, 10);
    painter.setBrush(QColor(0xf3, 0xf5, 0xf8));
    // The second back page is lighter and offset 28 right and 24 down from the first. It is
    // painted later, so it covers the first page's lower right part.
    painter.drawRoundedRect(QRectF(50, 38, 136, 176), 10, 10);

    // The joined page in front: one sheet made of three coloured bands.
    const QRectF front(80, 64, 150, 184);
    const qreal fold = 40;
    const QPainterPath sheet = outline({front.topLeft(),
                                        {front.right() - fold, front.top()},
                                        {front.right(), front.top() + fold},
                                        front.bottomRight(),
                                        front.bottomLeft()});
    painter.setBrush(Qt::white);
    painter.drawPath(sheet);

    const QColor bands[] = {QColor(0x2f, 0x7d, 0xd1), QColor(0x1f, 0xa5, 0x8f), QColor(0xf0, 0x95, 0x2a)};
    // Bands are inset 20 px at the sides and bottom and start 10 px below the fold. With the 150 x
    // 184 sheet, the inner area is 110 wide and 184 - 50 - 20 = 114 tall, so each band is 38 px.
    const QRectF inner = front.adjusted(20, fold + 10, -20, -20);
    const qreal bandHeight = inner.height() / 3;
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(bands[i]);
        // Bands after the first start 4 px lower and end 4 px shorter. This leaves 4 px white gaps
        // while the three still end together at the bottom.
        painter.drawRect(QRectF(
            inner.left(), inner.top() + i * bandHeight + (i > 0 ? 4 : 0), inner.width(), bandHeight - (i > 0 ? 4 : 0)));
    }
    painter.setPen(QPen(edge, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(sheet);
    painter.setBrush(QColor(0xd5, 0xdc, 0xe4));
    // The fold triangle is painted last, with the edge pen still set, so it sits over the sheet's
    // cut corner.
    painter.drawPolygon(QPolygonF({QPointF(front.right() - fold, front.top()),
                                   QPointF(front.right() - fold, front.top() + fold),
                                   QPointF(front.right(), front.top() + fold)}));
    painter.end();
    // At 256 the picture is already the final size, so it is only converted. Other sizes are
    // smoothly scaled down.
    return size == 256 ? large.convertToFormat(QImage::Format_ARGB32) : downscaled(large, size);
}
