/*
 * Turns a join run's result into the indented JSON report. jsonReport walks the result's files
 * once, builds each file's object through fileEntry, which relies on statusName, renames and
 * textOrNull, and adds up the totals on the same pass. The helpers only map enum values and empty
 * texts to JSON and keep nothing between calls.
 */
#include "cli/JsonReport.h"

#include "join/JoinRun.h"
#include "visio/Error.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace cli {
namespace {

// An empty text becomes JSON null, so the report never holds an empty string and cannot tell an
// empty value from an absent one.
QJsonValue textOrNull(const QString& text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

QString statusName(join::FileOutcome::Status status)
{
    // NotJoined breaks out to the shared return, so it and any value outside the listed cases give
    // "not-joined".
    switch (status) {
    case join::FileOutcome::Status::Joined:
        return QStringLiteral("joined");
    case join::FileOutcome::Status::Unreadable:
        return QStringLiteral("unreadable");
    case join::FileOutcome::Status::NotJoined:
        break;
    }
    return QStringLiteral("not-joined");
}

QString stateName(join::OutputState state)
{
    switch (state) {
    case join::OutputState::Written:
        return QStringLiteral("written");
    case join::OutputState::Incomplete:
        return QStringLiteral("incomplete");
    case join::OutputState::None:
        break;
    }
    return QStringLiteral("none");
}

// Only "from" can be null; "to" is always written as text, even when empty.
QJsonArray renames(const std::vector<join::Renamed>& renamed)
{
    QJsonArray list;
    for (const join::Renamed& rename : renamed)
        list.append(QJsonObject{{QStringLiteral("from"), textOrNull(rename.from)}, {QStringLiteral("to"), rename.to}});
    return list;
}

QJsonObject fileEntry(const join::FileOutcome& outcome)
{
    QJsonArray pages;
    for (const join::AddedPage& page : outcome.added.pages) {
        pages.append(QJsonObject{{QStringLiteral("name"), page.name},
                                 {QStringLiteral("sourceName"), page.sourceName},
                                 {QStringLiteral("background"), page.isBackground},
                                 {QStringLiteral("backgroundPage"), textOrNull(page.backgroundPage)}});
    }
    // reasonKind depends on whether reason is empty, not on the status, so a joined file that
    // still carries a reason gets a kind as well. errorKindName yields a string_view that is
    // copied as Latin-1 using its explicit size.
    return QJsonObject{{QStringLiteral("path"), outcome.path},
                       {QStringLiteral("status"), statusName(outcome.status)},
                       {QStringLiteral("reason"), textOrNull(outcome.reason)},
                       {QStringLiteral("reasonKind"),
                        outcome.reason.isEmpty()
                            ? QJsonValue(QJsonValue::Null)
                            : QJsonValue(QString::fromLatin1(visio::errorKindName(outcome.reasonKind).data(),
                                                             static_cast<qsizetype>(visio::errorKindName(outcome.reasonKind).size())))},
                       {QStringLiteral("pages"), pages},
                       {QStringLiteral("renamedMasters"), renames(outcome.added.masters)},
                       {QStringLiteral("renamedStyles"), renames(outcome.added.styles)}};
}

} // namespace

QByteArray jsonReport(const join::JoinResult& result)
{
    QJsonArray files;
    int joined = 0;
    int unreadable = 0;
    qsizetype pages = 0;
    qsizetype masters = 0;
    qsizetype styles = 0;
    for (const join::FileOutcome& outcome : result.files) {
        files.append(fileEntry(outcome));
        // Each outcome adds 0 or 1 to a single counter, so notJoined can be derived afterwards
        // instead of being counted.
        joined += outcome.status == join::FileOutcome::Status::Joined ? 1 : 0;
        unreadable += outcome.status == join::FileOutcome::Status::Unreadable ? 1 : 0;
        pages += static_cast<qsizetype>(outcome.added.pages.size());
        masters += static_cast<qsizetype>(outcome.added.masters.size());
        styles += static_cast<qsizetype>(outcome.added.styles.size());
    }
    // The remaining files are taken as not joined: 5 files with 3 joined and 1 unreadable give
    // notJoined 1.
    const qsizetype count = files.size();
    const QJsonObject totals{{QStringLiteral("files"), count},
                             {QStringLiteral("joined"), joined},
                             {QStringLiteral("unreadable"), unreadable},
                             {QStringLiteral("notJoined"), count - joined - unreadable},
                             {QStringLiteral("pages"), pages},
                             {QStringLiteral("renamedMasters"), masters},
                             {QStringLiteral("renamedStyles"), styles}};
    // A relative path is resolved against the current directory. An empty path stays empty so that
    // textOrNull turns it into null rather than the current directory.
    const QString outputPath =
        result.outputPath.isEmpty() ? QString() : QFileInfo(result.outputPath).absoluteFilePath();
    const QJsonObject output{{QStringLiteral("path"), textOrNull(outputPath)},
                             {QStringLiteral("state"), stateName(result.output)}};
    // joinedEverything is copied from the result and is not recomputed from the totals.
    const QJsonObject report{{QStringLiteral("output"), output},
                             {QStringLiteral("files"), files},
                             {QStringLiteral("totals"), totals},
                             {QStringLiteral("joinedEverything"), result.joinedEverything}};
    return QJsonDocument(report).toJson(QJsonDocument::Indented);
}

} // namespace cli
