#pragma once

#include <QString>

namespace core {

// Message and prompt texts break their lines with CR LF or a lone CR, as the window system they
// were written for does; Qt's labels and a console break only at LF (Qt draws a CR as a blank).
// The text with each of those breaks as one LF.
inline QString withLineFeeds(const QString& text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines;
}

} // namespace core
