#pragma once

#include "join/JoinRun.h"

#include <QString>

#include <cstdio>

class QTextStream;

namespace cli {

// How progress shows: a line per file, or (on a terminal) one line rewritten in place.
enum class ProgressStyle { LinePerFile, InPlace };

// The join's progress on a console stream: "[ 25%] Processing: a.vsdx".
class ConsoleProgress : public join::JoinProgress
{
public:
    // width: the terminal's columns, for ProgressStyle::InPlace (a longer line would wrap, and the
    // carriage return would then rewrite only its last row).
    ConsoleProgress(QTextStream& stream, ProgressStyle style, int width = 80);

    void showProgress(double percent, const QString& text) override;
    // Clears the in-place line; the report follows on a clean line.
    void resetProgress() override;
    void processEvents() override { }

    // Clears the in-place line so that a message written meanwhile starts on a clean line; the next
    // progress starts the line again. Does nothing for a line per file.
    void clearLine();

private:
    QTextStream& m_stream;
    ProgressStyle m_style;
    int m_width;
    qsizetype m_shownLength = 0; // what the in-place line holds now
};

// Whether file is a terminal, and its width in columns (80 when it cannot be told).
bool isTerminal(std::FILE* file);
int terminalWidth(std::FILE* file);

} // namespace cli
