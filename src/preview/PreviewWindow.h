#pragma once

#include "preview/ThumbnailMaker.h"

#include <QWidget>

class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;

namespace preview {

class PageModel;

// The preview window: a modeless window beside the main window showing one drawing's pages. At the
// top the file's path, then its size and page count; below them the pages as thumbnails in the
// engine's page order, each with its name and its background (or the mark of a background page); in
// place of the thumbnails, the reason a file cannot be read, as the join's report gives it. A line
// above the thumbnails says why libvisio could not draw them, when it could not. "Close" or Escape
// closes it.
class PreviewWindow : public QWidget
{
    Q_OBJECT
public:
    PreviewWindow(EngineMaker engineMaker, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    // Shows the drawing at path (reading it, or from what is kept of it), and the window.
    void showDrawing(const QString& path);
    // The drawing shown, "" before the first.
    QString path() const { return m_path; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void factsRead(const pages::DrawingFacts& facts);
    void thumbnailMade(int page);
    void drawingFailed(const QString& reason);
    void pagesInSight();

private:
    void createControls();

    QString m_path;
    ThumbnailMaker* m_maker = nullptr;
    PageModel* m_model = nullptr;
    QLabel* m_pathLabel = nullptr;
    QLabel* m_factsLabel = nullptr;
    QLabel* m_problemLabel = nullptr;
    QStackedWidget* m_pages = nullptr;
    QListView* m_pageList = nullptr;
    QLabel* m_reasonLabel = nullptr;
    QPushButton* m_closeButton = nullptr;
};

// "12.3 KB": a file's size as the preview shows it.
QString fileSizeText(qint64 bytes);

} // namespace preview
