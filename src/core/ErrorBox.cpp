/*
 * Builds the text of the program's error box and shows it through the Prompts seam, so that a
 * test's scripted prompts receive the same message a user would see.
 */
#include "core/ErrorBox.h"

#include "core/Prompts.h"
#include "core/SupportAddress.h"

namespace core {

QString errorBoxMessage(const QString& description, const QString& location, int line)
{
    return description + QStringLiteral("\r\n") + location + QStringLiteral("at line ") + QString::number(line)
        + QStringLiteral("\r\r") + QStringLiteral("Please email screenshot of this message to ")
        + QString::fromLatin1(SupportAddress);
}

void showErrorBox(Prompts& prompts, const QString& description, const QString& location, int line)
{
    prompts.messageBox(errorBoxMessage(description, location, line),
                       QString::fromLatin1(ErrorBoxTitle),
                       MessageButtons::Ok,
                       MessageIcon::Warning);
}

} // namespace core
