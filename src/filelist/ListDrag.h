#pragma once

#include <QCursor>
#include <QObject>
#include <QPersistentModelIndex>
#include <QString>

#include <optional>

class QPoint;

namespace filelist {

class ListView;

// The exchange drag inside the list: press on an entry and move over another, and the two entries
// swap texts, so the dragged entry travels one place per neighbour passed. While the button is held
// the list shows the drag cursor from dragCursorPath (or a closed hand if that file cannot be
// read), and the arrow after the release. The list scrolls when the pointer is within one row of
// its top or bottom edge.
class ListDrag : public QObject
{
    Q_OBJECT
public:
    // Belongs to list.
    ListDrag(ListView& list, QString dragCursorPath);

    void mouseDown();
    // An item was clicked: it becomes the dragged item.
    void itemClick();
    // Exchanges the dragged entry with the one under viewportPoint while the button is held.
    void mouseMove(const QPoint& viewportPoint);
    void mouseUp();

    bool isMouseDown() const { return m_listMouseDown; }

private:
    const QCursor& dragCursor();

    ListView& m_list;
    QString m_dragCursorPath;
    std::optional<QCursor> m_dragCursor;
    bool m_listMouseDown = false;
    // Follows its item as others come and go; invalid once the item is removed or the list cleared,
    // and then a drag does nothing until the next item click.
    QPersistentModelIndex m_dragItem;
};

} // namespace filelist
