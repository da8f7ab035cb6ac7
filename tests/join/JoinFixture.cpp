/*
 * Pulls each scripted error box's second line.
 */
#include "JoinFixture.h"

std::vector<std::string> JoinFixture::errorLocations() const
{
    std::vector<std::string> locations;
    // Keeps the text between the first CRLF and the next carriage return; a one-line box yields an
    // empty string.
    for (const auto& box : prompts.errorBoxes())
        locations.push_back(
            box.text.section(QStringLiteral("\r\n"), 1, 1).section(QLatin1Char('\r'), 0, 0).toStdString());
    return locations;
}
