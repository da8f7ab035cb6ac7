#pragma once

#include <QAbstractListModel>

namespace preview {

struct DrawingPreview;

// The pages of the previewed drawing, one row each in the engine's page order: the page's name and
// its background (a background page is marked as one, a foreground page names its background page)
// as text, its thumbnail as decoration once made, its size as tool tip.
class PageModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        IsBackgroundRole,
        BackgroundPageRole,
        HasThumbnailRole,
    };

    explicit PageModel(QObject* parent = nullptr);

    // Shows preview's pages (nullptr: none); the model reads it as it grows, until the next call.
    void setPreview(const DrawingPreview* preview);
    // The thumbnail of row is made.
    void thumbnailMade(int row);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const DrawingPreview* m_preview = nullptr;
    int m_rows = 0;
    unsigned m_generation = 0; // keeps the pixmap cache's entries of one preview apart from another's
};

} // namespace preview
