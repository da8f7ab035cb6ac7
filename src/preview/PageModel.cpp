/*
 * A flat list model showing the pages of one DrawingPreview, which it reads but does not own.
 * setPreview resets the model, fixes the row count and bumps a generation number that keys the
 * thumbnail cache, so pixmaps unpacked for an earlier preview are never shown for the new one. The
 * preview must stay alive, with the same number of pages, until setPreview is called again.
 * thumbnailMade refreshes one row once its compressed thumbnail is available.
 */
#include "preview/PageModel.h"

#include "preview/ThumbnailMaker.h"

#include <QPixmap>
#include <QPixmapCache>

namespace preview {

PageModel::PageModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void PageModel::setPreview(const DrawingPreview* preview)
{
    beginResetModel();
    m_preview = preview;
    // A null preview gives an empty list.
    m_rows = preview ? static_cast<int>(preview->facts.pages.size()) : 0;
    ++m_generation;
    endResetModel();
}

void PageModel::thumbnailMade(int row)
{
    // A row outside the current list is ignored.
    if (row < 0 || row >= m_rows)
        return;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {Qt::DecorationRole, HasThumbnailRole});
}

int PageModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: no item has child rows.
    return parent.isValid() ? 0 : m_rows;
}

QVariant PageModel::data(const QModelIndex& index, int role) const
{
    if (!m_preview || !index.isValid() || index.row() >= m_rows)
        return {};
    const auto row = static_cast<size_t>(index.row());
    const pages::PageFacts& page = m_preview->facts.pages[row];
    switch (role) {
    case Qt::DisplayRole:
        // A background page's link comes second: "Page-1" on "Back" shows "Page-1", then "on Back"
        // on a second line.
        if (page.isBackground && !page.backgroundPage.isEmpty())
            return page.name + QStringLiteral("\n(background page, on ") + page.backgroundPage + QStringLiteral(")");
        if (page.isBackground)
            return page.name + QStringLiteral("\n(background page)");
        if (!page.backgroundPage.isEmpty())
            return page.name + QStringLiteral("\non ") + page.backgroundPage;
        return page.name;
    case Qt::ToolTipRole:
        return page.name + QStringLiteral(": ")
               + (page.size ? pages::sizeText(*page.size) : QStringLiteral("size unknown"));
    case Qt::DecorationRole: {
        // Thumbnails are kept compressed; only the ones in sight are unpacked, and Qt's pixmap cache
        // keeps the latest of them.
        if (row >= m_preview->thumbnails.size() || m_preview->thumbnails[row].isEmpty())
            return {};
        // The key pairs generation and row, e.g. generation 3, row 0; a pixmap the cache has
        // evicted is unpacked again from the PNG bytes.
        const QString key = QStringLiteral("ossiline-page-%1-%2").arg(m_generation).arg(index.row());
        QPixmap pixmap;
        if (!QPixmapCache::find(key, &pixmap)) {
            pixmap.loadFromData(m_preview->thumbnails[row], "PNG");
            QPixmapCache::insert(key, pixmap);
        }
        return pixmap;
    }
    case NameRole:
        return page.name;
    case IsBackgroundRole:
        return page.isBackground;
    case BackgroundPageRole:
        return page.backgroundPage;
    case HasThumbnailRole:
        // True exactly when DecorationRole can unpack a pixmap for this row.
        return row < m_preview->thumbnails.size() && !m_preview->thumbnails[row].isEmpty();
    default:
        break;
    }
    return {};
}

} // namespace preview
