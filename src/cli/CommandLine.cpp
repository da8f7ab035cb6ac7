/*
 * Turns the join command's arguments into a Request. Options are matched by their exact text, and
 * every other argument becomes a path, as does each line of a --list file at the place where
 * --list stands. Output goes to the current folder by default. The -o value is checked against the
 * file system and list files are read while parsing, so a bad list or output stops the command
 * before any join starts. Each failure gives nullopt with a one-line reason in problem.
 */
#include "cli/CommandLine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace cli {
namespace {

// The extensions of drawings the engine writes; the joined drawing's file name must end in one.
const QStringList DrawingExtensions{QStringLiteral("vsdx"), QStringLiteral("vsdm")};

// A null name means the option has no such form, so isOption("--json", nullptr, "--json") matches
// only the long form.
bool isOption(const QString& argument, const char* shortName, const char* longName)
{
    return (shortName && argument == QLatin1String(shortName)) || (longName && argument == QLatin1String(longName));
}

// Where -o PATH puts the joined drawing, or nullopt with the reason in problem.
std::optional<join::OutputChoice> outputAt(const QString& path, QString& problem)
{
    // The folder test comes first, so an existing folder named "plans.vsdx" is taken as a folder
    // to write into.
    const QFileInfo info(path);
    if (info.isDir())
        return join::OutputChoice{join::OutputChoice::Place::Folder, path};
    // The suffix is lowercased, so "A.VSDX" is accepted. A name without a dot, such as "plans",
    // has an empty suffix and gets the second message.
    const QString extension = info.suffix().toLower();
    if (!DrawingExtensions.contains(extension)) {
        if (extension == QLatin1String("vsd"))
            problem = path
                      + QStringLiteral(": a joined drawing is written as .vsdx (Visio's binary .vsd format is not "
                                       "written); name it .vsdx");
        else
            problem = path
                      + QStringLiteral(" is not an existing folder, nor a file name ending in .vsdx or .vsdm "
                                       "(-o takes one of those)");
        return std::nullopt;
    }
    // Only the parent folder has to exist; the drawing itself may or may not be there yet.
    if (!info.absoluteDir().exists()) {
        problem = path + QStringLiteral(": the folder ") + QDir::toNativeSeparators(info.absolutePath())
                  + QStringLiteral(" does not exist");
        return std::nullopt;
    }
    return join::OutputChoice{join::OutputChoice::Place::File, path};
}

// The text of a list file, "-" for standard input; nullopt with the reason when it cannot be read.
std::optional<QString> readList(const QString& name, QTextStream& in, QString& problem)
{
    if (name == QLatin1String("-"))
        return in.readAll();
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        problem = QStringLiteral("cannot read the list ") + name + QStringLiteral(": ") + file.errorString();
        return std::nullopt;
    }
    // A list file is decoded as UTF-8; standard input goes through the stream's own decoding.
    return QString::fromUtf8(file.readAll());
}

} // namespace

QStringList pathsOfList(const QString& text)
{
    QStringList paths;
    // For example, "a.vsdx\r\n\r\nb.vsdx\n" splits into "a.vsdx\r", "\r", "b.vsdx" and "".
    // Dropping the CRs and the empty lines leaves ["a.vsdx", "b.vsdx"]. A line of spaces is kept
    // as a path.
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.isEmpty())
            paths << line;
    }
    return paths;
}

std::optional<Request> parseArguments(const QStringList& arguments, QTextStream& in, QString& problem)
{
    Request request;
    // This default stays unless -o or --beside-first replaces it.
    request.output = {join::OutputChoice::Place::Folder, QDir::currentPath()};
    bool outputChosen = false;
    bool optionsEnded = false;
    for (qsizetype index = 0; index < arguments.size(); ++index) {
        const QString& argument = arguments.at(index);
        const bool hasValue = index + 1 < arguments.size();
        // A lone "-" is taken as a path, and so is everything after "--", so a file whose name
        // starts with "-" can still be joined.
        if (optionsEnded || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            request.paths << argument;
        } else if (argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (isOption(argument, "-h", "--help")) {
            request.help = true;
        } else if (isOption(argument, nullptr, "--version")) {
            request.version = true;
        } else if (isOption(argument, nullptr, "--json")) {
            request.json = true;
        } else if (isOption(argument, nullptr, "--pages")) {
            request.pages = true;
        } else if (isOption(argument, nullptr, "--list")) {
            if (!hasValue) {
                problem = QStringLiteral("--list needs a file (- for standard input)");
                return std::nullopt;
            }
            const std::optional<QString> list = readList(arguments.at(++index), in, problem);
            if (!list)
                return std::nullopt;
            request.paths << pathsOfList(*list);
        } else if (isOption(argument, "-o", "--beside-first")) {
            if (outputChosen) {
                problem = QStringLiteral("choose one of -o PATH and --beside-first");
                return std::nullopt;
            }
            outputChosen = true;
            if (argument == QLatin1String("--beside-first")) {
                request.output = {join::OutputChoice::Place::BesideFirstFile, {}};
                continue;
            }
            if (!hasValue) {
                problem = QStringLiteral("-o needs a folder or a file name for the joined drawing");
                return std::nullopt;
            }
            // The pre-increment takes the next argument as the value, so the loop does not also
            // read it as a path.
            const std::optional<join::OutputChoice> output = outputAt(arguments.at(++index), problem);
            if (!output)
                return std::nullopt;
            request.output = *output;
        } else {
            problem = QStringLiteral("unknown option ") + argument;
            return std::nullopt;
        }
    }
    // Help and version need no files. Any other request without paths fails with the same text the
    // window shows.
    if (!request.help && !request.version && request.paths.isEmpty()) {
        problem = QStringLiteral("No files added.");
        return std::nullopt;
    }
    return request;
}

} // namespace cli
