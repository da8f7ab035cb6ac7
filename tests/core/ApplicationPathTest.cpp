#include "core/ApplicationPath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct LayoutCase
{
    const char* what;
    std::vector<const char*> files; // below the prefix
    const char* expected; // the folder the program's files are taken from, below the prefix
};

// The program looks beside itself first, as in the build folder, then where an installation puts
// its files.
TEST(ApplicationPathTest, FindsTheProgramsFilesBesideItOrInstalled)
{
    const LayoutCase cases[] = {
        {"build folder", {"bin/HAND-M.CUR", "bin/Samples/a.vsdx"}, "bin"},
        {"installed", {"share/ossiline/HAND-M.CUR", "share/ossiline/Samples/a.vsdx"}, "share/ossiline"},
        {"both: beside wins", {"bin/HAND-M.CUR", "share/ossiline/HAND-M.CUR"}, "bin"},
        {"neither", {"share/other/HAND-M.CUR"}, "bin"},
        {"only a folder of that name", {"share/ossiline/HAND-M.CUR/x"}, "bin"},
    };
    for (const LayoutCase& test : cases) {
        SCOPED_TRACE(test.what);
        QTemporaryDir prefix;
        const QDir root(prefix.path());
        root.mkpath(QStringLiteral("bin"));
        for (const char* file : test.files) {
            const QString path = root.filePath(QString::fromLatin1(file));
            root.mkpath(QFileInfo(path).path());
            QFile touched(path);
            ASSERT_TRUE(touched.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(core::applicationPath(root.filePath(QStringLiteral("bin"))),
                  root.filePath(QString::fromLatin1(test.expected)));
    }
}

} // namespace
