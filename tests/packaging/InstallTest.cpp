// cmake --install into a temporary prefix: the programs, their files, the desktop entry, the icons
// and the manual page arrive where a desktop and man look for them, and the installed programs run.
#include "JoinedDrawing.h"
#include "core/ApplicationPath.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// exitCode stays -1 when the process timed out or did not exit normally.
struct Finished
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Waits at most 120 s. On a timeout the error text carries the process's own error string, and a
// crash gives -1 while keeping what was printed.
Finished run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        return {-1, {}, QStringLiteral("did not finish: ") + process.errorString()};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// One installation for every test of the suite.
class InstallTest : public testing::Test
{
protected:
    // Installs once into a fresh temporary prefix. The result is kept, not asserted, so that each
    // test's SetUp fails with cmake's error output.
    static void SetUpTestSuite()
    {
        s_prefix = new QTemporaryDir;
        s_install = run(QStringLiteral(OSSILINE_CMAKE),
                        {QStringLiteral("--install"),
                         QStringLiteral(OSSILINE_BUILD_DIR),
                         QStringLiteral("--prefix"),
                         s_prefix->path()});
    }
    static void TearDownTestSuite()
    {
        // QTemporaryDir removes the prefix with its contents when deleted.
        delete s_prefix;
        s_prefix = nullptr;
    }
    // Every test stops here if the installation failed, since the paths below would not exist.
    void SetUp() override { ASSERT_EQ(s_install.exitCode, 0) << s_install.err.toStdString(); }

    static QString installed(const QString& path) { return QDir(s_prefix->path()).filePath(path); }
    static QString bin(const char* name)
    {
        // The directory macro is joined to the slash at compile time, giving a path relative to
        // the prefix.
        return installed(QStringLiteral(OSSILINE_BINDIR "/") + QLatin1String(name));
    }
    static QString data(const char* path)
    {
        return installed(QStringLiteral(OSSILINE_DATADIR "/") + QLatin1String(path));
    }

    static QTemporaryDir* s_prefix;
    static Finished s_install;
};

QTemporaryDir* InstallTest::s_prefix = nullptr;
Finished InstallTest::s_install;

TEST_F(InstallTest, ProgramsAndTheirFilesArriveUnderThePrefix)
{
    for (const char* program : {"ossiline", "ossiline-join"}) {
        SCOPED_TRACE(program);
        EXPECT_TRUE(QFileInfo(bin(program)).isExecutable());
    }
    for (const char* file : {"ossiline/HAND-M.CUR",
                             "ossiline/x/o.cjs",
                             "ossiline/drag.ico",
                             "ossiline/tip.jpg",
                             "ossiline/up.png",
                             "ossiline/down.png",
                             "ossiline/ossiline.png",
                             "ossiline/Samples/Flowchart.vsdx",
                             "ossiline/Samples/Network.vsdx"}) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(QFileInfo(data(file)).isFile());
    }
    // The window takes its files from there.
    EXPECT_EQ(core::applicationPath(QFileInfo(bin("ossiline")).path()), QDir::cleanPath(data("ossiline")));
}

TEST_F(InstallTest, TheDesktopEntryIsValidAndNamesTheInstalledProgramAndIcon)
{
    const QString entry = data("applications/ossiline.desktop");
    ASSERT_TRUE(QFileInfo(entry).isFile());
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    // desktop-file-validate must be installed, or the test fails instead of passing unchecked.
    ASSERT_FALSE(validator.isEmpty()) << "desktop-file-validate is missing: scripts/install-deps.sh installs it";
    const Finished validation = run(validator, {entry});
    EXPECT_EQ(validation.exitCode, 0) << validation.out.toStdString() << validation.err.toStdString();
    // An empty output also rules out any message printed while the validator exits with 0.
    EXPECT_TRUE(validation.out.isEmpty()) << validation.out.toStdString();

    // The desktop entry is read as an INI file, from its Desktop Entry group.
    QSettings desktop(entry, QSettings::IniFormat);
    desktop.beginGroup(QStringLiteral("Desktop Entry"));
    EXPECT_EQ(desktop.value(QStringLiteral("Type")).toString(), QStringLiteral("Application"));
    // Exec is looked up as a file name under the bin folder, so it must be a bare program name
    // with no path or arguments.
    EXPECT_TRUE(QFileInfo(bin(qPrintable(desktop.value(QStringLiteral("Exec")).toString()))).isExecutable());
    EXPECT_EQ(desktop.value(QStringLiteral("Icon")).toString(), QStringLiteral("ossiline"));
}

TEST_F(InstallTest, TheIconIsInTheHicolorThemeAtEachSize)
{
    for (const int size : {16, 32, 48, 256}) {
        SCOPED_TRACE(size);
        // For example, size 48 gives icons/hicolor/48x48/apps/ossiline.png under the data folder.
        const QString icon = data(qPrintable(QStringLiteral("icons/hicolor/%1x%1/apps/ossiline.png").arg(size)));
        QImageReader reader(icon);
        // The reader must find a PNG of exactly size by size pixels.
        EXPECT_EQ(reader.format(), "png");
        EXPECT_EQ(reader.size(), QSize(size, size));
    }
}

TEST_F(InstallTest, TheManualPageDescribesOssilineJoin)
{
    const QString page = installed(QStringLiteral(OSSILINE_MANDIR "/man1/ossiline-join.1.gz"));
    ASSERT_TRUE(QFileInfo(page).isFile()) << "help2man is missing: scripts/install-deps.sh installs it";
    // gzip -dc writes the decompressed page to standard output.
    const Finished text = run(QStringLiteral("gzip"), {QStringLiteral("-dc"), page});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.contains(QStringLiteral(".TH OSSILINE-JOIN \"1\""))) << text.out.left(400).toStdString();
    // Man page source escapes hyphens, so --json appears as \-\-json. The C++ string "\\-\\-json"
    // is that escaped text.
    for (const char* option : {"\\-\\-json", "\\-\\-list", "\\-\\-version", "\\-\\-beside\\-first"}) {
        SCOPED_TRACE(option);
        EXPECT_TRUE(text.out.contains(QLatin1String(option)));
    }
}

TEST_F(InstallTest, TheInstalledCommandJoinsTheInstalledSamples)
{
    const Finished version = run(bin("ossiline-join"), {QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith(QStringLiteral("ossiline-join "))) << version.out.toStdString();

    QTemporaryDir output;
    const QString joined = QDir(output.path()).filePath(QStringLiteral("samples.vsdx"));
    // The whole installed Samples folder is passed as one source.
    const Finished join = run(bin("ossiline-join"), {QStringLiteral("-o"), joined, data("ossiline/Samples")});
    EXPECT_EQ(join.exitCode, 0) << join.err.toStdString();
    std::vector<std::string> samples;
    const QDir folder(data("ossiline/Samples"));
    // The expected sources are the installed .vsdx samples, in name order.
    for (const QString& name : folder.entryList({QStringLiteral("*.vsdx")}, QDir::Files, QDir::Name))
        samples.push_back(folder.filePath(name).toStdString());
    EXPECT_TRUE(joincheck::isJoinOf(joined.toStdString(), samples));
}

} // namespace
