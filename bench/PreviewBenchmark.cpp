// bench_preview FILE: previews FILE as the preview window does (facts through the engine, thumbnails
// by libvisio and Qt SVG on worker threads, the first screenful in sight) and prints the time to the
// facts, to the first thumbnail and to all thumbnails, the longest gap between two turns of the event
// loop meanwhile, and the process's peak memory.
#include "preview/ThumbnailMaker.h"
#include "vsdx/model/Engine.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_preview FILE\n");
        return 2;
    }
    preview::ThumbnailMaker maker([] { return std::make_unique<vsdx::Engine>(); }, QSize(160, 120));
    QElapsedTimer clock;
    qint64 facts = -1, first = -1, longestGap = 0, lastTurn = 0;
    int made = 0;
    QString problem;
    QTimer heartbeat;
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longestGap = std::max(longestGap, now - lastTurn);
        lastTurn = now;
    });
    QObject::connect(&maker, &preview::ThumbnailMaker::factsRead, [&](const pages::DrawingFacts& read) {
        facts = clock.elapsed();
        if (!read.isReadable)
            problem = read.reason;
    });
    QObject::connect(&maker, &preview::ThumbnailMaker::thumbnailMade, [&](int) {
        if (made++ == 0)
            first = clock.elapsed();
    });
    QObject::connect(&maker, &preview::ThumbnailMaker::drawingFailed, [&](const QString& reason) { problem = reason; });
    QObject::connect(&maker, &preview::ThumbnailMaker::finished, &application, &QCoreApplication::quit);
    clock.start();
    heartbeat.start(5);
    maker.request(QString::fromLocal8Bit(argv[1]));
    maker.setVisiblePages(0, 11);
    QCoreApplication::exec();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("pages %d  facts %lld ms  first thumbnail %lld ms  all thumbnails %lld ms  longest event wait %lld ms  "
                "peak memory %ld MB%s%s\n",
                made, static_cast<long long>(facts), static_cast<long long>(first),
                static_cast<long long>(clock.elapsed()), static_cast<long long>(longestGap), usage.ru_maxrss / 1024,
                problem.isEmpty() ? "" : "  problem: ", qPrintable(problem));
    return 0;
}
