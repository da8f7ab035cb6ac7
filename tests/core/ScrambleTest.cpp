/*
 * Checks ScrambleText and UnscrambleText with a fixed key: scrambling adds key characters to the
 * UTF-8 bytes of the text, and unscrambling with the same key must give back any text, empty
 * included. applicationTitleFor is checked to keep a one-word name and to cut longer names at a
 * blank.
 */
#include "core/ApplicationTitle.h"
#include "core/Scramble.h"

#include <gtest/gtest.h>

namespace {
const QString Key = QStringLiteral("marlowen");
}

TEST(Scramble, RoundTripsEveryKindOfText)
{
    QString everyByteCode; // texts of all codes, including sums with the key past 255
    // Codes 1 to 0x7FF cover both the one-byte and two-byte UTF-8 forms; code 0 is left out.
    for (int code = 1; code < 0x800; ++code)
        everyByteCode.append(QChar(code));
    const QString cases[] = {
        QString(),
        QStringLiteral("a"),
        QStringLiteral("/opt/ossiline/Samples/Flowchart.vsdx|/opt/ossiline/Samples/Floor plan.vsdx"),
        QStringLiteral("/home/jürgen/Zeichnungen/Übersicht – 図面 😀.vsdx"),
        QStringLiteral("\xff\xfe\xfd\x7f~}"),
        everyByteCode,
    };
    for (const QString& text : cases) {
        SCOPED_TRACE(text.left(40).toStdString());
        // Scrambled text holds arbitrary codes, so it is checked only through the round trip.
        EXPECT_EQ(core::UnscrambleText(core::ScrambleText(text, Key), Key), text);
    }
}

TEST(Scramble, AddsTheKeyAndWrapsBy255)
{
    // 'a' (97) + 'm' (109) = 206. "ÿ" is 0xC3 0xBF in UTF-8: 195 + 'm' = 304 - 255 = 49, 191 + 'a' = 288 - 255 = 33.
    EXPECT_EQ(core::ScrambleText(QStringLiteral("a"), Key), QString(QChar(206)));
    EXPECT_EQ(core::ScrambleText(QStringLiteral("\u00ff"), Key), QString(QChar(49)) + QChar(33));
    EXPECT_TRUE(core::ScrambleText(QString(), Key).isEmpty());
}

TEST(ApplicationTitle, ShortensBeforeTheLastBlank)
{
    EXPECT_EQ(core::applicationTitleFor(QStringLiteral("Ossiline")), QStringLiteral("Ossiline"));
    EXPECT_EQ(core::applicationTitleFor(QStringLiteral("Ossiline Drawing Joiner")), QStringLiteral("Ossiline Drawing"));
    // The long name loses several words, not only the last one.
    EXPECT_EQ(core::applicationTitleFor(QStringLiteral("A very long product name that goes on and on for ever")),
              QStringLiteral("A very long product name that goes on"));
}
