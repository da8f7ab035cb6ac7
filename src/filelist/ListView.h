#pragma once

#include <QPersistentModelIndex>
#include <QTreeWidget>

#include <optional>

class QDragMoveEvent;
class QDropEvent;

namespace filelist {

// The list of input drawings: one item per file, item text = full path (shortened in the middle
// where the column is too narrow; the item's tool tip holds it whole), positions from 1, list
// order = join order. The items live here and nowhere else. The list reports drops, mouse and key
// events as signals; the main window's handlers decide what they do.
class ListView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit ListView(QWidget* parent = nullptr);

    void append(const QString& path);
    // Appends every path in order; one update of the view for the whole run.
    void appendPaths(const QStringList& paths);
    // Inserts before position (1..count+1); throws std::out_of_range outside that.
    void insert(int position, const QString& path);
    // Removes the item at position (1..count); throws std::out_of_range outside that.
    void remove(int position);
    void clearItems();
    int count() const;
    // The path held at position (1..count); throws std::out_of_range outside that.
    QString text(int position) const;
    // Replaces the path held at position (1..count); throws std::out_of_range outside that.
    void setText(int position, const QString& path);
    // The selected item's position, if an item is selected.
    std::optional<int> selected() const;
    // Makes position (1..count) the current and selected item; throws std::out_of_range outside that.
    void select(int position);
    // Scrolls so that position (1..count) is visible; throws std::out_of_range outside that.
    void makeVisible(int position);
    QStringList paths() const;

    // The position of the item under a point of the viewport, 0 when there is none.
    int positionAt(const QPoint& viewportPoint) const;
    // A handle on the item at position that follows it when other items come and go; it becomes
    // invalid when its item is removed or the list is cleared.
    QPersistentModelIndex itemHandle(int position) const;
    // The handle's current position, 0 when its item no longer belongs to the list.
    int positionOf(const QPersistentModelIndex& handle) const;
    // The height of one row in viewport pixels.
    int rowHeight() const;

signals:
    // A drag entered or moves over the list; the handler accepts or ignores the event.
    void oleDragOver(QDragMoveEvent* event);
    void oleDragDrop(QDropEvent* event);
    void mouseDown();
    // A press landed on an item (after mouseDown; the item is then the selected one).
    void itemClick();
    void mouseMove(const QPoint& viewportPoint);
    void mouseUp();
    void dblClick();
    void keyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// Whether any item's text equals path exactly (letter case and separators count).
bool ListContainsPath(const ListView& list, const QString& path);

} // namespace filelist
