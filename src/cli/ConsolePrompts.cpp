#include "cli/ConsolePrompts.h"

#include "core/ErrorBox.h"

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

core::MessageAnswer
ConsolePrompts::messageBox(const QString& text, const QString& title, core::MessageButtons buttons, core::MessageIcon icon)
{
    if (buttons == core::MessageButtons::YesNo) {
        m_err << consoleText(text) << "\n"
              << "Yes (ossiline-join does not wait for answers)" << Qt::endl;
        return core::MessageAnswer::Yes;
    }
    if (icon == core::MessageIcon::Warning && title.isEmpty()) {
        m_err << "ossiline-join: " << consoleText(text) << Qt::endl;
        return core::MessageAnswer::Ok;
    }
    if (title == QLatin1String(core::ErrorBoxTitle)) {
        m_err << title << ": " << consoleText(text) << Qt::endl;
        return core::MessageAnswer::Ok;
    }
    m_out << consoleText(text) << Qt::endl;
    return core::MessageAnswer::Ok;
}

QString ConsolePrompts::inputBox(const QString&, const QString&, const QString&)
{
    return {};
}

QStringList ConsolePrompts::openFiles(QWidget*, const core::OpenFilesRequest&)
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
