#include "join/JoinRun.h"

#include "files/Paths.h"
#include "join/JoinLock.h"
#include "join/Visio1.h"
#include "core/MousePointer.h"
#include "core/Prompts.h"
#include "core/Trap.h"
#include "visio/Application.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace join {
namespace {

const QString LineBreak = QStringLiteral("\r\n");

// Trimming of blanks only: the entries begin with line breaks, which stay.
bool hasTextBesideBlanks(const QString& text)
{
    for (const QChar character : text) {
        if (character != QLatin1Char(' '))
            return true;
    }
    return false;
}

bool isSameFile(const QString& first, const QString& second)
{
    const QFileInfo one(first);
    const QFileInfo other(second);
    if (one.exists() && other.exists())
        return one.canonicalFilePath() == other.canonicalFilePath();
    return QDir::cleanPath(one.absoluteFilePath()) == QDir::cleanPath(other.absoluteFilePath());
}

} // namespace

QString outputPathFor(const OutputChoice& output, const QString& firstFile)
{
    const QString name = QString::fromLatin1(JoinedFileName);
    switch (output.place) {
    case OutputChoice::Place::Folder:
        return output.folder + QDir::separator() + name;
    case OutputChoice::Place::BesideFirstFile:
        return files::FolderOfPath(firstFile) + name;
    case OutputChoice::Place::Unset:
        break;
    }
    return {};
}

JoinResult
runJoin(Visio1& visio1, const JoinList& list, const OutputChoice& output, JoinProgress& progress, core::Trap& trap)
{
    core::PointerHost& pointer = visio1.services().pointer;
    const auto hourglass = [&] { pointer.setMousePointer(core::MousePointer::Hourglass); };
    // Other joins of this user see this one through the lock until the run ends.
    const JoinLockHolder lock(visio1.services().lock);
    JoinResult result;

    trap(5, hourglass);
    trap(5, [&] { visio1.clearUnreadableFiles(); });
    // The engine keeps the output in memory from file to file and writes it once, at the end; while
    // it works on one file, the window can handle its events.
    visio::ApplicationFactory& engine = visio1.services().engine;
    trap(5, [&] { engine.beginRun([&progress] { progress.keepAlive(); }); });

    int count = 0;
    trap(6, [&] { count = list.count(); });
    QString outputPath;
    bool success = false;
    bool targetCreated = false;
    for (int index = 1; index <= count; ++index) {
        QString file;
        // An item removed while the run yielded is not there to join; a stale path must not be
        // joined in its place.
        if (!trap(6, [&] { file = list.text(index); })) {
            success = false;
            continue;
        }
        if (index == 1)
            trap(6, [&] { outputPath = outputPathFor(output, file); });
        trap(6, [&] { outputPath = files::NormalizePath(outputPath); });
        trap(6, [&] {
            const int countNow = list.count();
            if (countNow == 0)
                throw std::domain_error("Division by zero");
            progress.showProgress(static_cast<double>(index) / countNow * 100.0,
                                  QStringLiteral("Processing: ") + files::FileNameOfPath(file));
        });
        trap(6, [&] { progress.processEvents(); });
        trap(6, [&] {
            hourglass();
            hourglass();
        });
        // Until one file could be read there is no output drawing: the first readable file becomes it.
        if (!targetCreated) {
            bool created = false;
            trap(6, [&] { created = visio1.CreateTarget(file, outputPath); });
            targetCreated = created;
            success = index == 1 ? created : success && created;
        } else if (isSameFile(file, outputPath)) {
            // By now the file holds this run's output, not what was listed: appending it would
            // repeat pages already joined.
            visio1.recordUnreadable(
                file, QStringLiteral("this is the joined drawing the run is writing; it is not joined into itself"));
            success = false;
        } else {
            bool appended = false;
            trap(6, [&] { appended = visio1.AppendTarget(file, outputPath); });
            success = success && appended;
        }
        trap(6, hourglass);
        if (visio1.outputWriteFailed()) {
            // The error box has said why; appending to a missing or stale output would be wrong.
            result.outputWriteFailed = true;
            success = false;
            break;
        }
    }

    // The report follows only a write of the output that succeeded; a failed one is reported by the
    // error box, naming the file, which is left as it was before the run.
    if (!trap(6, [&] { engine.endRun(); })) {
        result.outputWriteFailed = true;
        success = false;
    }

    trap(7, [&] { pointer.setMousePointer(core::MousePointer::Default); });
    trap(8, [&] { progress.resetProgress(); });

    QString report = visio1.UnreadableFiles();
    if (trap.condition(9, [&] { return hasTextBesideBlanks(report); }))
        trap(9, [&] {
            report.prepend(LineBreak + LineBreak + QStringLiteral("The following files could not be read:") + LineBreak
                           + LineBreak);
        });
    if (success)
        report.prepend(QStringLiteral("Done."));
    result.joinedEverything = success;
    // After a failed write the error box was the report; an empty box would add nothing.
    if (result.outputWriteFailed && report.isEmpty())
        return result;
    result.report = report;
    trap(success ? 10 : 11, [&] {
        visio1.services().prompts.messageBox(report, QString(), core::MessageButtons::Ok, core::MessageIcon::None);
    });
    return result;
}

} // namespace join
