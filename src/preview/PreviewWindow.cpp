/*
 * Builds the preview window and keeps it in step with its ThumbnailMaker. showDrawing() resets the
 * labels and the page model, then asks the maker for a file; the maker's queued signals then fill
 * in the facts line, the thumbnails or the reason page, and the problem line. The model gets the
 * maker's current preview only once facts arrive, after the maker has sized the preview's
 * thumbnail list. Scrolling, resizing and the arrival of facts each report the rows in sight to
 * the maker, which paints those pages first.
 */
#include "preview/PreviewWindow.h"

#include "preview/PageModel.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace preview {
namespace {

// One size serves both the maker, which fits each thumbnail within it, and the list's icon size.
const QSize ThumbnailSize(160, 120);

} // namespace

QString fileSizeText(qint64 bytes)
{
    // A negative byte count shows as "size unknown"; the C locale keeps the number's digits and
    // separators the same whatever the user's locale.
    return bytes < 0 ? QStringLiteral("size unknown") : QLocale::c().formattedDataSize(bytes);
}

// The maker and the model are children of the window, so they are destroyed with it; the maker's
// destructor stops its worker threads and waits for them.
PreviewWindow::PreviewWindow(EngineMaker engineMaker, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_maker(new ThumbnailMaker(std::move(engineMaker), ThumbnailSize, this))
    , m_model(new PageModel(this))
{
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(QStringLiteral("Preview"));
    resize(720, 540);
    createControls();
    connect(m_maker, &ThumbnailMaker::factsRead, this, &PreviewWindow::factsRead);
    connect(m_maker, &ThumbnailMaker::thumbnailMade, this, &PreviewWindow::thumbnailMade);
    connect(m_maker, &ThumbnailMaker::drawingFailed, this, &PreviewWindow::drawingFailed);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    // Scrolling changes which rows are in sight, so the maker is told the new range.
    connect(m_pageList->verticalScrollBar(), &QScrollBar::valueChanged, this, &PreviewWindow::pagesInSight);
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::createControls()
{
    m_pathLabel = new QLabel(this);
    m_pathLabel->setObjectName(QStringLiteral("PathLabel"));
    m_pathLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pathLabel->setWordWrap(true);
    m_factsLabel = new QLabel(this);
    m_factsLabel->setObjectName(QStringLiteral("FactsLabel"));
    m_problemLabel = new QLabel(this);
    m_problemLabel->setObjectName(QStringLiteral("DrawingProblemLabel"));
    m_problemLabel->setWordWrap(true);
    // Hidden until drawingFailed() gives it a reason; each new drawing hides it again.
    m_problemLabel->hide();

    m_pageList = new QListView(this);
    m_pageList->setObjectName(QStringLiteral("PageList"));
    m_pageList->setViewMode(QListView::IconMode);
    m_pageList->setResizeMode(QListView::Adjust);
    m_pageList->setMovement(QListView::Static);
    m_pageList->setUniformItemSizes(true);
    m_pageList->setWordWrap(true);
    m_pageList->setIconSize(ThumbnailSize);
    // Each grid cell is the thumbnail plus 40 px across and 56 px down (200 x 176 for 160 x 120),
    // leaving room for the wrapped text under the icon.
    m_pageList->setGridSize(ThumbnailSize + QSize(40, 56));
    m_pageList->setSpacing(4);
    m_pageList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pageList->setModel(m_model);
    m_pageList->setAccessibleName(QStringLiteral("Pages"));

    m_reasonLabel = new QLabel(this);
    m_reasonLabel->setObjectName(QStringLiteral("ReasonLabel"));
    m_reasonLabel->setWordWrap(true);
    m_reasonLabel->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_reasonLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("PreviewPages"));
    m_pages->addWidget(m_pageList);
    // The stack shows either the thumbnails or the reason a file cannot be read, never both at
    // once.
    m_pages->addWidget(m_reasonLabel);

    m_closeButton = new QPushButton(QStringLiteral("Close"), this);
    m_closeButton->setObjectName(QStringLiteral("CloseButton"));
    m_closeButton->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pathLabel);
    layout->addWidget(m_factsLabel);
    layout->addWidget(m_problemLabel);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);
}

void PreviewWindow::showDrawing(const QString& path)
{
    m_path = path;
    setWindowTitle(QStringLiteral("Preview - ") + QFileInfo(path).fileName());
    m_pathLabel->setText(QDir::toNativeSeparators(path));
    m_factsLabel->setText(QStringLiteral("Reading..."));
    m_problemLabel->hide();
    m_reasonLabel->clear();
    m_pages->setCurrentWidget(m_pageList);
    // The model lets go of the old preview before the request, because request() replaces the
    // maker's current preview; the new one is handed over only when factsRead() arrives.
    m_model->setPreview(nullptr);
    // request() answers only through queued signals, even for a kept preview, so this returns
    // before any of them arrive.
    m_maker->request(path);
    show();
    raise();
}

void PreviewWindow::factsRead(const pages::DrawingFacts& facts)
{
    if (!facts.isReadable) {
        m_factsLabel->setText(fileSizeText(facts.fileSize));
        // The reason takes the place of the thumbnails; the file size is still shown above it.
        m_reasonLabel->setText(QStringLiteral("This file cannot be read:\n\n") + facts.reason);
        m_pages->setCurrentWidget(m_reasonLabel);
        m_model->setPreview(nullptr);
        return;
    }
    const auto count = static_cast<qsizetype>(facts.pages.size());
    m_factsLabel->setText(fileSizeText(facts.fileSize) + QStringLiteral(", ")
                          + (count == 1 ? QStringLiteral("1 page") : QString::number(count) + QStringLiteral(" pages")));
    m_model->setPreview(m_maker->current());
    // Reports the rows in sight at once, so the painter starts with the visible pages instead of
    // waiting for a scroll or a resize.
    pagesInSight();
}

void PreviewWindow::thumbnailMade(int page)
{
    m_model->thumbnailMade(page);
}

void PreviewWindow::drawingFailed(const QString& reason)
{
    m_problemLabel->setText(QStringLiteral("The pages cannot all be drawn: ") + reason);
    m_problemLabel->show();
}

void PreviewWindow::pagesInSight()
{
    const QRect area = m_pageList->viewport()->rect();
    // The rows under points 8 px inside the viewport's top-left and bottom-right corners bound the
    // rows in sight; when no row lies under the first point, row 0 is taken.
    const QModelIndex first = m_pageList->indexAt(area.topLeft() + QPoint(8, 8));
    const QModelIndex last = m_pageList->indexAt(area.bottomRight() - QPoint(8, 8));
    const int firstRow = first.isValid() ? first.row() : 0;
    // Past the last row's end the view finds no index: everything from the first row on is in sight.
    const int lastRow = last.isValid() ? last.row() : m_model->rowCount() - 1;
    // With an empty model lastRow is -1, so the range 0 to -1 holds no row and the maker simply
    // paints its lowest drawn page first.
    m_maker->setVisiblePages(firstRow, lastRow);
}

void PreviewWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the window like the Close button; every other key goes on to QWidget.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PreviewWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // With resize mode Adjust the grid reflows after a resize, which changes which rows fit in the
    // viewport.
    pagesInSight();
}

} // namespace preview
