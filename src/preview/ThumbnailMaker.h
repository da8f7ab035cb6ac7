#pragma once

#include "pages/DrawingFacts.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QThreadPool>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace visio {
class ApplicationFactory;
}

namespace preview {

// Makes an engine for the thumbnail maker's worker thread: the drawing is read there, not on the
// window's thread, and an engine serves one thread.
using EngineMaker = std::function<std::unique_ptr<visio::ApplicationFactory>()>;

// What a file's preview holds: its facts and a thumbnail per page, as they are made.
struct DrawingPreview
{
    pages::DrawingFacts facts;
    std::vector<QByteArray> thumbnails; // PNG per page of facts.pages, empty until made
    QString drawingProblem; // why libvisio could not draw the pages, "" when it could
    bool isComplete = false; // every page has its thumbnail, or drawingProblem says why not
};

// Reads a drawing's page facts through the engine and makes a thumbnail of each page (libvisio
// draws it as SVG, Qt SVG paints it), on worker threads. The preview of a file is kept while the
// maker lives, keyed by the file's identity, modification time and size, so coming back to an
// unchanged file shows it at once. Pages in sight are made first. Signals arrive on the maker's
// thread and concern the last file request()ed only.
class ThumbnailMaker : public QObject
{
    Q_OBJECT
public:
    // Thumbnails fit within thumbnailSize, keeping the page's proportions.
    ThumbnailMaker(EngineMaker engineMaker, QSize thumbnailSize, QObject* parent = nullptr);
    // Stops the work under way and waits for it.
    ~ThumbnailMaker() override;

    // Shows path: from what is kept when the file has not changed, otherwise by reading it anew. The
    // work for the file asked for before stops.
    void request(const QString& path);
    // Pages first to last (0-based, in facts order) are in sight: they are made before the others.
    void setVisiblePages(int first, int last);
    // The preview of the last file requested; its thumbnails grow as they are made.
    const DrawingPreview* current() const;

signals:
    void factsRead(const pages::DrawingFacts& facts);
    void thumbnailMade(int page);
    // libvisio could not draw the drawing, or some pages of it.
    void drawingFailed(const QString& reason);
    // Every thumbnail that can be made is made.
    void finished();

private:
    struct Job;
    struct Kept
    {
        QString identity;
        QDateTime modified;
        qint64 size = -1;
        std::shared_ptr<DrawingPreview> preview;
    };

    void read(const std::shared_ptr<Job>& job);
    void paint(const std::shared_ptr<Job>& job);
    // Runs on the maker's thread: applies what a worker found, if its job is still the current one.
    void deliver(const std::shared_ptr<Job>& job, std::function<void(DrawingPreview&)> change);
    void stopCurrent();

    EngineMaker m_engineMaker;
    QSize m_thumbnailSize;
    std::map<QString, Kept> m_kept;
    std::shared_ptr<Job> m_job;
    std::shared_ptr<DrawingPreview> m_current;
    QThreadPool m_pool;
};

// A thumbnail of svg fitting size, on white, or a null image when Qt SVG cannot paint it. Safe on any
// thread.
QImage paintThumbnail(const QByteArray& svg, QSize size);

} // namespace preview
