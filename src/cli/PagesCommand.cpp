/*
 * Describes drawings without joining them. pagesCommand reads the facts of each listed file
 * through the engine, then renders them all either as plain text with pagesText and pageLine or as
 * one JSON document with pagesJson. The readability of the files decides the exit status. The
 * renderers only format the facts they are given and keep no state.
 */
#include "cli/PagesCommand.h"

#include "pages/DrawingFacts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace cli {
namespace {

QJsonValue textOrNull(const QString& text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

QString kindName(visio::ErrorKind kind)
{
    const std::string_view name = visio::errorKindName(kind);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

QString pageLine(const pages::PageFacts& page)
{
    // Each page line starts with two blanks and separates its parts with two blanks. A background
    // page is never described by its own background page.
    QString line = QStringLiteral("  ") + page.name + QStringLiteral("  ");
    if (page.isBackground)
        line += QStringLiteral("background page");
    else if (page.backgroundPage.isEmpty())
        line += QStringLiteral("no background");
    else
        line += QStringLiteral("background: ") + page.backgroundPage;
    line += QStringLiteral("  ") + (page.size ? pages::sizeText(*page.size) : QStringLiteral("size unknown"));
    return line;
}

QString pageCount(size_t count)
{
    // Only exactly one page takes the singular; zero gives "0 pages".
    return count == 1 ? QStringLiteral("1 page") : QString::number(count) + QStringLiteral(" pages");
}

} // namespace

QString pagesText(const std::vector<pages::DrawingFacts>& drawings)
{
    QString text;
    for (const pages::DrawingFacts& drawing : drawings) {
        // The line feed goes before every block but the first. Because each block already ends in
        // a line feed, this leaves one blank line between blocks and none after the last.
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += drawing.path;
        if (!drawing.isReadable) {
            // An unreadable file's block ends here with the indented reason, and it has no size or
            // page lines.
            text += QStringLiteral(": cannot be read\n  ") + drawing.reason + QLatin1Char('\n');
            continue;
        }
        text += QStringLiteral(": ") + QString::number(drawing.fileSize) + QStringLiteral(" bytes, ")
                + pageCount(drawing.pages.size()) + QLatin1Char('\n');
        for (const pages::PageFacts& page : drawing.pages)
            text += pageLine(page) + QLatin1Char('\n');
    }
    return text;
}

QByteArray pagesJson(const std::vector<pages::DrawingFacts>& drawings)
{
    QJsonArray files;
    for (const pages::DrawingFacts& drawing : drawings) {
        QJsonArray pageList;
        for (const pages::PageFacts& page : drawing.pages) {
            pageList.append(QJsonObject{
                {QStringLiteral("name"), page.name},
                {QStringLiteral("background"), page.isBackground},
                {QStringLiteral("backgroundPage"), textOrNull(page.backgroundPage)},
                {QStringLiteral("width"), page.size ? QJsonValue(page.size->width) : QJsonValue(QJsonValue::Null)},
                {QStringLiteral("height"), page.size ? QJsonValue(page.size->height) : QJsonValue(QJsonValue::Null)}});
        }
        files.append(QJsonObject{
            {QStringLiteral("path"), drawing.path},
            {QStringLiteral("size"), drawing.fileSize < 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(drawing.fileSize)},
            {QStringLiteral("readable"), drawing.isReadable},
            {QStringLiteral("reason"), textOrNull(drawing.reason)},
            {QStringLiteral("reasonKind"),
             drawing.isReadable ? QJsonValue(QJsonValue::Null) : QJsonValue(kindName(drawing.reasonKind))},
            {QStringLiteral("pages"), pageList}});
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("files"), files}}).toJson(QJsonDocument::Indented);
}

int pagesCommand(const QStringList& files, bool json, visio::ApplicationFactory& engine, QTextStream& out)
{
    std::vector<pages::DrawingFacts> drawings;
    bool everyFileRead = true;
    for (const QString& file : files) {
        // Every file is read, even after one has failed, because readDrawingFacts runs before the
        // readability flag is combined.
        drawings.push_back(pages::readDrawingFacts(engine, file));
        everyFileRead = everyFileRead && drawings.back().isReadable;
    }
    if (json)
        out << QString::fromUtf8(pagesJson(drawings));
    else
        out << pagesText(drawings);
    // Flushing before returning puts the whole output on the stream before the exit status is
    // acted on.
    out.flush();
    return everyFileRead ? 0 : 1;
}

} // namespace cli
