#pragma once

#include <QTreeWidget>

#include <optional>

namespace filelist {

// The list of input drawings: one item per file, item text = full path, positions from 1, list
// order = join order. The items live here and nowhere else.
class ListView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit ListView(QWidget* parent = nullptr);

    void append(const QString& path);
    // Inserts before position (1..count+1); throws std::out_of_range outside that.
    void insert(int position, const QString& path);
    // Removes the item at position (1..count); throws std::out_of_range outside that.
    void remove(int position);
    void clearItems();
    int count() const;
    // The path held at position (1..count); throws std::out_of_range outside that.
    QString text(int position) const;
    // The current item's position, if there is one.
    std::optional<int> selected() const;
    void select(int position);
    QStringList paths() const;
};

} // namespace filelist
