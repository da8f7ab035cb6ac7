#include "filelist/ListView.h"

#include <stdexcept>

namespace filelist {
namespace {

    void checkPosition(int position, int last)
    {
        if (position < 1 || position > last)
            throw std::out_of_range("Index out of bounds");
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
}

void ListView::append(const QString& path)
{
    addTopLevelItem(new QTreeWidgetItem(QStringList{path}));
}

void ListView::insert(int position, const QString& path)
{
    checkPosition(position, count() + 1);
    insertTopLevelItem(position - 1, new QTreeWidgetItem(QStringList{path}));
}

void ListView::remove(int position)
{
    checkPosition(position, count());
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

std::optional<int> ListView::selected() const
{
    QTreeWidgetItem* item = currentItem();
    if (!item)
        return std::nullopt;
    return indexOfTopLevelItem(item) + 1;
}

void ListView::select(int position)
{
    checkPosition(position, count());
    setCurrentItem(topLevelItem(position - 1));
}

QStringList ListView::paths() const
{
    QStringList result;
    for (int position = 1; position <= count(); ++position)
        result << text(position);
    return result;
}

} // namespace filelist
