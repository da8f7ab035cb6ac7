// Progress on a console: a line per file, or on a terminal one line rewritten in place.
#include "cli/ConsoleProgress.h"

#include "CommandFixture.h"
#include "TestDrawings.h"

namespace {

using joincheck::sample;

// Width 30 cuts each line at 29 characters, so the cursor never reaches the last column. "[ 50%]
// Processing: a rather l" is 7 + 12 + 10 = 29 characters. "[100%] Processing: b.vsdx" is 25
// characters and is padded with 4 spaces to hide the rest of the longer line.
TEST(ConsoleProgressTest, OnATerminalOneLineIsRewrittenAndCleared)
{
    QString shown;
    QTextStream stream(&shown);
    cli::ConsoleProgress progress(stream, cli::ProgressStyle::InPlace, 30);
    progress.showProgress(50, QStringLiteral("Processing: a rather long file name.vsdx"));
    progress.showProgress(100, QStringLiteral("Processing: b.vsdx"));
    // The long line is cut before the terminal's last column; the short one covers what it left.
    EXPECT_EQ(shown,
              QStringLiteral("\r[ 50%] Processing: a rather l"
                             "\r[100%] Processing: b.vsdx    "));
    // resetProgress writes 25 spaces between two carriage returns, the length of the last text
    // shown, which leaves the cursor at the start of an empty line.
    shown.clear();
    progress.resetProgress();
    EXPECT_EQ(shown, QStringLiteral("\r") + QString(25, QLatin1Char(' ')) + QStringLiteral("\r"));
    shown.clear();
    // After a reset the line is already blank, so clearLine has nothing to write.
    progress.clearLine();
    EXPECT_TRUE(shown.isEmpty());
}

// Without a terminal, each call adds a whole line ending in a newline. clearLine and resetProgress
// add nothing, because there is no line in place to remove.
TEST(ConsoleProgressTest, ElsewhereEachFileHasALine)
{
    QString shown;
    QTextStream stream(&shown);
    cli::ConsoleProgress progress(stream, cli::ProgressStyle::LinePerFile);
    progress.showProgress(25, QStringLiteral("Processing: a.vsdx"));
    progress.clearLine();
    progress.showProgress(50, QStringLiteral("Processing: b.vsdx"));
    progress.resetProgress();
    EXPECT_EQ(shown, QStringLiteral("[ 25%] Processing: a.vsdx\n[ 50%] Processing: b.vsdx\n"));
}

class TerminalProgressTest : public CommandFixture
{
};

// The folder named joined.vsdx blocks the output, so the first file brings an error. Both streams
// write into one string, which shows how progress and message follow one another on a single
// terminal.
TEST_F(TerminalProgressTest, TheReportAndMessagesStartOnAClearedLine)
{
    // Both streams on one terminal: a message may not run on from the progress line.
    QDir().mkpath(file(QStringLiteral("out/joined.vsdx")));
    QTextStream inStream(&in, QIODevice::ReadOnly);
    QTextStream terminalStream(&out);
    cli::Console console{inStream, terminalStream, terminalStream, true, true, 80};
    EXPECT_EQ(cli::joinCommand(
                  {QStringLiteral("-o"), file(QStringLiteral("out")), sample("Flowchart.vsdx"), sample("Network.vsdx")},
                  engine,
                  lock,
                  console),
              cli::NotEverythingJoined);
    const qsizetype error = out.indexOf(QStringLiteral("Application Error"));
    ASSERT_GT(error, 0) << out.toStdString();
    // Everything before the error is progress text with no newline, ending in spaces and a
    // carriage return. The line is blanked before the message starts.
    EXPECT_TRUE(out.left(error).startsWith(QStringLiteral("\r[ 50%] Processing: Flowchart.vsdx")));
    EXPECT_TRUE(out.left(error).endsWith(QStringLiteral(" \r"))) << out.toStdString();
    EXPECT_FALSE(out.left(error).contains(QLatin1Char('\n')));
    EXPECT_TRUE(out.endsWith(QStringLiteral("No joined drawing was written.\n"))) << out.toStdString();
}

// Standard output carries the JSON and is not a terminal here, so the in-place progress goes to
// the error stream, which is one.
TEST_F(TerminalProgressTest, WithJsonTheProgressLineIsOnTheErrorStream)
{
    EXPECT_EQ(joinCommand({QStringLiteral("--json"), QStringLiteral("-o"), folder.path(), sample("Flowchart.vsdx")},
                          {false, true, 80}),
              cli::JoinedEverything);
    EXPECT_TRUE(err.startsWith(QStringLiteral("\r[100%] Processing: Flowchart.vsdx"))) << err.toStdString();
    EXPECT_TRUE(out.startsWith(QLatin1Char('{')));
}

} // namespace
