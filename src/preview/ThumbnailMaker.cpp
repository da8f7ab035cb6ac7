/*
 * Makes a drawing's preview with two pool tasks sharing a Job. read() gets the page facts from an
 * engine it makes on its own thread, then has libvisio draw the pages, leaving each page's SVG in
 * the Job under the engine's page index. paint() waits on the Job's condition variable, takes
 * pages in sight first, paints them with Qt SVG and encodes them as PNG. Each result goes through
 * deliver(), which queues it to the maker's thread and drops it once the job is stopped or
 * replaced. request() serves an unchanged, complete file from m_kept without starting any task.
 */
#include "preview/ThumbnailMaker.h"

#include "preview/SvgPages.h"
#include "visio/Application.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace preview {

// One file's work: the reading thread hands pages to the painting thread through it.
struct ThumbnailMaker::Job
{
    QString path;
    std::shared_ptr<DrawingPreview> preview; // changed on the maker's thread only
    // Set by stopCurrent() on the maker's thread and read by both workers outside the mutex, hence
    // atomic.
    std::atomic<bool> stopped{false};

    std::mutex mutex;
    std::condition_variable changed;
    // read() fills it and paint() empties it; being ordered by index, it lets paint() look up the
    // first page in sight.
    std::map<int, QByteArray> drawn; // page index -> SVG not painted yet
    int pageCount = -1; // of the engine's facts; -1 until read
    bool drawingDone = false;
    // With the default range 0 to -1 no page is in sight, and paint() takes the lowest drawn index
    // until setVisiblePages() is called.
    int firstVisible = 0;
    int lastVisible = -1;
};

namespace {

// The engine's page for libvisio's page at position (both in the same order); when the names
// disagree, the engine's page of that name, so a thumbnail never lands under another page's name.
int enginePageFor(const pages::DrawingFacts& facts, int position, const QString& name)
{
    const auto count = static_cast<int>(facts.pages.size());
    // For engine pages A, B, C: position 1 named B gives 1; position 0 named C gives 2; position 1
    // named X gives 1; position 3 named X gives -1, and read() drops that page. An empty name
    // matches its position.
    if (position < count && (name.isEmpty() || facts.pages[static_cast<size_t>(position)].name == name))
        return position;
    for (int index = 0; index < count; ++index) {
        if (facts.pages[static_cast<size_t>(index)].name == name)
            return index;
    }
    return position < count ? position : -1;
}

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encoding here on the painting thread keeps the PNG work off the maker's thread.
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

QImage paintThumbnail(const QByteArray& svg, QSize size)
{
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return {};
    // The page size is the viewBox or, failing that, the SVG's default size; a page with neither
    // cannot be fitted, so it gives a null image.
    QSizeF page = renderer.viewBoxF().size();
    if (page.isEmpty())
        page = renderer.defaultSize();
    if (page.isEmpty())
        return {};
    // An 800 x 600 page in 160 x 120 gives 160 x 120, and a 100 x 1000 page gives 12 x 120;
    // expandedTo keeps a very thin page at least 1 px on each side, since a zero-sized QImage is
    // null.
    const QSize fitted = page.scaled(QSizeF(size), Qt::KeepAspectRatio).toSize().expandedTo(QSize(1, 1));
    // RGB32 has no alpha, so the white fill shows wherever the SVG leaves the page empty.
    QImage image(fitted, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(fitted)));
    painter.end();
    return image;
}

ThumbnailMaker::ThumbnailMaker(EngineMaker engineMaker, QSize thumbnailSize, QObject* parent)
    : QObject(parent)
    , m_engineMaker(std::move(engineMaker))
    , m_thumbnailSize(thumbnailSize)
{
    // One thread reads and draws, one paints.
    m_pool.setMaxThreadCount(2);
}

ThumbnailMaker::~ThumbnailMaker()
{
    // The tasks hold this, so they must end before the members they use are destroyed;
    // waitForDone() blocks until they have.
    stopCurrent();
    m_pool.waitForDone();
}

void ThumbnailMaker::stopCurrent()
{
    if (!m_job)
        return;
    // Set before notifying, so paint() wakes from its wait, sees the stop and returns; the sink in
    // read() checks it before each page.
    m_job->stopped = true;
    m_job->changed.notify_all();
    // The workers hold their own shared_ptr, so the Job lives on until both tasks return.
    m_job.reset();
}

const DrawingPreview* ThumbnailMaker::current() const
{
    return m_current.get();
}

void ThumbnailMaker::request(const QString& path)
{
    stopCurrent();
    const QFileInfo info(path);
    // canonicalFilePath resolves links and relative parts, so two paths to one file share one
    // entry; a missing file has no canonical path and falls back to its absolute one.
    const QString identity = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    const auto kept = m_kept.find(identity);
    // Only a complete preview is reused, and only while the file's modification time and size are
    // unchanged; an incomplete one is read again.
    if (kept != m_kept.end() && kept->second.preview->isComplete && kept->second.modified == info.lastModified()
        && kept->second.size == info.size()) {
        m_current = kept->second.preview;
        // The window asks for it after this returns, as it would for a file read anew.
        QMetaObject::invokeMethod(
            this,
            [this, preview = m_current] {
                // A later request() may have replaced m_current before this queued call runs; then
                // nothing is emitted.
                if (m_current != preview)
                    return;
                emit factsRead(preview->facts);
                for (size_t page = 0; page < preview->thumbnails.size(); ++page) {
                    if (!preview->thumbnails[page].isEmpty())
                        emit thumbnailMade(static_cast<int>(page));
                }
                if (!preview->drawingProblem.isEmpty())
                    emit drawingFailed(preview->drawingProblem);
                emit finished();
            },
            Qt::QueuedConnection);
        return;
    }
    m_current = std::make_shared<DrawingPreview>();
    // Replaces any entry for the same file, so the new, incomplete preview is the one kept.
    m_kept[identity] = {identity, info.lastModified(), info.size(), m_current};
    m_job = std::make_shared<Job>();
    m_job->path = path;
    m_job->preview = m_current;
    const std::shared_ptr<Job> job = m_job;
    // With two pool threads the reader and the painter run side by side; while a stopped job's
    // tasks still run, the new ones wait in the pool's queue.
    m_pool.start([this, job] { read(job); });
    m_pool.start([this, job] { paint(job); });
}

void ThumbnailMaker::setVisiblePages(int first, int last)
{
    // A preview served from m_kept has no job, so the range is ignored.
    if (!m_job)
        return;
    // Under the mutex because paint() reads the range while it chooses a page.
    const std::lock_guard lock(m_job->mutex);
    m_job->firstVisible = first;
    m_job->lastVisible = last;
}

void ThumbnailMaker::deliver(const std::shared_ptr<Job>& job, std::function<void(DrawingPreview&)> change)
{
    QMetaObject::invokeMethod(
        this,
        [this, job, change = std::move(change)] {
            // A file asked for again later starts a job of its own; this one's results go nowhere.
            if (job->stopped || job != m_job)
                return;
            change(*job->preview);
        },
        Qt::QueuedConnection);
}

void ThumbnailMaker::read(const std::shared_ptr<Job>& job)
{
    // The engine is made on this worker thread and released right after the facts are read, before
    // the long libvisio drawing.
    std::unique_ptr<visio::ApplicationFactory> engine = m_engineMaker();
    const pages::DrawingFacts facts = pages::readDrawingFacts(*engine, job->path);
    engine.reset();
    {
        const std::lock_guard lock(job->mutex);
        job->pageCount = static_cast<int>(facts.pages.size());
    }
    deliver(job, [this, facts](DrawingPreview& preview) {
        preview.facts = facts;
        // The list is sized to the page count, all entries empty, before factsRead is emitted, so
        // every index paint() delivers for a known page has a slot.
        preview.thumbnails.assign(facts.pages.size(), {});
        emit factsRead(preview.facts);
    });

    std::optional<QString> problem;
    // Skipped for an unreadable file or one with no pages; paint() is still released through
    // drawingDone below.
    if (facts.isReadable && !facts.pages.empty() && !job->stopped) {
        int position = 0;
        problem = drawPages(job->path, [&](SvgPage&& page) {
            if (job->stopped)
                return false;
            // position counts every page libvisio hands on, whether or not it matches an engine
            // page.
            const int index = enginePageFor(facts, position++, page.name);
            if (index >= 0) {
                const std::lock_guard lock(job->mutex);
                job->drawn[index] = std::move(page.svg);
            }
            job->changed.notify_all();
            return true;
        });
        // For example, libvisio finishing without error after 3 of 5 engine pages gives "libvisio
        // drew 3 of the 5 pages".
        if (!problem && position < static_cast<int>(facts.pages.size()))
            problem = QStringLiteral("libvisio drew ") + QString::number(position) + QStringLiteral(" of the ")
                      + QString::number(facts.pages.size()) + QStringLiteral(" pages");
    }
    // Said before the painting thread can say it is finished.
    if (problem) {
        deliver(job, [this, reason = *problem](DrawingPreview& preview) {
            preview.drawingProblem = reason;
            emit drawingFailed(reason);
        });
    }
    {
        const std::lock_guard lock(job->mutex);
        // Set under the mutex so paint()'s wait predicate cannot miss it between testing and
        // sleeping.
        job->drawingDone = true;
    }
    job->changed.notify_all();
}

void ThumbnailMaker::paint(const std::shared_ptr<Job>& job)
{
    for (;;) {
        int index = -1;
        QByteArray svg;
        {
            std::unique_lock lock(job->mutex);
            // Wakes for a stop, for the end of drawing or for a page waiting to be painted.
            job->changed.wait(lock, [&] { return job->stopped || job->drawingDone || !job->drawn.empty(); });
            if (job->stopped)
                return;
            if (job->drawn.empty()) {
                // The loop ends only once read() is done and every drawn page has been taken.
                if (job->drawingDone)
                    break;
                continue;
            }
            // The first page in sight that is drawn, else the first drawn.
            auto next = job->drawn.lower_bound(job->firstVisible);
            // With drawn pages 0, 3 and 7: rows 2 to 5 in sight give 3; rows 4 to 5 find 7, which
            // lies past the range, so page 0 is taken; rows 8 to 10 find nothing, so page 0 is
            // taken.
            if (next == job->drawn.end() || next->first > job->lastVisible)
                next = job->drawn.begin();
            index = next->first;
            svg = std::move(next->second);
            // The page leaves the map and the lock is released before painting, so read() can keep
            // adding pages meanwhile.
            job->drawn.erase(next);
        }
        const QImage image = paintThumbnail(svg, m_thumbnailSize);
        QByteArray bytes = image.isNull() ? QByteArray() : png(image);
        deliver(job, [this, index, bytes = std::move(bytes)](DrawingPreview& preview) {
            // An index past the thumbnail list is ignored.
            if (index >= static_cast<int>(preview.thumbnails.size()))
                return;
            // A null image becomes a problem naming the page; each such page replaces the previous
            // problem text.
            if (bytes.isEmpty()) {
                const QString reason = QStringLiteral("Qt SVG could not paint the page ")
                                       + preview.facts.pages[static_cast<size_t>(index)].name;
                preview.drawingProblem = reason;
                emit drawingFailed(reason);
                return;
            }
            preview.thumbnails[static_cast<size_t>(index)] = bytes;
            emit thumbnailMade(index);
        });
    }
    deliver(job, [this](DrawingPreview& preview) {
        // Posted after every thumbnail delivery from this thread, so the preview is marked
        // complete only once they have all been applied.
        preview.isComplete = true;
        emit finished();
    });
}

} // namespace preview
