// Starting, finding and ending instances; opening and saving whole documents.
#include "join/Visio1.h"

#include "files/Paths.h"
#include "visio/Error.h"
#include "join/JoinLock.h"
#include "core/MousePointer.h"
#include "core/Prompts.h"
#include "core/Trap.h"
#include "visio/Visio.h"

#include <vector>

namespace join {
namespace {

const QString CreateTargetLocation = QStringLiteral("in Varnetta2021/08/31.Visio1.CreateTarget ");
const std::string VisioName = "Microsoft Visio";

} // namespace

Visio1::Visio1(JoinEnvironment environment)
    : m_environment(environment)
{
}

void Visio1::hourglass()
{
    m_environment.pointer.setMousePointer(core::MousePointer::Hourglass);
}

std::unique_ptr<visio::Application> Visio1::OpenVisioDocument(const QString& path, OpenFailure onFailure)
{
    // Each step is tried on its own; the reason kept is that of the last step that failed.
    std::unique_ptr<visio::Application> instance;
    QString failure;
    visio::ErrorKind failureKind = visio::ErrorKind::Failure;
    bool failed = false;
    const auto attempt = [&](const std::function<void()>& step) {
        try {
            step();
        } catch (const visio::Error& error) {
            failed = true;
            failure = core::currentExceptionDescription();
            failureKind = error.kind();
        } catch (...) {
            failed = true;
            failure = core::currentExceptionDescription();
            failureKind = visio::ErrorKind::Failure;
        }
    };

    attempt([&] { instance = m_environment.engine.createNew(); });
    if (instance)
        attempt([&] { instance->setVisible(false); });
    hourglass();
    if (instance)
        attempt([&] { instance->documents().open(path.toStdString()); });
    hourglass();

    if (!failed) {
        // A file listed for joining that opened with repairs is said so once, however often it is opened.
        if (onFailure == OpenFailure::Record) {
            std::vector<std::string> repairs;
            try {
                repairs = instance->activeDocument().repairs();
            } catch (const std::exception&) {
                // the document is open: an engine that cannot say what it repaired repaired nothing
            }
            QString entry;
            for (const std::string& repair : repairs)
                entry += QStringLiteral("\r\n") + QString::fromStdString(repair);
            if (!entry.isEmpty() && !m_repairedFiles.contains(QStringLiteral("\r\n\r\n") + path + entry))
                m_repairedFiles += QStringLiteral("\r\n\r\n") + path + entry;
        }
        return instance;
    }
    if (onFailure == OpenFailure::Record)
        recordUnreadable(path, failure, failureKind);
    // Dropping the instance ends it; nothing else would use it.
    return nullptr;
}

QString unreadableReason(const QString& path, const QString& reason)
{
    QString shortened = reason;
    if (!path.isEmpty())
        shortened.replace(path, files::FileNameOfPath(path));
    return shortened;
}

// The reason goes on a line of its own: the engine's reasons name the file themselves, and run into
// the path unreadably when written straight after it.
void Visio1::recordUnreadable(const QString& path, const QString& reason, visio::ErrorKind kind)
{
    const QString shortened = unreadableReason(path, reason);
    m_unreadableFiles += QStringLiteral("\r\n\r\n") + path + QStringLiteral("\r\n") + shortened;
    ++m_unreadableCount;
    m_lastUnreadableReason = shortened;
    m_lastUnreadableKind = kind;
}

void Visio1::clearUnreadableFiles()
{
    m_unreadableFiles.clear();
    m_repairedFiles.clear();
    m_unreadableCount = 0;
    m_lastUnreadableReason.clear();
    m_lastUnreadableKind = visio::ErrorKind::Failure;
}

bool Visio1::CreateTarget(const QString& firstFile, const QString& outputPath)
{
    core::Trap trap(m_environment.prompts, CreateTargetLocation);
    std::unique_ptr<visio::Application> instance;
    m_lastAdded = {};

    trap(1, [&] { hourglass(); });
    trap(2, [&] { instance = OpenVisioDocument(firstFile, OpenFailure::Record); });
    if (!instance)
        return false;
    trap(4, [&] { instance->setVisible(false); });
    trap(5, [&] {
        for (int times = 0; times < 5; ++times)
            hourglass();
    });
    // An existing output is written over without a question; the engine writes a temporary file
    // and renames it, so a failed save leaves whatever was there before.
    m_outputWriteFailed = !trap(6, [&] { instance->activeDocument().saveAs(outputPath.toStdString()); });
    if (!m_outputWriteFailed)
        trap(7, [&] { m_lastAdded.pages = everyPage(instance->activeDocument().pages()); });
    trap(7, [&] {
        hourglass();
        hourglass();
    });
    trap(8, [&] { instance->quit(); });
    trap(9, [&] { hourglass(); });
    return true;
}

bool Visio1::IsVisioRunning(OtherJoins otherJoins)
{
    if (otherJoins == OtherJoins::Count && m_environment.lock.isHeldElsewhere())
        return true;
    try {
        const std::unique_ptr<visio::Application> running = m_environment.engine.getActive();
        return running && running->name() == VisioName;
    } catch (const std::exception&) {
        // None running (getActive throws then), or it could not be asked: nothing to warn about.
        return false;
    }
}

bool Visio1::CancelIfVisioOpen(OtherJoins otherJoins)
{
    if (!IsVisioRunning(otherJoins))
        return false;
    const auto answer = m_environment.prompts.messageBox(
        QStringLiteral("Visio may be open. It is recommended that you close Visio first.\r\n\r\n"
                       "Would you like to proceed anyway?"),
        QString(),
        core::MessageButtons::YesNo,
        core::MessageIcon::None);
    return answer != core::MessageAnswer::Yes;
}

} // namespace join
