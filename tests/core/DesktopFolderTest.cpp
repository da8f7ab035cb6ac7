#include "core/DesktopFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace {

// An environment variable set for as long as the object lives, then as it was.
class EnvironmentVariable
{
public:
    EnvironmentVariable(const char* name, const QString& value)
        : m_name(name)
        , m_before(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt)
    {
        qputenv(name, value.toUtf8());
    }
    ~EnvironmentVariable()
    {
        if (m_before)
            qputenv(m_name, *m_before);
        else
            qunsetenv(m_name);
    }
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    const char* m_name;
    std::optional<QByteArray> m_before;
};

struct AccountCase
{
    const char* what;
    const char* userDirs; // the line of user-dirs.dirs naming the desktop; nullptr: no such file
    bool hasHome;
    std::vector<const char*> folders; // below the home folder
    const char* expected; // below the home folder; nullptr: no folder can be offered
};

// The folder offered is the desktop folder the desktop names, or the home folder where that folder
// does not exist, so that the first "Start Joining" is not refused for a folder that is not there.
TEST(DesktopFolderTest, OffersTheNamedDesktopOrElseTheHomeFolder)
{
    const char* const Schreibtisch = "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"";
    const AccountCase cases[] = {
        {"a desktop folder of the default name", nullptr, true, {"Desktop"}, "Desktop/"},
        {"a desktop folder named in another language", Schreibtisch, true, {"Schreibtisch", "Desktop"}, "Schreibtisch/"},
        {"a named desktop folder that is missing", Schreibtisch, true, {"Desktop"}, ""},
        {"a fresh account without a desktop folder", nullptr, true, {}, ""},
        {"no home folder either", nullptr, false, {}, nullptr},
    };
    for (const AccountCase& test : cases) {
        SCOPED_TRACE(test.what);
        QTemporaryDir account;
        const QDir root(account.path());
        root.mkpath(QStringLiteral("config"));
        if (test.userDirs) {
            QFile userDirs(root.filePath(QStringLiteral("config/user-dirs.dirs")));
            ASSERT_TRUE(userDirs.open(QIODevice::WriteOnly));
            userDirs.write(QByteArray(test.userDirs) + '\n');
        }
        const QString home = root.filePath(QStringLiteral("home"));
        if (test.hasHome)
            root.mkpath(QStringLiteral("home"));
        for (const char* folder : test.folders)
            QDir(home).mkpath(QString::fromLatin1(folder));
        const EnvironmentVariable homeVariable("HOME", home);
        const EnvironmentVariable configVariable("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")));

        if (test.expected) {
            const QString expected = home + QLatin1Char('/') + QString::fromLatin1(test.expected);
            EXPECT_EQ(core::DesktopFolder().toStdString(), expected.toStdString());
        } else {
            EXPECT_THROW(core::DesktopFolder(), std::runtime_error);
        }
    }
}

} // namespace
