/*
 * Implements the file list as a one-column QTreeWidget of top-level items, with 1-based positions
 * checked by checkPosition. Paths go in through append, appendPaths and insert. The position
 * accessors map to row position - 1. Drops and mouse and key input are forwarded as signals for
 * the window's handlers and ListDrag. Persistent handles let ListDrag follow an item while entries
 * change.
 */
#include "filelist/ListView.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include <stdexcept>

namespace filelist {
namespace {

void checkPosition(int position, int last)
{
    // For example, with 3 items, text accepts 1 to 3 and insert accepts 1 to 4.
    if (position < 1 || position > last)
        throw std::out_of_range("Index out of bounds");
}

// An entry: its text is the full path, and so is its tool tip, as the view may show the text
// shortened.
class PathItem : public QTreeWidgetItem
{
public:
    explicit PathItem(const QString& path)
        : QTreeWidgetItem(QStringList{path})
    {
    }

    QVariant data(int column, int role) const override
    {
        // Returning the display text for the tool tip role means the tool tip always equals the
        // item's current text, including after setText.
        return QTreeWidgetItem::data(column, role == Qt::ToolTipRole ? Qt::DisplayRole : role);
    }
};

QTreeWidgetItem* newItem(const QString& path)
{
    return new PathItem(path);
}

} // namespace

ListView::ListView(QWidget* parent)
    : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setColumnCount(1);
    setHeaderHidden(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A path longer than the column loses its middle, not its end: the file name stays in sight.
    setTextElideMode(Qt::ElideMiddle);
    // Files come in by drops from outside; entries move by the list's own exchange drag, never by
    // a drag-and-drop operation of the view.
    setDragEnabled(false);
    // Drops are accepted by the widget, but the enter and move handlers ignore each event until
    // the oleDragOver handler accepts it.
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setDropIndicatorShown(false);
    viewport()->setMouseTracking(true);
}

void ListView::append(const QString& path)
{
    addTopLevelItem(newItem(path));
}

void ListView::appendPaths(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    QList<QTreeWidgetItem*> items;
    items.reserve(paths.size());
    for (const QString& path : paths)
        items.append(newItem(path));
    addTopLevelItems(items);
}

void ListView::insert(int position, const QString& path)
{
    checkPosition(position, count() + 1);
    // Position count + 1 is passed through as row count, which appends the item.
    insertTopLevelItem(position - 1, newItem(path));
}

void ListView::remove(int position)
{
    checkPosition(position, count());
    // takeTopLevelItem hands over the item, so it is deleted here.
    delete takeTopLevelItem(position - 1);
}

void ListView::clearItems()
{
    clear();
}

int ListView::count() const
{
    return topLevelItemCount();
}

QString ListView::text(int position) const
{
    checkPosition(position, count());
    return topLevelItem(position - 1)->text(0);
}

void ListView::setText(int position, const QString& path)
{
    checkPosition(position, count());
    topLevelItem(position - 1)->setText(0, path);
}

std::optional<int> ListView::selected() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    // In single selection there is at most one row; the first row is converted to a 1-based
    // position.
    return rows.first().row() + 1;
}

void ListView::select(int position)
{
    checkPosition(position, count());
    setCurrentItem(topLevelItem(position - 1));
}

void ListView::makeVisible(int position)
{
    checkPosition(position, count());
    scrollToItem(topLevelItem(position - 1));
}

QStringList ListView::paths() const
{
    QStringList result;
    result.reserve(count());
    for (int row = 0; row < count(); ++row)
        result << topLevelItem(row)->text(0);
    return result;
}

int ListView::positionAt(const QPoint& viewportPoint) const
{
    const QModelIndex index = indexAt(viewportPoint);
    return index.isValid() ? index.row() + 1 : 0;
}

QPersistentModelIndex ListView::itemHandle(int position) const
{
    checkPosition(position, count());
    return QPersistentModelIndex(model()->index(position - 1, 0));
}

int ListView::positionOf(const QPersistentModelIndex& handle) const
{
    // A handle from another model, or one whose item is gone, gives 0, just as an empty spot does
    // for positionAt.
    if (!handle.isValid() || handle.model() != model())
        return 0;
    return handle.row() + 1;
}

int ListView::rowHeight() const
{
    const int height = sizeHintForRow(0);
    // With no first row to measure, the size hint is not positive, so the font height stands in.
    return height > 0 ? height : fontMetrics().height();
}

void ListView::dragEnterEvent(QDragEnterEvent* event)
{
    // Ignoring first means a drag is refused unless a connected handler accepts the event.
    event->ignore();
    emit oleDragOver(event);
}

void ListView::dragMoveEvent(QDragMoveEvent* event)
{
    event->ignore();
    emit oleDragOver(event);
}

void ListView::dropEvent(QDropEvent* event)
{
    emit oleDragDrop(event);
}

void ListView::mousePressEvent(QMouseEvent* event)
{
    // The base handler runs first so that the selection already holds the clicked item when
    // itemClick fires.
    QTreeWidget::mousePressEvent(event);
    emit mouseDown();
    if (indexAt(event->position().toPoint()).isValid())
        emit itemClick();
}

void ListView::mouseMoveEvent(QMouseEvent* event)
{
    // With a button held the view would drag its selection along; the exchange drag owns those moves.
    if (event->buttons() == Qt::NoButton)
        QTreeWidget::mouseMoveEvent(event);
    // mouseMove is emitted for every move, with or without a button, because ListDrag checks its
    // own pressed state.
    emit mouseMove(event->position().toPoint());
}

void ListView::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeWidget::mouseReleaseEvent(event);
    emit mouseUp();
}

void ListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    emit dblClick();
}

void ListView::keyPressEvent(QKeyEvent* event)
{
    // Handlers see the key before the list acts on it, for example before arrow keys change the
    // selection.
    emit keyDown(event->key(), event->modifiers());
    // The list still sees the key.
    QTreeWidget::keyPressEvent(event);
}

bool ListContainsPath(const ListView& list, const QString& path)
{
    bool found = false;
    // The loop stops at the first exact match.
    for (int row = 0; row < list.count() && !found; ++row)
        found = list.topLevelItem(row)->text(0) == path;
    return found;
}

} // namespace filelist
