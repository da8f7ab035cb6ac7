/*
 * Paints a fixed-size picture of a drawing editor with a prompt over it, entirely with QPainter.
 * drawTipPicture fills a white image and calls the part painters from top to bottom: title bar,
 * ribbon, shapes pane, canvas with floor plan and rulers, and status bars. The prompt comes last
 * so it covers the pane and canvas. Positions are hard-coded pixels laid against TipPictureWidth
 * and TipPictureHeight. The ribbon ends at y 156, where pane and canvas begin, and both stop 30 px
 * above the bottom, where the status bars start. text leaves its font and pen on the painter,
 * while glyph, masterIcon, door, desk and plant wrap their drawing in save and restore.
 */
#include "TipPicture.h"

#include "Outline.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <utility>
#include <vector>

namespace {

const QColor Ink(0x26, 0x26, 0x26);
const QColor Muted(0x5f, 0x66, 0x6d);
const QColor Accent(0x1f, 0x5f, 0xa8);
const QColor Chrome(0x2f, 0x3e, 0x4e);
const QColor Hairline(0xd2, 0xd4, 0xd7);
const QColor Wall(0x5e, 0x62, 0x66);

// A pixel size, rather than a point size, gives the text the same height in the image whatever the
// resolution of the screen it is made on. Families are tried in the order listed.
QFont uiFont(int pixelSize, bool bold = false)
{
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// Sets the painter's font and pen and leaves them set. Any caller that draws outlines afterwards
// must set its own pen again. By default the text is left-aligned and vertically centred in box.
void text(QPainter& painter,
          const QRectF& box,
          const QString& content,
          int pixelSize,
          const QColor& colour,
          int flags = Qt::AlignLeft | Qt::AlignVCenter,
          bool bold = false)
{
    painter.setFont(uiFont(pixelSize, bold));
    painter.setPen(colour);
    painter.drawText(box, flags, content);
}

// A small stand-in for a toolbar glyph: a rounded square with a simple inner mark.
void glyph(QPainter& painter, const QRectF& box, const QColor& colour, int variant)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour.darker(140), 1.2));
    painter.setBrush(colour.lighter(170));
    // The square is inset 1 px so the 1.2 px outline stays within box.
    painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 2, 2);
    painter.setPen(QPen(colour.darker(120), 1.6, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = box.center();
    const qreal r = box.width() / 4;
    // variant % 5 chooses the inner mark: 0 plus, 1 circle, 2 three bars, 3 diagonal, 4 square.
    // The modulo lets drawRibbon pass an ever-growing counter.
    switch (variant % 5) {
    case 0:
        painter.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
        painter.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
        break;
    case 1:
        painter.drawEllipse(c, r, r);
        break;
    case 2:
        for (int i = -1; i <= 1; ++i)
            painter.drawLine(QPointF(c.x() - r, c.y() + i * r * 0.8), QPointF(c.x() + r, c.y() + i * r * 0.8));
        break;
    case 3:
        painter.drawLine(QPointF(c.x() - r, c.y() + r), QPointF(c.x() + r, c.y() - r));
        break;
    default:
        painter.drawRect(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r));
        break;
    }
    painter.restore();
}

void drawTitleBar(QPainter& painter)
{
    painter.fillRect(QRect(0, 0, TipPictureWidth, 32), Chrome);
    // Quick-access buttons: save, undo, redo.
    for (int i = 0; i < 3; ++i)
        glyph(painter, QRectF(12 + i * 26, 8, 16, 16), QColor(0xc9, 0xd6, 0xe3), 4 - i);
    // The title is centred over the full bar width, not the space between the buttons.
    text(painter,
         QRectF(0, 0, TipPictureWidth, 32),
         QStringLiteral("Office Floor Plan - Drawing Editor"),
         13,
         Qt::white,
         Qt::AlignCenter);
    // Minimize, maximize, close.
    painter.setPen(QPen(Qt::white, 1));
    // Window buttons sit at fixed distances from the right edge: the minimize dash at -128, the
    // maximize square at -82, and the close cross from -34 to -24.
    const int right = TipPictureWidth;
    painter.drawLine(right - 128, 16, right - 118, 16);
    painter.drawRect(right - 82, 11, 10, 10);
    painter.drawLine(right - 34, 11, right - 24, 21);
    painter.drawLine(right - 34, 21, right - 24, 11);
}

void drawRibbon(QPainter& painter)
{
    // Tabs.
    painter.fillRect(QRect(0, 32, TipPictureWidth, 28), QColor(0xf3, 0xf3, 0xf3));
    const QStringList tabs{QStringLiteral("File"),
                           QStringLiteral("Home"),
                           QStringLiteral("Insert"),
                           QStringLiteral("Design"),
                           QStringLiteral("Data"),
                           QStringLiteral("Process"),
                           QStringLiteral("Review"),
                           QStringLiteral("View"),
                           QStringLiteral("Plan")};
    // Tabs are laid out left to right, each 22 px plus 8 px per character. "Home" is 54 wide and
    // "Process" is 78.
    int x = 10;
    for (const QString& tab : tabs) {
        const int width = 22 + 8 * tab.size();
        // Only Home is marked current: a lighter background, a 3 px accent underline at y 56, and
        // a bold accent caption.
        const bool current = tab == QLatin1String("Home");
        if (current) {
            painter.fillRect(QRect(x, 34, width, 26), QColor(0xfb, 0xfb, 0xfb));
            painter.fillRect(QRect(x + 6, 56, width - 12, 3), Accent);
        }
        text(painter, QRectF(x, 34, width, 24), tab, 13, current ? Accent : Ink, Qt::AlignCenter, current);
        x += width;
    }

    // Command groups.
    painter.fillRect(QRect(0, 60, TipPictureWidth, 96), QColor(0xfb, 0xfb, 0xfb));
    painter.fillRect(QRect(0, 155, TipPictureWidth, 1), Hairline);
    // width is the group's column in pixels. commands are listed as glyph-and-label rows, and
    // colour tints those glyphs.
    struct Group
    {
        QString name;
        int width;
        QStringList commands;
        QColor colour;
    };
    const std::vector<Group> groups{
        {QStringLiteral("Clipboard"),
         162,
         {QStringLiteral("Cut"), QStringLiteral("Copy"), QStringLiteral("Format Painter")},
         QColor(0x7a, 0x8b, 0x9c)},
        {QStringLiteral("Font"), 200, {}, QColor(0x55, 0x55, 0x55)},
        {QStringLiteral("Paragraph"), 130, {}, QColor(0x55, 0x55, 0x55)},
        {QStringLiteral("Tools"),
         140,
         {QStringLiteral("Pointer Tool"), QStringLiteral("Connector"), QStringLiteral("Text")},
         QColor(0x3b, 0x78, 0xc0)},
        {QStringLiteral("Shape Styles"), 250, {}, QColor(0x3b, 0x78, 0xc0)},
        {QStringLiteral("Arrange"),
         170,
         {QStringLiteral("Align"), QStringLiteral("Position"), QStringLiteral("Group")},
         QColor(0x6a, 0x8f, 0x4e)},
        {QStringLiteral("Editing"),
         130,
         {QStringLiteral("Find"), QStringLiteral("Layers"), QStringLiteral("Select")},
         QColor(0x8c, 0x6d, 0xb0)},
    };
    // Groups start at x 6, each followed by a 6 px gap. The last, Editing, begins at 6 + 1052 + 36
    // = 1094 and ends at 1224.
    x = 6;
    // The counter runs across all groups, so each of the twelve command glyphs takes the next mark
    // and the five marks cycle.
    int variant = 0;
    for (const Group& group : groups) {
        const QRect area(x, 62, group.width, 92);
        // Four groups are matched by name for their own extra layout. The command loop below still
        // runs for every group and draws nothing when commands is empty.
        if (group.name == QLatin1String("Clipboard")) {
            glyph(painter, QRectF(area.left() + 6, 70, 36, 36), group.colour, 4);
            text(painter, QRectF(area.left(), 108, 48, 18), QStringLiteral("Paste"), 12, Ink, Qt::AlignCenter);
        }
        if (group.name == QLatin1String("Font")) {
            painter.setPen(Hairline);
            painter.setBrush(Qt::white);
            painter.drawRect(QRect(area.left() + 6, 72, 120, 22));
            painter.drawRect(QRect(area.left() + 132, 72, 50, 22));
            text(painter, QRectF(area.left() + 12, 72, 110, 22), QStringLiteral("Sans Serif"), 12, Ink);
            text(painter, QRectF(area.left() + 138, 72, 40, 22), QStringLiteral("12pt"), 12, Ink);
            const QStringList marks{QStringLiteral("B"),
                                    QStringLiteral("I"),
                                    QStringLiteral("U"),
                                    QStringLiteral("A"),
                                    QStringLiteral("aA")};
            for (int i = 0; i < marks.size(); ++i)
                text(painter,
                     QRectF(area.left() + 8 + i * 30, 102, 26, 22),
                     marks[i],
                     14,
                     i == 3 ? QColor(0xc0, 0x39, 0x2b) : Ink,
                     Qt::AlignCenter,
                     i == 0);
        }
        if (group.name == QLatin1String("Paragraph")) {
            for (int row = 0; row < 2; ++row)
                for (int i = 0; i < 4; ++i)
                    glyph(painter, QRectF(area.left() + 8 + i * 28, 72 + row * 30, 22, 22), group.colour, 2);
        }
        if (group.name == QLatin1String("Shape Styles")) {
            const QColor swatches[] = {QColor(0x4f, 0x81, 0xbd),
                                       QColor(0xc0, 0x50, 0x4d),
                                       QColor(0x9b, 0xbb, 0x59),
                                       QColor(0x80, 0x64, 0xa2),
                                       QColor(0x4b, 0xac, 0xc6),
                                       QColor(0xf7, 0x96, 0x46)};
            for (int i = 0; i < 6; ++i) {
                painter.setPen(QPen(swatches[i].darker(130), 1));
                painter.setBrush(swatches[i].lighter(115));
                painter.drawRoundedRect(QRectF(area.left() + 8 + i * 28, 74, 24, 40), 3, 3);
            }
            const QStringList rows{QStringLiteral("Fill"), QStringLiteral("Line"), QStringLiteral("Effects")};
            for (int i = 0; i < rows.size(); ++i) {
                glyph(painter, QRectF(area.left() + 180, 70 + i * 22, 16, 16), group.colour, i);
                text(painter, QRectF(area.left() + 200, 68 + i * 22, 50, 20), rows[i], 12, Ink);
            }
        }
        for (int i = 0; i < group.commands.size(); ++i) {
            // In Clipboard the rows start 52 px in, to clear the Paste glyph and its 48-wide
            // caption on the left.
            const int left = area.left() + (group.name == QLatin1String("Clipboard") ? 52 : 8);
            glyph(painter, QRectF(left, 70 + i * 22, 16, 16), group.colour, variant++);
            text(painter, QRectF(left + 22, 68 + i * 22, group.width - 60, 20), group.commands[i], 12, Ink);
        }
        text(painter, QRectF(area.left(), 134, area.width(), 18), group.name, 11, Muted, Qt::AlignCenter);
        // QRect::right() is left + width - 1, so the separator lands at left + width + 1, inside
        // the 6 px gap before the next group.
        painter.fillRect(QRect(area.right() + 2, 68, 1, 82), Hairline);
        x += group.width + 6;
    }
}

// A master's picture in the stencil: a simple line drawing of the shape.
void masterIcon(QPainter& painter, const QRectF& box, int kind)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x44, 0x55, 0x66), 1.4));
    painter.setBrush(QColor(0xe8, 0xee, 0xf5));
    const QRectF inner = box.adjusted(5, 5, -5, -5);
    // kind chooses the drawing. Any value other than 0 to 6 falls to the table.
    switch (kind) {
    case 0: // room
        painter.setPen(QPen(Wall, 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(inner);
        break;
    case 1: { // L-shaped room
        painter.setPen(QPen(Wall, 3));
        painter.setBrush(Qt::NoBrush);
        const QPainterPath shape = outline({inner.topLeft(),
                                            {inner.center().x(), inner.top()},
                                            inner.center(),
                                            {inner.right(), inner.center().y()},
                                            inner.bottomRight(),
                                            inner.bottomLeft()});
        painter.drawPath(shape);
        break;
    }
    case 2: // wall
        painter.fillRect(QRectF(inner.left(), inner.center().y() - 3, inner.width(), 6), Wall);
        break;
    case 3: // door
        painter.drawLine(inner.bottomLeft(), inner.topLeft());
        painter.setBrush(Qt::NoBrush);
        // The rectangle is centred on inner's bottom-left corner. The arc from 0 to 90 degrees (Qt
        // counts sixteenths) therefore sweeps from the bottom-right corner up to the top-left,
        // where the leaf drawn above ends.
        painter.drawArc(
            QRectF(inner.left() - inner.width(), inner.top(), inner.width() * 2, inner.height() * 2), 0, 90 * 16);
        painter.fillRect(QRectF(inner.left() - 2, inner.bottom() - 2, inner.width() + 4, 4), Wall);
        break;
    case 4: // window
        painter.fillRect(QRectF(inner.left(), inner.center().y() - 4, inner.width(), 8), Qt::white);
        painter.drawRect(QRectF(inner.left(), inner.center().y() - 4, inner.width(), 8));
        painter.drawLine(QPointF(inner.left(), inner.center().y()), QPointF(inner.right(), inner.center().y()));
        break;
    case 5: // desk
        painter.setBrush(QColor(0xf1, 0xe0, 0xbf));
        painter.drawRect(inner.adjusted(0, 4, 0, -8));
        painter.setBrush(QColor(0xa9, 0xbd, 0xd2));
        painter.drawEllipse(QPointF(inner.center().x(), inner.bottom() - 3), 4, 4);
        break;
    case 6: // chair
        painter.setBrush(QColor(0xa9, 0xbd, 0xd2));
        painter.drawRoundedRect(inner.adjusted(5, 5, -5, -5), 4, 4);
        painter.drawLine(QPointF(inner.left() + 5, inner.top() + 3), QPointF(inner.right() - 5, inner.top() + 3));
        break;
    default: // table
        painter.setBrush(QColor(0xf1, 0xe0, 0xbf));
        painter.drawEllipse(inner.adjusted(2, 2, -2, -2));
        break;
    }
    painter.restore();
}

void drawShapesPane(QPainter& painter)
{
    // The pane runs from the ribbon's bottom at y 156 to 30 px above the bottom, and is 258 wide.
    // The hairline below fills its last column, x 257.
    const QRect pane(0, 156, 258, TipPictureHeight - 156 - 30);
    painter.fillRect(pane, QColor(0xf7, 0xf7, 0xf7));
    painter.fillRect(QRect(pane.right(), pane.top(), 1, pane.height()), Hairline);
    text(painter, QRectF(12, 164, 200, 24), QStringLiteral("Shapes"), 16, Ink, Qt::AlignLeft | Qt::AlignVCenter, true);
    text(painter, QRectF(220, 164, 30, 24), QStringLiteral("<"), 14, Muted, Qt::AlignCenter);
    text(painter,
         QRectF(12, 192, 80, 18),
         QStringLiteral("STENCILS"),
         11,
         Accent,
         Qt::AlignLeft | Qt::AlignVCenter,
         true);
    text(painter, QRectF(92, 192, 80, 18), QStringLiteral("SEARCH"), 11, Muted);
    painter.fillRect(QRect(12, 211, 62, 2), Accent);

    const QStringList stencils{QStringLiteral("More Shapes  >"),
                               QStringLiteral("Quick Shapes"),
                               QStringLiteral("Walls, Shell and Structure"),
                               QStringLiteral("Office Furniture"),
                               QStringLiteral("Doors and Windows"),
                               QStringLiteral("Cubicles")};
    int y = 220;
    // The third entry is shown as the open stencil, with a blue row and accent text. A hairline
    // sits above the second entry to set off the first.
    for (int i = 0; i < stencils.size(); ++i) {
        if (i == 2)
            painter.fillRect(QRect(1, y, 256, 26), QColor(0xdc, 0xe8, 0xf5));
        if (i == 1)
            painter.fillRect(QRect(12, y, 234, 1), Hairline);
        text(painter, QRectF(16, y, 230, 26), stencils[i], 12, i == 2 ? Accent : Ink);
        y += 26;
    }
    painter.fillRect(QRect(12, y + 4, 234, 1), Hairline);

    const QStringList masters{QStringLiteral("Room"),
                              QStringLiteral("L-Shaped Room"),
                              QStringLiteral("Wall"),
                              QStringLiteral("Door"),
                              QStringLiteral("Window"),
                              QStringLiteral("Desk"),
                              QStringLiteral("Chair"),
                              QStringLiteral("Round Table"),
                              QStringLiteral("Double Door"),
                              QStringLiteral("Opening"),
                              QStringLiteral("Workstation"),
                              QStringLiteral("Bookshelf")};
    // kinds gives the masterIcon drawing for each name in masters, in order. Later names reuse
    // earlier drawings: Double Door a door, Opening a wall, Workstation a desk, Bookshelf a room.
    const int kinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 3, 2, 5, 0};
    // After six 26 px stencil rows, y is 220 + 156 = 376. The extra 14 puts the first row of icons
    // at y 390.
    y += 14;
    for (int i = 0; i < masters.size(); ++i) {
        const int column = i % 2;
        const int row = i / 2;
        // Two columns 122 px apart and rows 44 px apart. Index 5 (Desk) lands in column 1, row 2,
        // at x 134 and y + 88.
        const QRectF icon(12 + column * 122, y + row * 44, 34, 34);
        painter.setPen(Hairline);
        painter.setBrush(Qt::white);
        painter.drawRect(icon);
        masterIcon(painter, icon, kinds[i]);
        text(painter,
             QRectF(icon.right() + 5, icon.top(), 76, 34),
             masters[i],
             11,
             Ink,
             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap);
    }
}

void drawRulers(QPainter& painter, const QRect& canvas, int pageLeft, int pageTop)
{
    painter.fillRect(QRect(canvas.left(), canvas.top(), canvas.width(), 20), QColor(0xf4, 0xf4, 0xf4));
    painter.fillRect(QRect(canvas.left(), canvas.top(), 20, canvas.height()), QColor(0xf4, 0xf4, 0xf4));
    painter.setPen(QColor(0x9a, 0x9a, 0x9a));
    // Ticks run every 10 px from the page's edge: 12 px long every 100 px, with a label, 7 px
    // every 50, and 4 px otherwise. Labels read step / 10 * 2, so 0, 2, 4 at 0, 100 and 200 px.
    for (int x = pageLeft, step = 0; x < canvas.right(); x += 10, ++step) {
        const int length = step % 10 == 0 ? 12 : (step % 5 == 0 ? 7 : 4);
        painter.drawLine(x, canvas.top() + 20 - length, x, canvas.top() + 19);
        if (step % 10 == 0)
            text(painter, QRectF(x + 2, canvas.top(), 40, 12), QString::number(step / 10 * 2), 9, Muted);
    }
    painter.setPen(QColor(0x9a, 0x9a, 0x9a));
    for (int y = pageTop, step = 0; y < canvas.bottom(); y += 10, ++step) {
        const int length = step % 10 == 0 ? 12 : (step % 5 == 0 ? 7 : 4);
        painter.drawLine(canvas.left() + 20 - length, y, canvas.left() + 19, y);
        // The vertical ruler labels every tenth step like the horizontal one, except step 0.
        if (step % 10 == 0 && step > 0)
            text(painter, QRectF(canvas.left() + 1, y + 2, 12, 14), QString::number(step / 10 * 2), 9, Muted);
    }
    // The hairlines are drawn after the ticks so they finish both ruler bands cleanly.
    painter.fillRect(QRect(canvas.left(), canvas.top() + 20, canvas.width(), 1), Hairline);
    painter.fillRect(QRect(canvas.left() + 20, canvas.top(), 1, canvas.height()), Hairline);
}

// The arc is a quarter turn of radius width round the hinge, starting at startAngle degrees
// counter-clockwise from three o'clock. The leaf is a line of the same length at leafAngle. For
// example, 270 and 0 draw the lower-right quarter with the leaf pointing right.
void door(QPainter& painter, const QPointF& hinge, qreal width, qreal startAngle, qreal leafAngle)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x3a, 0x3a, 0x3a), 1.3));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(
        QRectF(hinge.x() - width, hinge.y() - width, 2 * width, 2 * width), qRound(startAngle * 16), 90 * 16);
    QLineF leaf = QLineF::fromPolar(width, leafAngle);
    leaf.translate(hinge);
    painter.setPen(QPen(QColor(0x3a, 0x3a, 0x3a), 2.5));
    painter.drawLine(leaf);
    painter.restore();
}

void desk(QPainter& painter, const QRectF& top, bool chairBelow)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x8a, 0x6d, 0x3b), 1.2));
    painter.setBrush(QColor(0xf3, 0xe3, 0xc3));
    painter.drawRect(top);
    // A monitor on the desk.
    painter.setPen(QPen(QColor(0x55, 0x55, 0x55), 1));
    painter.setBrush(QColor(0x70, 0x78, 0x80));
    // With chairBelow, the monitor sits near the top edge and the chair's centre 12 px below the
    // bottom. Otherwise both are mirrored. Either way the chair faces the monitor, and the 9 px
    // chair clears the desk by 3 px.
    const qreal monitorY = chairBelow ? top.top() + 6 : top.bottom() - 10;
    painter.drawRect(QRectF(top.center().x() - 12, monitorY, 24, 4));
    painter.setPen(QPen(QColor(0x56, 0x70, 0x8a), 1.2));
    painter.setBrush(QColor(0x9f, 0xb6, 0xcd));
    const qreal chairY = chairBelow ? top.bottom() + 12 : top.top() - 12;
    painter.drawEllipse(QPointF(top.center().x(), chairY), 9, 9);
    painter.restore();
}

void plant(QPainter& painter, const QPointF& centre)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x3d, 0x7a, 0x3d), 1));
    painter.setBrush(QColor(0x7c, 0xb8, 0x6a));
    painter.drawEllipse(centre, 11, 11);
    painter.setBrush(QColor(0x5e, 0xa0, 0x50));
    painter.drawEllipse(centre, 5, 5);
    painter.restore();
}

// Order matters here. Walls are filled first, door openings are then cut by painting floor white
// over them, and only then are the doors drawn into the gaps.
void drawFloorPlan(QPainter& painter)
{
    // Building shell, 10 px outer walls and 6 px partitions.
    const QRect shell(380, 236, 900, 470);
    const int outer = 10;
    const int inner = 6;
    auto wall = [&](const QRect& rect) { painter.fillRect(rect, Wall); };
    wall(QRect(shell.left(), shell.top(), shell.width(), outer));
    // QRect::bottom() is top + height - 1, which is 705 here. So 705 - 10 + 1 = 696 makes the wall
    // cover exactly the shell's last ten rows.
    wall(QRect(shell.left(), shell.bottom() - outer + 1, shell.width(), outer));
    wall(QRect(shell.left(), shell.top(), outer, shell.height()));
    wall(QRect(shell.right() - outer + 1, shell.top(), outer, shell.height()));

    const int officeRight = 610;
    const int conferenceLeft = 1010;
    wall(QRect(officeRight, shell.top(), inner, shell.height()));
    wall(QRect(conferenceLeft, shell.top(), inner, shell.height()));
    wall(QRect(shell.left(), 400, officeRight - shell.left(), inner));
    wall(QRect(shell.left(), 560, officeRight - shell.left(), inner));
    wall(QRect(conferenceLeft, 480, shell.right() - conferenceLeft, inner));

    // Door openings cut into the partitions, then the doors drawn in them.
    const QColor floor = Qt::white;
    // Openings: three 44 px gaps in the office partition at x 610, two 50 px gaps in the
    // conference partition, and a 70 px entrance in the bottom outer wall.
    painter.fillRect(QRect(officeRight, 330, inner, 44), floor);
    painter.fillRect(QRect(officeRight, 490, inner, 44), floor);
    painter.fillRect(QRect(officeRight, 620, inner, 44), floor);
    painter.fillRect(QRect(conferenceLeft, 300, inner, 50), floor);
    painter.fillRect(QRect(conferenceLeft, 560, inner, 50), floor);
    painter.fillRect(QRect(1120, shell.bottom() - outer + 1, 70, outer), floor);
    // Each door's width equals its opening so the arc spans the gap. The first two hinge on the
    // partition's right side and swing into the lower-left quarter, with the leaf pointing left.
    door(painter, QPointF(officeRight + inner, 330), 44, 180, 180);
    door(painter, QPointF(officeRight + inner, 490), 44, 180, 180);
    door(painter, QPointF(officeRight, 620), 44, 270, 0);
    door(painter, QPointF(conferenceLeft, 300), 50, 270, 0);
    door(painter, QPointF(conferenceLeft, 560), 50, 270, 0);
    // The entrance gets two 35 px leaves hinged at both ends of the 70 px gap. Both leaves point
    // up, with arcs opening toward the middle.
    door(painter, QPointF(1120, shell.bottom() - outer + 1), 35, 0, 90);
    door(painter, QPointF(1190, shell.bottom() - outer + 1), 35, 90, 90);

    // Windows in the outer walls.
    painter.setPen(QPen(QColor(0x5b, 0x8f, 0xc7), 1));
    const std::vector<QRect> windows{QRect(430, shell.top(), 120, outer),
                                     QRect(680, shell.top(), 120, outer),
                                     QRect(860, shell.top(), 120, outer),
                                     QRect(1080, shell.top(), 140, outer),
                                     QRect(shell.left(), 290, outer, 70),
                                     QRect(shell.left(), 450, outer, 70),
                                     QRect(shell.right() - outer + 1, 300, outer, 110)};
    // Windows are painted over the walls: a pale fill, a 1 px frame, and a mid line along the
    // longer side.
    for (const QRect& window : windows) {
        painter.fillRect(window, QColor(0xea, 0xf3, 0xfc));
        painter.drawRect(window.adjusted(0, 0, -1, -1));
        // A window wider than tall lies in the top wall and gets a horizontal line. The side-wall
        // windows are taller than wide and get a vertical one.
        if (window.width() > window.height())
            painter.drawLine(window.left(), window.center().y(), window.right(), window.center().y());
        else
            painter.drawLine(window.center().x(), window.top(), window.center().x(), window.bottom());
    }

    // Private offices.
    desk(painter, QRectF(440, 280, 90, 40), true);
    desk(painter, QRectF(440, 440, 90, 40), true);
    plant(painter, QPointF(585, 268));
    painter.save();
    painter.setPen(QPen(QColor(0x7a, 0x7a, 0x7a), 1));
    painter.setBrush(QColor(0xe2, 0xe2, 0xe2));
    // Three 56 x 22 boxes 6 px apart, starting at x 400 in the storage room.
    for (int i = 0; i < 3; ++i)
        painter.drawRect(QRect(400 + i * 62, 576, 56, 22));
    painter.restore();

    // Open office: two rows of desk clusters.
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Clusters sit in columns 110 px apart from x 660 and rows 200 px apart from y 300.
            // Each cluster is two 80 x 36 desks, the first with its chair above and the second
            // with its chair below, so their monitors meet at the shared edge.
            const qreal left = 660 + column * 110;
            const qreal top = 300 + row * 200;
            desk(painter, QRectF(left, top, 80, 36), false);
            desk(painter, QRectF(left, top + 36, 80, 36), true);
        }
    }
    plant(painter, QPointF(990, 258));
    plant(painter, QPointF(640, 685));

    // Conference room with a round-ended table.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x8a, 0x6d, 0x3b), 1.2));
    painter.setBrush(QColor(0xf3, 0xe3, 0xc3));
    // A corner radius of 35, half the 70 px height, makes the short ends full semicircles.
    const QRectF table(1070, 320, 150, 70);
    painter.drawRoundedRect(table, 35, 35);
    painter.setPen(QPen(QColor(0x56, 0x70, 0x8a), 1.2));
    painter.setBrush(QColor(0x9f, 0xb6, 0xcd));
    // Four chairs sit along each long side, 33 px apart from 25 px in, plus one at each end.
    // Centres 13 px out leave 4 px between each 9 px chair and the table.
    for (int i = 0; i < 4; ++i) {
        painter.drawEllipse(QPointF(table.left() + 25 + i * 33, table.top() - 13), 9, 9);
        painter.drawEllipse(QPointF(table.left() + 25 + i * 33, table.bottom() + 13), 9, 9);
    }
    painter.drawEllipse(QPointF(table.left() - 13, table.center().y()), 9, 9);
    painter.drawEllipse(QPointF(table.right() + 13, table.center().y()), 9, 9);

    // Reception counter.
    painter.setPen(QPen(QColor(0x8a, 0x6d, 0x3b), 1.2));
    painter.setBrush(QColor(0xf3, 0xe3, 0xc3));
    const QPainterPath counter =
        outline({{1080, 530}, {1200, 530}, {1200, 600}, {1175, 600}, {1175, 555}, {1080, 555}});
    painter.drawPath(counter);
    painter.setPen(QPen(QColor(0x56, 0x70, 0x8a), 1.2));
    painter.setBrush(QColor(0x9f, 0xb6, 0xcd));
    painter.drawEllipse(QPointF(1140, 518), 9, 9);
    // This restore pairs with the save before the table. Antialiasing and the furniture pens and
    // brushes end here, before the room names.
    painter.restore();
    plant(painter, QPointF(1250, 670));

    // Room names.
    const QColor label(0x55, 0x5b, 0x61);
    text(painter, QRectF(390, 360, 210, 20), QStringLiteral("Office 1"), 12, label, Qt::AlignCenter);
    text(painter, QRectF(390, 520, 210, 20), QStringLiteral("Office 2"), 12, label, Qt::AlignCenter);
    text(painter, QRectF(390, 630, 210, 20), QStringLiteral("Storage"), 12, label, Qt::AlignCenter);
    text(painter, QRectF(620, 440, 390, 20), QStringLiteral("Open Office"), 12, label, Qt::AlignCenter);
    text(painter, QRectF(1020, 430, 250, 20), QStringLiteral("Conference"), 12, label, Qt::AlignCenter);
    text(painter, QRectF(1020, 620, 250, 20), QStringLiteral("Reception"), 12, label, Qt::AlignCenter);

    // A dimension line along the top.
    painter.setPen(QPen(QColor(0x7f, 0x8c, 0x99), 1));
    painter.drawLine(shell.left(), 216, shell.right(), 216);
    painter.drawLine(shell.left(), 210, shell.left(), 222);
    painter.drawLine(shell.right(), 210, shell.right(), 222);
    // A white box is painted under the label so the dimension line looks broken around "36 m".
    painter.fillRect(QRect(shell.center().x() - 30, 208, 60, 16), Qt::white);
    text(painter, QRectF(shell.center().x() - 30, 208, 60, 16), QStringLiteral("36 m"), 11, Muted, Qt::AlignCenter);
}

void drawCanvas(QPainter& painter)
{
    // The canvas fills everything right of the shapes pane, in the same band from y 156 to 30 px
    // above the bottom.
    const QRect canvas(259, 156, TipPictureWidth - 259, TipPictureHeight - 156 - 30);
    painter.fillRect(canvas, QColor(0xe3, 0xe5, 0xe8));

    const QRect page(330, 192, 1010, 600);
    // The shadow is the page rectangle moved 3 px right and down. It is painted first so the page
    // covers all but its offset edges.
    painter.fillRect(page.translated(3, 3), QColor(0xc4, 0xc7, 0xcb));
    painter.fillRect(page, Qt::white);
    // Grid lines run every 20 px. Every fifth one, counted from the page's top-left corner, is
    // darker.
    for (int x = page.left(); x < page.right(); x += 20)
        painter.fillRect(QRect(x, page.top(), 1, page.height()),
                         (x - page.left()) % 100 == 0 ? QColor(0xdd, 0xe6, 0xf0) : QColor(0xf0, 0xf4, 0xf8));
    for (int y = page.top(); y < page.bottom(); y += 20)
        painter.fillRect(QRect(page.left(), y, page.width(), 1),
                         (y - page.top()) % 100 == 0 ? QColor(0xdd, 0xe6, 0xf0) : QColor(0xf0, 0xf4, 0xf8));
    // This is the same rectangle as drawFloorPlan's shell. Blanking it keeps the grid out of the
    // building's interior.
    painter.fillRect(QRect(380, 236, 900, 470), Qt::white);

    drawFloorPlan(painter);
    // Rulers are drawn last so they lie over the page, its shadow and the grid where they overlap
    // the canvas's top and left edges.
    drawRulers(painter, canvas, page.left(), page.top());
}

void drawStatusBars(QPainter& painter)
{
    // The bottom 30 px hold a 16 px page-tab row and a 14 px status bar below it.
    const int tabsTop = TipPictureHeight - 30;
    painter.fillRect(QRect(0, tabsTop, TipPictureWidth, 16), QColor(0xf0, 0xf0, 0xf0));
    painter.fillRect(QRect(270, tabsTop, 70, 16), Qt::white);
    text(painter, QRectF(270, tabsTop, 70, 16), QStringLiteral("Page-1"), 11, Accent, Qt::AlignCenter, true);
    text(painter, QRectF(346, tabsTop, 40, 16), QStringLiteral("All"), 11, Muted, Qt::AlignCenter);
    text(painter, QRectF(390, tabsTop, 20, 16), QStringLiteral("+"), 12, Muted, Qt::AlignCenter);
    painter.fillRect(QRect(0, tabsTop + 16, TipPictureWidth, 14), Chrome);
    text(painter,
         QRectF(10, tabsTop + 16, 300, 14),
         QStringLiteral("Page 1 of 1    Width: 36 m    Height: 21 m"),
         10,
         QColor(0xdd, 0xe3, 0xe9));
    text(painter,
         QRectF(TipPictureWidth - 220, tabsTop + 16, 210, 14),
         QStringLiteral("75%"),
         10,
         QColor(0xdd, 0xe3, 0xe9),
         Qt::AlignRight | Qt::AlignVCenter);
    // A 2 px zoom slider track and a 4 x 10 white thumb on it.
    painter.fillRect(QRect(TipPictureWidth - 160, tabsTop + 22, 100, 2), QColor(0xdd, 0xe3, 0xe9));
    painter.fillRect(QRect(TipPictureWidth - 115, tabsTop + 18, 4, 10), Qt::white);
}

void drawButton(QPainter& painter, const QRect& box, const QString& caption, bool isDefault)
{
    painter.save();
    painter.setPen(QPen(isDefault ? QColor(0x00, 0x67, 0xc0) : QColor(0xad, 0xad, 0xad), isDefault ? 2 : 1));
    painter.setBrush(isDefault ? QColor(0xe5, 0xf1, 0xfb) : QColor(0xe1, 0xe1, 0xe1));
    // The default button's 2 px pen is inset 1 px so its stroke stays inside box. The 1 px pen is
    // offset half a pixel so it covers whole pixels.
    painter.drawRect(isDefault ? QRectF(box).adjusted(1, 1, -1, -1) : QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.restore();
    text(painter, QRectF(box), caption, 13, Ink, Qt::AlignCenter);
}

void drawPrompt(QPainter& painter)
{
    // The prompt sits at a fixed place over the canvas. drawTipPicture paints it last so nothing
    // covers it.
    const QRect box(286, 258, 572, 206);

    // A soft shadow around the prompt.
    for (int i = 1; i <= 10; ++i)
        painter.fillRect(box.adjusted(-i + 4, -i + 6, i + 4, i + 6), QColor(0, 0, 0, 7));

    // Ten nested rectangles, each grown 1 px and offset by (4, 6), are each painted at alpha 7.
    // Where they overlap the shade builds up, so it darkens toward the box. Filling the box white
    // then hides the shade under it.
    painter.fillRect(box, Qt::white);
    painter.setPen(QColor(0x70, 0x84, 0x99));
    painter.drawRect(box.adjusted(0, 0, -1, -1));

    text(painter, QRectF(box.left() + 14, box.top(), 400, 34), QStringLiteral("Update Building Plan Shapes"), 14, Ink);
    painter.setPen(QPen(Ink, 1.2));
    // The pen is set before save, so it survives the restore below. Antialiasing and the blue
    // brush last only for the close cross and the icon circle.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawLine(QPointF(box.right() - 26, box.top() + 12), QPointF(box.right() - 16, box.top() + 22));
    painter.drawLine(QPointF(box.right() - 26, box.top() + 22), QPointF(box.right() - 16, box.top() + 12));

    // Question mark icon.
    const QPointF iconCentre(box.left() + 44, box.top() + 74);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x6f, 0xc5));
    painter.drawEllipse(iconCentre, 19, 19);
    painter.restore();
    // A 38 px square centred on the 19 px circle, raised 1 px, holds the bold white question mark.
    text(painter,
         QRectF(iconCentre.x() - 19, iconCentre.y() - 20, 38, 38),
         QStringLiteral("?"),
         26,
         Qt::white,
         Qt::AlignCenter,
         true);

    text(painter,
         QRectF(box.left() + 82, box.top() + 50, box.width() - 104, 60),
         QStringLiteral("This drawing contains building plan shapes that were made with an earlier version. "
                        "Do you want to update the building plan shapes in this drawing for the current version?"),
         14,
         Ink,
         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
    text(painter,
         QRectF(box.left() + 82, box.top() + 110, box.width() - 104, 36),
         QStringLiteral("Shapes that are not updated keep their current look and data."),
         13,
         Muted,
         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);

    // The footer spans the box inside its 1 px frame, over the last 52 rows. The buttons are 13 px
    // down, 92 wide, 10 px apart, and end 12 px from the right edge.
    const QRect footer(box.left() + 1, box.bottom() - 52, box.width() - 2, 52);
    painter.fillRect(footer, QColor(0xf0, 0xf0, 0xf0));
    drawButton(painter, QRect(box.right() - 206, footer.top() + 13, 92, 27), QStringLiteral("Yes"), true);
    drawButton(painter, QRect(box.right() - 104, footer.top() + 13, 92, 27), QStringLiteral("No"), false);
}

} // namespace

QImage drawTipPicture()
{
    // RGB32 without alpha, since every pixel of this picture is opaque.
    QImage image(TipPictureWidth, TipPictureHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Only text antialiasing is set here. Shape antialiasing is switched on inside the helpers
    // that need it.
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawTitleBar(painter);
    drawRibbon(painter);
    drawShapesPane(painter);
    drawCanvas(painter);
    drawStatusBars(painter);
    drawPrompt(painter);
    painter.end();
    return image;
}
