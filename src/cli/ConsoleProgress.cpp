/*
 * Writes join progress as "[ 25%] text" to a text stream, either as a new line for each update or,
 * on a terminal, as one line rewritten after a carriage return. The line is cut to the width and
 * padded to cover what it replaces. m_shownLength carries the in-place line's length from one call
 * to the next, and clearLine blanks the line so that other output starts at column one. Also tells
 * whether a stdio file is a terminal and how many columns it has.
 */
#include "cli/ConsoleProgress.h"

#include <QTextStream>

#include <sys/ioctl.h>
#include <unistd.h>

namespace cli {

ConsoleProgress::ConsoleProgress(QTextStream& stream, ProgressStyle style, int width)
    : m_stream(stream)
    , m_style(style)
    , m_width(qMax(width, 10))
{
}

void ConsoleProgress::showProgress(double percent, const QString& text)
{
    // The percent is right-aligned in three columns: 5 gives "[  5%] ", and 100 gives "[100%] ".
    const QString line = QStringLiteral("[%1%] ").arg(qRound(percent), 3) + text;
    if (m_style == ProgressStyle::LinePerFile) {
        m_stream << line << Qt::endl;
        return;
    }
    // The last column stays free: writing into it makes some terminals wrap at once.
    const QString shown = line.left(m_width - 1);
    // Blanks cover what a longer line before left.
    m_stream << '\r' << shown.leftJustified(m_shownLength, QLatin1Char(' ')) << Qt::flush;
    m_shownLength = shown.size();
}

void ConsoleProgress::resetProgress()
{
    clearLine();
}

void ConsoleProgress::clearLine()
{
    if (m_style != ProgressStyle::InPlace || m_shownLength == 0)
        return;
    m_stream << '\r' << QString(m_shownLength, QLatin1Char(' ')) << '\r' << Qt::flush;
    m_shownLength = 0;
}

bool isTerminal(std::FILE* file)
{
    return ::isatty(::fileno(file)) == 1;
}

int terminalWidth(std::FILE* file)
{
    winsize size{};
    // The ioctl fails when the file is not a terminal, and a terminal can report 0 columns; both
    // cases fall back to 80.
    if (::ioctl(::fileno(file), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

} // namespace cli
