#include "cli/JoinCommand.h"

#include "cli/ConsolePrompts.h"
#include "files/FolderWalk.h"
#include "join/JoinRun.h"
#include "join/OutputClash.h"
#include "files/Paths.h"
#include "join/Visio1.h"
#include "core/MousePointer.h"
#include "core/Trap.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <optional>

namespace cli {
namespace {

// A console has no pointer to show an hourglass on.
class NoPointer : public core::PointerHost
{
public:
    void setMousePointer(core::MousePointer pointer) override { m_pointer = pointer; }
    core::MousePointer mousePointer() const override { return m_pointer; }

private:
    core::MousePointer m_pointer = core::MousePointer::Default;
};

class ConsoleProgress : public join::JoinProgress
{
public:
    explicit ConsoleProgress(QTextStream& out)
        : m_out(out)
    {
    }
    void showProgress(double percent, const QString& text) override
    {
        m_out << QStringLiteral("[%1%] ").arg(qRound(percent), 3) << text << Qt::endl;
    }
    void resetProgress() override { }
    void processEvents() override { }

private:
    QTextStream& m_out;
};

class FileList : public join::JoinList
{
public:
    explicit FileList(QStringList files)
        : m_files(std::move(files))
    {
    }
    int count() const override { return static_cast<int>(m_files.size()); }
    QString text(int position) const override { return m_files.at(position - 1); }

private:
    QStringList m_files;
};

struct Request
{
    join::OutputChoice output;
    QStringList paths;
    bool help = false;
};

// The request the arguments make, or the reason they make none.
std::optional<Request> parse(const QStringList& arguments, QString& problem)
{
    Request request;
    request.output = {join::OutputChoice::Place::Folder, QDir::currentPath()};
    bool outputChosen = false;
    bool optionsEnded = false;
    for (qsizetype index = 0; index < arguments.size(); ++index) {
        const QString& argument = arguments.at(index);
        if (optionsEnded || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            request.paths << argument;
        } else if (argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            request.help = true;
        } else if (argument == QLatin1String("-o") || argument == QLatin1String("--beside-first")) {
            if (outputChosen) {
                problem = QStringLiteral("choose one of -o FOLDER and --beside-first");
                return std::nullopt;
            }
            outputChosen = true;
            if (argument == QLatin1String("--beside-first")) {
                request.output = {join::OutputChoice::Place::BesideFirstFile, {}};
            } else if (index + 1 < arguments.size()) {
                request.output = {join::OutputChoice::Place::Folder, arguments.at(++index)};
            } else {
                problem = QStringLiteral("-o needs a folder");
                return std::nullopt;
            }
        } else {
            problem = QStringLiteral("unknown option ") + argument;
            return std::nullopt;
        }
    }
    if (!request.help && request.paths.isEmpty()) {
        problem = QStringLiteral("No files added.");
        return std::nullopt;
    }
    return request;
}

} // namespace

QString helpText()
{
    return QStringLiteral(
        "Usage: ossiline-join [-o FOLDER | --beside-first] FILE...\n"
        "\n"
        "Joins Visio drawings into one drawing, joined.vsdx. The first file that can be read becomes the\n"
        "joined drawing; the pages of every later file are appended in the order given, its background\n"
        "pages first, each page under a name unique in the result and on its own background. A FOLDER\n"
        "among the files stands for every file in it and below it, folders breadth-first, names in\n"
        "order. The source files are never changed; an existing joined.vsdx is replaced.\n"
        "\n"
        "  -o FOLDER        write joined.vsdx into FOLDER (default: the current folder)\n"
        "  --beside-first   write joined.vsdx into the folder of the first file given\n"
        "  -h, --help       show this text\n"
        "\n"
        "Progress and the final report go to standard output; errors go to standard error. Nothing is\n"
        "asked: a question is printed on standard error and answered Yes. A join into the joined.vsdx\n"
        "another join is writing stops at once; so does one whose joined.vsdx is one of the FILEs.\n"
        "\n"
        "Exit status: 0 when every page of every file was joined, 1 when some file could not be read\n"
        "or joined in full, the output could not be written or another join is writing it, 2 on bad\n"
        "usage (joined.vsdx among the FILEs included).\n");
}

int joinCommand(const QStringList& arguments,
                visio::ApplicationFactory& engine,
                join::JoinLock& lock,
                QTextStream& out,
                QTextStream& err)
{
    QString problem;
    const std::optional<Request> request = parse(arguments, problem);
    if (!request) {
        err << "ossiline-join: " << problem << "\n"
            << "Usage: ossiline-join [-o FOLDER | --beside-first] FILE...  (--help tells more)" << Qt::endl;
        return BadUsage;
    }
    if (request->help) {
        out << helpText() << Qt::flush;
        return JoinedEverything;
    }
    if (request->output.place == join::OutputChoice::Place::Folder && !QFileInfo(request->output.folder).isDir()) {
        err << "ossiline-join: " << request->output.folder << ": Folder does not exist. Please select another folder."
            << Qt::endl;
        return BadUsage;
    }

    ConsolePrompts prompts(out, err);
    NoPointer pointer;
    join::Visio1 visio1({engine, prompts, pointer, lock});
    core::Trap trap(prompts, QStringLiteral("in ossiline-join "));
    if (trap.condition(4, [&] { return visio1.CancelIfVisioOpen(join::OtherJoins::Ignore); }))
        return NotEverythingJoined;

    const QStringList paths = files::expandFolders(request->paths, prompts);
    const FileList files(paths);
    if (files.count() == 0) {
        err << "ossiline-join: No files added." << Qt::endl;
        return BadUsage;
    }
    if (const QString source = join::sourceThatIsOutput(paths, files::NormalizePath(join::outputPathFor(request->output, paths.at(0)))); !source.isEmpty()) {
        err << "ossiline-join: " << consoleText(join::outputIsSourceMessage(source)) << Qt::endl;
        return BadUsage;
    }
    ConsoleProgress progress(out);
    const join::JoinResult result = join::runJoin(visio1, files, request->output, progress, trap);
    return result.joinedEverything ? JoinedEverything : NotEverythingJoined;
}

} // namespace cli
