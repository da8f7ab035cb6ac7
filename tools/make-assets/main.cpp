// make-assets: draws the pictures, pointers and icons Ossiline ships beside its program and writes
// them into the given assets folder. Run through make-assets.sh; the results are committed.
#include "IconFile.h"
#include "Marks.h"
#include "TipPicture.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSaveFile>

#include <cstdio>
#include <stdexcept>

namespace {

// QSaveFile replaces the target only when commit() succeeds, so a failed open, a short write or a
// failed commit leaves any earlier file as it was and throws with the path and the file's error
// text.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()).toStdString());
}

// A quality of -1 leaves the format's default in place; only tip.jpg passes a value, 92.
void writeImage(const QString& path, const QImage& image, const char* format, int quality = -1)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()).toStdString());
    QImageWriter writer(&file, format);
    writer.setQuality(quality);
    // Either a failed encode or a failed commit throws, and the message carries the writer's error
    // text.
    if (!writer.write(image) || !file.commit())
        throw std::runtime_error(QStringLiteral("cannot write %1: %2").arg(path, writer.errorString()).toStdString());
}

} // namespace

int main(int argc, char** argv)
{
    // Falls back to the offscreen platform so the tool runs without a display, but keeps a
    // platform already set in the environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-assets <assets folder>\n");
        // Exit code 2 means a usage error and 1 means a failed write.
        return 2;
    }
    const QDir assets(QString::fromLocal8Bit(argv[1]));
    try {
        writeBytes(assets.filePath(QStringLiteral("HAND-M.CUR")),
                   encodeIconFile(IconKind::Cursor, {{drawHandPointer(), HandPointerHotspot}}));
        writeBytes(assets.filePath(QStringLiteral("drag.ico")),
                   encodeIconFile(IconKind::Icon, {{drawDragPicture(32), {}}, {drawDragPicture(16), {}}}));
        writeImage(assets.filePath(QStringLiteral("up.png")), drawArrow(ArrowDirection::Up), "png");
        writeImage(assets.filePath(QStringLiteral("down.png")), drawArrow(ArrowDirection::Down), "png");
        writeImage(assets.filePath(QStringLiteral("ossiline.png")), drawApplicationMark(256), "png");
        for (const int size : {16, 32, 48})
            writeImage(assets.filePath(QStringLiteral("ossiline-%1.png").arg(size)), drawApplicationMark(size), "png");
        writeImage(assets.filePath(QStringLiteral("tip.jpg")), drawTipPicture(), "jpeg", 92);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-assets: %s\n", error.what());
        return 1;
    }
    return 0;
}
