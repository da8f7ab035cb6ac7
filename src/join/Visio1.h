#pragma once

#include "join/JoinOutcome.h"

#include <QString>

#include <memory>
#include <vector>

namespace visio {
class Application;
class ApplicationFactory;
} // namespace visio
namespace core {
class PointerHost;
class Prompts;
} // namespace core

namespace join {

class JoinLock;

// A reason the engine gave for not opening path, as the report gives it below the path: the
// engine's reasons name the file, some by its full path, which the line above already gives.
QString unreadableReason(const QString& path, const QString& reason);

// Whether OpenVisioDocument lists a file it cannot open among the unreadable files.
enum class OpenFailure { Record, Quiet };

// Whether another join of this user counts as a running Visio. The window asks about it; the
// command line cannot answer a question, and one join per output file is kept by OutputLock.
enum class OtherJoins { Count, Ignore };

// What the join routines work with: the engine that starts instances, the prompts for the error box
// and questions, the window's pointer for the hourglass, and the lock that shows other joins.
struct JoinEnvironment
{
    visio::ApplicationFactory& engine;
    core::Prompts& prompts;
    core::PointerHost& pointer;
    JoinLock& lock;
};

// The routines that start, find and end drawing instances and open, save and append whole
// documents. One object serves one join run and collects the files that run could not read.
class Visio1
{
public:
    explicit Visio1(JoinEnvironment environment);

    // A new hidden instance holding the document at path as its active document, or nullptr when the
    // document cannot be opened; then, unless quiet, the path and the reason are added to
    // UnreadableFiles(). Never throws, never shows anything.
    std::unique_ptr<visio::Application> OpenVisioDocument(const QString& path, OpenFailure onFailure);

    // Makes the output drawing: opens firstFile and saves it as outputPath. False only when firstFile
    // cannot be opened; a failed save is shown in the error box and still returns true (see
    // outputWriteFailed()).
    bool CreateTarget(const QString& firstFile, const QString& outputPath);

    // Appends every page of sourcePath to the drawing at targetPath, background pages first. False
    // when either drawing cannot be opened (only the source is recorded as unreadable), and when a
    // step of copying the pages failed (shown in the error box, and the source recorded with the
    // reason, so the run does not call it joined); true once every page was copied.
    bool AppendTarget(const QString& sourcePath, const QString& targetPath);

    // True when another join of this user is under way, or a running instance of the engine calls
    // itself "Microsoft Visio". Never throws.
    bool IsVisioRunning(OtherJoins otherJoins = OtherJoins::Count);

    // Asks whether to go on when IsVisioRunning(); true when the user answered No (stop the run).
    bool CancelIfVisioOpen(OtherJoins otherJoins = OtherJoins::Count);

    // CR LF CR LF, path, CR LF and reason, for every file that could not be opened since the last clear.
    const QString& UnreadableFiles() const { return m_unreadableFiles; }
    // Adds path and reason to UnreadableFiles(); the reason names the file by its name alone, as the
    // path stands on the line above it.
    void recordUnreadable(const QString& path, const QString& reason,
                          visio::ErrorKind kind = visio::ErrorKind::Failure);
    void clearUnreadableFiles();
    // How many files were recorded since the last clear, and the reason given for the last one.
    int unreadableCount() const { return m_unreadableCount; }
    const QString& lastUnreadableReason() const { return m_lastUnreadableReason; }
    visio::ErrorKind lastUnreadableKind() const { return m_lastUnreadableKind; }

    // What the last CreateTarget or AppendTarget put into the output drawing: the pages it added
    // and the masters and styles that arrived renamed. Empty when it added nothing.
    const AddedContent& lastAdded() const { return m_lastAdded; }

    // CR LF CR LF, path, CR LF and what the engine repaired (one line each), for every file joined with
    // repairs since the last clear: faults the engine worked around instead of refusing the file.
    const QString& RepairedFiles() const { return m_repairedFiles; }

    // True when the last save of the output drawing (by CreateTarget or at the end of AppendTarget)
    // failed, so the output on disk is missing or stale and appending to it would be wrong.
    bool outputWriteFailed() const { return m_outputWriteFailed; }

    const JoinEnvironment& environment() const { return m_environment; }

private:
    void hourglass();

    JoinEnvironment m_environment;
    QString m_unreadableFiles;
    QString m_repairedFiles;
    int m_unreadableCount = 0;
    QString m_lastUnreadableReason;
    visio::ErrorKind m_lastUnreadableKind = visio::ErrorKind::Failure;
    AddedContent m_lastAdded;
    bool m_outputWriteFailed = false;
};

} // namespace join
