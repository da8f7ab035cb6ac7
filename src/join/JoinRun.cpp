#include "join/JoinRun.h"

#include "files/Paths.h"
#include "join/JoinLock.h"
#include "join/OutputClash.h"
#include "join/OutputLock.h"
#include "join/Visio1.h"
#include "core/MousePointer.h"
#include "core/Prompts.h"
#include "core/Trap.h"
#include "visio/Application.h"

#include <QDir>
#include <QFileInfo>

#include <memory>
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

// The report's last line: where the joined drawing went, as a full path.
QString outputLine(OutputState state, const QString& path)
{
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    switch (state) {
    case OutputState::Written:
        return QStringLiteral("The joined drawing was written to ") + shown;
    case OutputState::Incomplete:
        return QStringLiteral("The joined drawing at ") + shown + QStringLiteral(" is incomplete: saving it failed.");
    case OutputState::None:
        break;
    }
    return QStringLiteral("No joined drawing was written.");
}

// What became of file, from what the join routines recorded while they worked on it.
FileOutcome outcomeOf(const QString& file, bool joined, int unreadableBefore, const Visio1& visio1)
{
    using Status = FileOutcome::Status;
    if (visio1.unreadableCount() > unreadableBefore)
        return {file, Status::Unreadable, visio1.lastUnreadableReason(), {}, visio1.lastUnreadableKind()};
    if (visio1.outputWriteFailed())
        return {file, Status::NotJoined, QStringLiteral("the joined drawing could not be saved"), {},
                visio::ErrorKind::WriteFailed};
    if (!joined)
        return {file, Status::NotJoined, QStringLiteral("it could not be appended to the joined drawing"), {}};
    return {file, Status::Joined, {}, visio1.lastAdded()};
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
    case OutputChoice::Place::File:
        return output.folder;
    case OutputChoice::Place::Unset:
        break;
    }
    return {};
}

JoinResult runJoin(Visio1& visio1,
                   const JoinList& list,
                   const OutputChoice& output,
                   JoinProgress& progress,
                   core::Trap& trap,
                   ReportOffer offer)
{
    core::PointerHost& pointer = visio1.environment().pointer;
    const auto hourglass = [&] { pointer.setMousePointer(core::MousePointer::Hourglass); };
    // Other joins of this user see this one through the lock until the run ends.
    const JoinLockHolder lock(visio1.environment().lock);
    JoinResult result;

    std::unique_ptr<OutputLock> outputLock;
    if (refuseOutput(list, output, visio1.environment().prompts, result, outputLock))
        return result;

    trap(5, hourglass);
    trap(5, [&] { visio1.clearUnreadableFiles(); });
    // The engine keeps the output in memory from file to file and writes it once, at the end; while
    // it works on one file, the window can handle its events.
    visio::ApplicationFactory& engine = visio1.environment().engine;
    trap(5, [&] { engine.beginRun([&progress] { progress.keepAlive(); }); });

    int count = 0;
    trap(6, [&] { count = list.count(); });
    QString outputPath;
    bool success = false;
    bool targetCreated = false;
    bool outputWritten = false;
    for (int index = 1; index <= count; ++index) {
        QString file;
        // An item removed while the run yielded is not there to join; a stale path must not be
        // joined in its place.
        if (!trap(6, [&] { file = list.text(index); })) {
            success = false;
            result.files.push_back(
                {{}, FileOutcome::Status::NotJoined, QStringLiteral("it left the list during the run"), {}});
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
        const int unreadableBefore = visio1.unreadableCount();
        bool joined = false;
        // Until one file could be read there is no output drawing: the first readable file becomes it.
        if (!targetCreated) {
            bool created = false;
            trap(6, [&] { created = visio1.CreateTarget(file, outputPath); });
            targetCreated = created;
            joined = created;
            outputWritten = created && !visio1.outputWriteFailed();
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
            joined = appended;
            success = success && appended;
        }
        trap(6, hourglass);
        result.files.push_back(outcomeOf(file, joined, unreadableBefore, visio1));
        if (visio1.outputWriteFailed()) {
            // The error box has said why; appending to a missing or stale output would be wrong.
            result.outputWriteFailed = true;
            success = false;
            // The report names what the output lacks: this file and every later one.
            for (int rest = index; rest <= count; ++rest)
                trap(6, [&] { visio1.recordUnreadable(list.text(rest), QStringLiteral("Not joined: the joined drawing could not be written"),
                                                      visio::ErrorKind::WriteFailed); });
            for (int rest = index + 1; rest <= count; ++rest) {
                const QString path = rest <= list.count() ? list.text(rest) : QString();
                result.files.push_back(
                    {path,
                     FileOutcome::Status::NotJoined,
                     QStringLiteral("the run stopped before it: the joined drawing could not be saved"),
                     {},
                     visio::ErrorKind::WriteFailed});
            }
            break;
        }
    }
    result.outputPath = outputPath;
    if (outputWritten)
        result.output = result.outputWriteFailed ? OutputState::Incomplete : OutputState::Written;

    // The report follows only a write of the output that succeeded; a failed one is reported by the
    // error box, naming the file, which is left as it was before the run.
    if (!trap(6, [&] { engine.endRun(); })) {
        result.outputWriteFailed = true;
        result.output = OutputState::None;
        success = false;
    }

    trap(7, [&] { pointer.setMousePointer(core::MousePointer::Default); });
    trap(8, [&] { progress.resetProgress(); });
    // After a failed final write the error box, naming the file, is the report, unless files could
    // not be read or were repaired: those are still listed.
    const bool finalWriteFailed = result.outputWriteFailed && result.output == OutputState::None && outputWritten;

    QString report = visio1.UnreadableFiles();
    if (trap.condition(9, [&] { return hasTextBesideBlanks(report); }))
        trap(9, [&] {
            report.prepend(LineBreak + LineBreak + QStringLiteral("The following files could not be read:") + LineBreak
                           + LineBreak);
        });
    // Files joined with repairs are listed after the files that could not be read; they were joined.
    if (const QString repaired = visio1.RepairedFiles(); !repaired.isEmpty())
        report += LineBreak + LineBreak + QStringLiteral("The following files were repaired as they were joined:")
                  + LineBreak + LineBreak + repaired;
    if (success)
        report.prepend(QStringLiteral("Done."));
    result.joinedEverything = success;
    if (finalWriteFailed && report.isEmpty())
        return result;
    if (!report.isEmpty())
        report += LineBreak + LineBreak;
    report += outputLine(result.output, outputPath);
    result.joinedEverything = success;
    result.report = report;
    const bool offersPreview = offer == ReportOffer::PreviewJoined && result.output != OutputState::None;
    trap(success ? 10 : 11, [&] {
        const core::MessageAnswer answer = visio1.environment().prompts.messageBox(
            report,
            QString(),
            offersPreview ? core::MessageButtons::OkPreview : core::MessageButtons::Ok,
            core::MessageIcon::None);
        result.previewAsked = answer == core::MessageAnswer::Preview;
    });
    return result;
}

} // namespace join
