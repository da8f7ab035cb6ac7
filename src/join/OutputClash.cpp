#include "join/OutputClash.h"

#include "join/JoinRun.h"
#include "join/OutputLock.h"
#include "files/Paths.h"
#include "core/Prompts.h"

#include <QFile>

#include <sys/stat.h>

namespace join {
namespace {

// stat() follows links, so a symbolic link to the output and a second hard link of it are found
// as well as the same path written differently.
bool identity(const QString& path, struct stat& status)
{
    const QByteArray native = QFile::encodeName(path);
    return !native.isEmpty() && ::stat(native.constData(), &status) == 0;
}

void warn(core::Prompts& prompts, const QString& text)
{
    prompts.messageBox(text, QString(), core::MessageButtons::Ok, core::MessageIcon::Warning);
}

} // namespace

QString sourceThatIsOutput(const QStringList& sources, const QString& outputPath)
{
    struct stat output {};
    if (!identity(outputPath, output))
        return {};
    for (const QString& source : sources) {
        struct stat status {};
        if (identity(source, status) && status.st_dev == output.st_dev && status.st_ino == output.st_ino)
            return source;
    }
    return {};
}

QString sourceThatIsOutput(const JoinList& list, const QString& outputPath)
{
    QStringList sources;
    try {
        for (int position = 1; position <= list.count(); ++position)
            sources << list.text(position);
    } catch (...) {
        // an item that went away while the list was read is no source to protect
    }
    return sourceThatIsOutput(sources, outputPath);
}

QString outputIsSourceMessage(const QString& source)
{
    return QStringLiteral("The joined drawing would replace a file being joined:\r\n\r\n%1\r\n\r\n"
                          "Nothing was joined. Choose another output folder.")
        .arg(source);
}

bool refuseOutput(const JoinList& list,
                  const OutputChoice& output,
                  core::Prompts& prompts,
                  JoinResult& result,
                  std::unique_ptr<OutputLock>& lock)
{
    QString outputPath;
    try {
        if (list.count() == 0)
            return false;
        outputPath = files::NormalizePath(outputPathFor(output, list.text(1)));
    } catch (...) {
        return false; // the run reports what cannot be read of the list itself
    }
    if (outputPath.isEmpty())
        return false;
    if (const QString source = sourceThatIsOutput(list, outputPath); !source.isEmpty()) {
        result.outputIsSource = true;
        warn(prompts, outputIsSourceMessage(source));
        return true;
    }
    lock = std::make_unique<OutputLock>(outputPath);
    if (!lock->isHeld()) {
        result.outputBusy = true;
        warn(prompts, outputBusyMessage(outputPath));
        return true;
    }
    return false;
}

} // namespace join
