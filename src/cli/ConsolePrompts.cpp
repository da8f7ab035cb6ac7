#include "cli/ConsolePrompts.h"

#include "shell/ErrorBox.h"

#include <QTextStream>

namespace cli {

ConsolePrompts::ConsolePrompts(QTextStream& out, QTextStream& err)
    : m_out(out)
    , m_err(err)
{
}

QString consoleText(const QString& text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines;
}

shell::MessageAnswer
ConsolePrompts::messageBox(const QString& text, const QString& title, shell::MessageButtons buttons, shell::MessageIcon)
{
    if (buttons == shell::MessageButtons::YesNo) {
        m_err << consoleText(text) << "\n"
              << "Yes (ossiline-join does not wait for answers)" << Qt::endl;
        return shell::MessageAnswer::Yes;
    }
    if (title == QLatin1String(shell::ErrorBoxTitle)) {
        m_err << title << ": " << consoleText(text) << Qt::endl;
        return shell::MessageAnswer::Ok;
    }
    m_out << consoleText(text) << Qt::endl;
    return shell::MessageAnswer::Ok;
}

QString ConsolePrompts::inputBox(const QString&, const QString&, const QString&)
{
    return {};
}

QStringList ConsolePrompts::openFiles(QWidget*, const shell::OpenFilesRequest&)
{
    return {};
}

QString ConsolePrompts::browseForFolder(QWidget*, const QString&, const QString&)
{
    return {};
}

bool ConsolePrompts::openFolder(const QString&)
{
    return false;
}

} // namespace cli
