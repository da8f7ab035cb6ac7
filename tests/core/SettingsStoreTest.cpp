/*
 * Tests SettingsStore, which reads and writes named texts in an INI file given by location().
 * Reads fall back to a default, values written are seen by a store opened later, a failing write
 * is reported once through a callback, and a file that cannot be parsed gives defaults. toBoolean
 * and booleanText convert between stored truth texts and bool.
 */
#include "core/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include <stdexcept>

TEST(SettingsStore, MissingKeysGiveTheDefaultAndWritesReadBack)
{
    core::SettingsStore store;
    EXPECT_EQ(store.read(QStringLiteral("Extension"), QStringLiteral("vsd")), QStringLiteral("vsd"));
    store.write(QStringLiteral("Text1"), QStringLiteral("/home/me/Out/"));
    // An empty value is stored as a key of its own, so reading it later gives the empty text, not
    // the default.
    store.write(QStringLiteral("LastFolder"), QString());

    core::SettingsStore reopened;
    EXPECT_EQ(reopened.read(QStringLiteral("Text1")), QStringLiteral("/home/me/Out/"));
    EXPECT_EQ(reopened.read(QStringLiteral("LastFolder"), QStringLiteral("default")), QString());
    EXPECT_TRUE(reopened.location().endsWith(QStringLiteral("/Quillmead.conf")));

    QSettings raw(reopened.location(), QSettings::IniFormat);
    // Keys sit in the Ossiline group of the INI file, hence the raw key "Ossiline/Text1".
    EXPECT_EQ(raw.value(QStringLiteral("Ossiline/Text1")).toString(), QStringLiteral("/home/me/Out/"));
}

TEST(SettingsStore, UnwritableStoreSaysSoOnce)
{
    // A folder where the settings file should be cannot be written, even by root.
    const QString file = core::SettingsStore().location();
    QFile::remove(file);
    // A folder in the file's place makes every write to it fail.
    ASSERT_TRUE(QDir().mkpath(file));

    QStringList messages;
    {
        core::SettingsStore store([&](const QString& message) { messages << message; });
        store.write(QStringLiteral("Option1"), QStringLiteral("True"));
        store.write(QStringLiteral("Option2"), QStringLiteral("False"));
        // The value reads back although it could not be saved, so reads see what was written in
        // this session.
        EXPECT_EQ(store.read(QStringLiteral("Option1")), QStringLiteral("True"));
    }
    // The block has ended, so the store is gone; removing the folder before the assertions means a
    // failure cannot leave it behind for later tests.
    QDir(file).removeRecursively();
    // Two failing writes give one message, and it names the file.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(file));
}

TEST(SettingsStore, UnreadableFileGivesDefaults)
{
    core::SettingsStore probe;
    QFile garbage(probe.location());
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("\x00\x01[[[not ini\n=\n", 14);
    garbage.close();
    core::SettingsStore store;
    EXPECT_EQ(store.read(QStringLiteral("Option1"), QStringLiteral("1")), QStringLiteral("1"));
}

TEST(SettingsStore, TruthValuesConvertLikeTheStoredTexts)
{
    struct Case
    {
        const char* text;
        bool expected;
    };
    // "-1" and "2.5" count as true, so any nonzero number does, not only 1; "true" is accepted in
    // lower case too.
    const Case cases[] = {{"True", true}, {"False", false}, {"true", true}, {"1", true}, {"0", false}, {"-1", true}, {"2.5", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(core::toBoolean(QString::fromLatin1(c.text)), c.expected);
    }
    // Texts that are neither a truth word nor a number, including the empty text and "Yes", throw
    // instead of giving false.
    for (const char* bad : {"maybe", "", "Yes"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(core::toBoolean(QString::fromLatin1(bad)), std::runtime_error);
    }
    EXPECT_EQ(core::booleanText(true), QStringLiteral("True"));
}
