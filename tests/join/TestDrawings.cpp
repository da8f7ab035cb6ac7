/*
 * Builds paths to the drawings that tests join: the samples under the source root's
 * assets/Samples, and files of the corpus folder that the reader fixture names. It also turns a
 * QStringList into strings for helpers that take std::string.
 */
#include "TestDrawings.h"

#include "reader/Fixture.h"

#include <QDir>

namespace joincheck {

QString sourceRoot()
{
    const QString fromEnvironment = qEnvironmentVariable("OSSILINE_SOURCE_DIR");
    // An empty variable counts as unset and falls back to the compiled-in root.
    return fromEnvironment.isEmpty() ? QStringLiteral(OSSILINE_SOURCE_ROOT) : fromEnvironment;
}

QString sample(const char* name)
{
    return QDir(sourceRoot()).filePath(QStringLiteral("assets/Samples/") + QString::fromLatin1(name));
}

QStringList samples()
{
    QStringList paths;
    const QDir folder(QDir(sourceRoot()).filePath(QStringLiteral("assets/Samples")));
    // Only .vsdx files, sorted by name, so the list and its order stay the same between runs.
    for (const QString& name : folder.entryList({QStringLiteral("*.vsdx")}, QDir::Files, QDir::Name))
        paths << folder.filePath(name);
    return paths;
}

QString corpus(const char* name)
{
    return QDir(QString::fromStdString(ossiline::testreader::corpusDir())).filePath(QString::fromLatin1(name));
}

std::vector<std::string> standardPaths(const QStringList& paths)
{
    std::vector<std::string> result;
    for (const QString& path : paths)
        result.push_back(path.toStdString());
    return result;
}

} // namespace joincheck
