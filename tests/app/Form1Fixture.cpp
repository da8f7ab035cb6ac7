/*
 * Sets up each window test with a temporary program folder, a settings store emptied at
 * construction, a desktop path that tests can change, the built-in engine and a join lock file
 * inside the program folder. The window is built lazily, on the first call to form() or to
 * anything that looks up a control. The store, engine, program folder and desktopFolder must
 * therefore be arranged before that first call. The helpers write or copy files into the program
 * folder by relative path, creating any folders the path names.
 */
#include "Form1Fixture.h"

#include "filelist/ListView.h"
#include "vsdx/model/Engine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTest>

// desktopFolder reads the desktop member each time it is called, so a test that changes desktop
// before the window asks sees the new path.
Form1Fixture::Form1Fixture()
    : settings(std::make_unique<core::SettingsStore>())
    , desktopFolder([this] { return desktop; })
    , engine(std::make_unique<vsdx::Engine>())
    , joinLock(QDir(programFolder.path()).filePath(QStringLiteral("join.lock")))
{
    // Each test starts from an empty store.
    QSettings raw(settings->location(), QSettings::IniFormat);
    // The store's own file is cleared and synced first, then the store is rebuilt so the one
    // handed to the window starts from the emptied file.
    raw.clear();
    raw.sync();
    settings = std::make_unique<core::SettingsStore>();
}

app::Form1& Form1Fixture::form()
{
    // The environment takes references to the store and the engine as they stand now, so later
    // calls return this same window; the last argument lets the window make further built-in
    // engines.
    if (!m_form)
        m_form = std::make_unique<app::Form1>(app::Form1Environment{prompts, *settings, programFolder.path(), desktopFolder, *engine, joinLock,
                                                                    [] { return std::make_unique<vsdx::Engine>(); }});
    return *m_form;
}

app::Form1& Form1Fixture::loadedForm()
{
    // Form_Load runs on every call, so calling this twice loads the same window twice.
    form().Form_Load();
    return *m_form;
}

filelist::ListView& Form1Fixture::listView()
{
    return control<filelist::ListView>("ListView1");
}

void Form1Fixture::click(const char* objectName)
{
    // QTest::mouseClick clicks the widget's centre when no position is given.
    QTest::mouseClick(&control<QWidget>(objectName), Qt::LeftButton);
}

QString Form1Fixture::programFile(const QString& relativePath) const
{
    return QDir(programFolder.path()).filePath(relativePath);
}

void Form1Fixture::writeProgramFile(const QString& relativePath, const QByteArray& contents)
{
    const QString path = programFile(relativePath);
    // mkpath creates every missing folder on the way, so paths such as x/o.cjs work in the empty
    // program folder.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // An ASSERT in this helper returns from the helper alone on failure; the calling test goes on
    // with the file unwritten.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

void Form1Fixture::copyAsset(const QString& relativePath)
{
    const QString source = QDir(qEnvironmentVariable("OSSILINE_SOURCE_DIR")).filePath(QStringLiteral("assets/") + relativePath);
    QFile file(source);
    // The resolved source path goes into the failure message, so a missing asset or unset source
    // directory shows which path was tried.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << source.toStdString();
    writeProgramFile(relativePath, file.readAll());
}
