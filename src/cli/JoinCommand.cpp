#include "cli/JoinCommand.h"

#include "cli/CommandLine.h"
#include "cli/ConsoleProgress.h"
#include "cli/ConsolePrompts.h"
#include "cli/JsonReport.h"
#include "cli/PagesCommand.h"
#include "core/LineBreaks.h"
#include "core/MousePointer.h"
#include "core/Trap.h"
#include "files/FolderWalk.h"
#include "files/Paths.h"
#include "join/JoinRun.h"
#include "join/OutputClash.h"
#include "join/Visio1.h"

#include <QIODevice>
#include <QTextStream>

namespace cli {
namespace {

// Printed after every argument error, and used as the head of the help text.
const char* const UsageLine = "Usage: ossiline-join [-o PATH | --beside-first] [--list FILE] [--json] FILE...\n"
                              "       ossiline-join --pages [--list FILE] [--json] FILE...";

// A console has no pointer to show an hourglass on.
class NoPointer : public core::PointerHost
{
public:
    // The pointer is only remembered, so code that saves and restores the pointer gets back what
    // it set.
    void setMousePointer(core::MousePointer pointer) override { m_pointer = pointer; }
    core::MousePointer mousePointer() const override { return m_pointer; }

private:
    core::MousePointer m_pointer = core::MousePointer::Default;
};

class FileList : public join::JoinList
{
public:
    explicit FileList(QStringList files)
        : m_files(std::move(files))
    {
    }
    int count() const override { return static_cast<int>(m_files.size()); }
    // Positions count from 1: text(1) is the first file.
    QString text(int position) const override { return m_files.at(position - 1); }

private:
    QStringList m_files;
};

int runRequest(const Request& request, visio::ApplicationFactory& engine, join::JoinLock& lock, Console& console)
{
    // With --json the output stream carries the document alone.
    QTextStream& messages = request.json ? console.err : console.out;
    // The in-place style is used only when the stream that carries progress is a terminal.
    const bool onTerminal = request.json ? console.errIsTerminal : console.outIsTerminal;
    ConsoleProgress progress(
        messages, onTerminal ? ProgressStyle::InPlace : ProgressStyle::LinePerFile, console.terminalWidth);
    ConsolePrompts prompts(messages, console.err);
    // Each message first clears the in-place line, so it does not start after a half-drawn
    // progress line.
    prompts.setBeforeWriting([&progress] { progress.clearLine(); });

    if (request.pages) {
        // Nothing is joined, so no other join or output matters.
        const QStringList paths = files::expandFolders(request.paths, prompts);
        if (paths.isEmpty()) {
            console.err << "ossiline-join: No files added." << Qt::endl;
            return BadUsage;
        }
        // A pagesCommand result of 0 counts as full success; any other result gives
        // NotEverythingJoined.
        return pagesCommand(paths, request.json, engine, console.out) == 0 ? JoinedEverything : NotEverythingJoined;
    }

    NoPointer pointer;
    join::Visio1 visio1({engine, prompts, pointer, lock});
    core::Trap trap(prompts, QStringLiteral("in ossiline-join "));
    // The check comes before the folders are walked, so nothing is expanded when it cancels.
    if (trap.condition(4, [&] { return visio1.CancelIfVisioOpen(join::OtherJoins::Ignore); }))
        return NotEverythingJoined;

    const QStringList paths = files::expandFolders(request.paths, prompts);
    const FileList files(paths);
    if (files.count() == 0) {
        console.err << "ossiline-join: No files added." << Qt::endl;
        return BadUsage;
    }
    // With --beside-first the output path depends on the first file. Normalizing it lets the
    // comparison with the sources match paths that are written differently.
    const QString outputPath = files::NormalizePath(join::outputPathFor(request.output, paths.at(0)));
    // A source that is also the output is refused before the join starts.
    if (const QString source = join::sourceThatIsOutput(paths, outputPath); !source.isEmpty()) {
        console.err << "ossiline-join: " << core::withLineFeeds(join::outputIsSourceMessage(source)) << Qt::endl;
        return BadUsage;
    }
    const join::JoinResult result = join::runJoin(visio1, files, request.output, progress, trap);
    // The JSON document is written in one piece after the run and flushed, so it is all that
    // standard output holds.
    if (request.json)
        console.out << QString::fromUtf8(jsonReport(result)) << Qt::flush;
    return result.joinedEverything ? JoinedEverything : NotEverythingJoined;
}

} // namespace

QString helpText()
{
    return QString::fromLatin1(UsageLine)
           + QStringLiteral(
               "\n"
               "\n"
               "Joins Visio drawings into one drawing. The first file that can be read becomes the joined\n"
               "drawing; the pages of every later file are appended in the order given, its background pages\n"
               "first, each page under a name unique in the result and on its own background. A FOLDER among\n"
               "the files stands for every file in it and below it, folders breadth-first, names in order. The\n"
               "source files are never changed; an existing joined drawing is replaced.\n"
               "\n"
               "Options:\n"
               "  -o PATH          where the joined drawing goes: into the existing folder PATH as joined.vsdx,\n"
               "                   or, when PATH ends in .vsdx or .vsdm, as the file PATH itself (its folder\n"
               "                   must exist); default: joined.vsdx in the current folder\n"
               "  --beside-first   write joined.vsdx into the folder of the first file given\n"
               "  --list FILE      join the files FILE names, one path a line (- reads standard input); the\n"
               "                   list's paths go where --list stands among the FILE arguments\n"
               "  --json           write the report to standard output as one JSON document, and progress\n"
               "                   and messages to standard error\n"
               "  --pages          join nothing: print each file's pages (name, whether it is a background\n"
               "                   page, its background page, its size in inches) after the file's path, size\n"
               "                   and page count, or why it cannot be read; with --json as one document\n"
               "                   {\"files\": [{\"path\", \"size\", \"readable\", \"reason\", \"reasonKind\",\n"
               "                   \"pages\": [{\"name\", \"background\", \"backgroundPage\", \"width\", \"height\"}]}]};\n"
               "                   exit status 1 when a file cannot be read\n"
               "  -h, --help       show this text\n"
               "  --version        show the version\n"
               "\n"
               "Progress and the final report go to standard output; errors go to standard error. On a\n"
               "terminal, progress is one line updated in place; otherwise a line per file. The report ends\n"
               "with a line that says where the joined drawing was written, or that none was. Nothing is\n"
               "asked: a question is printed on standard error and answered Yes. A join into an output\n"
               "another join is writing stops at once; so does one whose output is one of the FILEs.\n"
               "\n"
               "The JSON report holds \"output\" (\"path\", \"state\": written, incomplete or none); \"files\", one\n"
               "entry per file in join order with \"path\", \"status\" (joined, unreadable or not-joined),\n"
               "\"reason\", \"pages\" (each page the file added: \"name\" in the joined drawing, \"sourceName\",\n"
               "\"background\", \"backgroundPage\"), \"renamedMasters\" and \"renamedStyles\" (each \"from\" and\n"
               "\"to\": a master or style that arrived under another name); \"totals\"; and \"joinedEverything\".\n"
               "\n"
               "Examples:\n"
               "  ossiline-join -o plans.vsdx first.vsdx drawings/\n"
               "\n"
               "  find plans -name '*.vsdx' | sort | ossiline-join -o all.vsdx --json --list - > report.json\n"
               "\n"
               "Exit status: 0 when every page of every file was joined, 1 when some file could not be read\n"
               "or joined in full, the output could not be written or another join is writing it, 2 on bad\n"
               "usage (the output among the FILEs included).\n");
}

QString versionText()
{
    return QStringLiteral("ossiline-join " OSSILINE_VERSION "\n");
}

int joinCommand(const QStringList& arguments, visio::ApplicationFactory& engine, join::JoinLock& lock, Console& console)
{
    QString problem;
    const std::optional<Request> request = parseArguments(arguments, console.in, problem);
    if (!request) {
        // For example, "ossiline-join: unknown option -x", followed by the usage lines.
        console.err << "ossiline-join: " << problem << "\n" << UsageLine << "  (--help tells more)" << Qt::endl;
        return BadUsage;
    }
    // Help is checked before version, so asking for both shows only the help; neither needs any
    // files.
    if (request->help) {
        console.out << helpText() << Qt::flush;
        return JoinedEverything;
    }
    if (request->version) {
        console.out << versionText() << Qt::flush;
        return JoinedEverything;
    }
    return runRequest(*request, engine, lock, console);
}

// Gives the command an empty input, so "--list -" adds no paths. The other Console members keep
// their defaults.
int joinCommand(const QStringList& arguments,
                visio::ApplicationFactory& engine,
                join::JoinLock& lock,
                QTextStream& out,
                QTextStream& err)
{
    QString nothing;
    QTextStream in(&nothing, QIODevice::ReadOnly);
    Console console{in, out, err};
    return joinCommand(arguments, engine, lock, console);
}

} // namespace cli
