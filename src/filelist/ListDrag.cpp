/*
 * Implements the exchange drag inside a ListView from its mouse signals. mouseDown arms the drag,
 * and itemClick picks the dragged item and shows the drag cursor. Each mouseMove over another
 * entry swaps the two texts and moves the handle to the target. mouseUp disarms the drag and
 * restores the arrow cursor. The persistent handle makes a drag stop once its item is removed.
 */
#include "filelist/ListDrag.h"

#include "filelist/ListView.h"

#include <QPixmap>
#include <QPoint>

namespace filelist {

ListDrag::ListDrag(ListView& list, QString dragCursorPath)
    : QObject(&list)
    , m_list(list)
    , m_dragCursorPath(std::move(dragCursorPath))
{
}

const QCursor& ListDrag::dragCursor()
{
    // The cursor is built once and then cached, the closed-hand fallback included, so the file is
    // read at most once.
    if (!m_dragCursor) {
        const QPixmap picture(m_dragCursorPath);
        m_dragCursor = picture.isNull() ? QCursor(Qt::ClosedHandCursor) : QCursor(picture);
    }
    return *m_dragCursor;
}

void ListDrag::mouseDown()
{
    m_listMouseDown = true;
}

void ListDrag::itemClick()
{
    m_list.viewport()->setCursor(dragCursor());
    // ListView emits itemClick after the base press handling, so the clicked item is already the
    // selected one.
    if (const auto selected = m_list.selected())
        m_dragItem = m_list.itemHandle(*selected);
}

void ListDrag::mouseMove(const QPoint& viewportPoint)
{
    if (!m_listMouseDown)
        return;
    const int target = m_list.positionAt(viewportPoint);
    const int dragged = m_list.positionOf(m_dragItem);
    // Position 0 means there is no item under the pointer, or the dragged item is gone.
    if (target == 0 || dragged == 0)
        return;
    const QString draggedText = m_list.text(dragged);
    const QString targetText = m_list.text(target);
    // Equal texts mean the pointer is still over the dragged entry, or over an entry with the same
    // path, so nothing is swapped.
    if (draggedText == targetText)
        return;
    m_list.setText(dragged, targetText);
    m_list.setText(target, draggedText);
    m_list.select(target);
    // Only texts moved, not items, so the handle must follow the target to keep pointing at the
    // dragged path.
    m_dragItem = m_list.itemHandle(target);

    // Near an edge, bring the next entry beyond it into view so the drag can go on.
    const int edge = m_list.rowHeight();
    // For example, with rows 20 pixels high and a viewport 300 pixels high, y below 20 reveals the
    // entry above and y above 280 reveals the one below, when such an entry exists.
    if (viewportPoint.y() < edge && target > 1)
        m_list.makeVisible(target - 1);
    else if (viewportPoint.y() > m_list.viewport()->height() - edge && target + 1 <= m_list.count())
        m_list.makeVisible(target + 1);
}

void ListDrag::mouseUp()
{
    m_listMouseDown = false;
    // The handle is kept, so a new press without an item click drags the same entry again.
    m_list.viewport()->setCursor(Qt::ArrowCursor);
}

} // namespace filelist
