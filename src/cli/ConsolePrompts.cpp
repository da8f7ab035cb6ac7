/*
 * Implements the prompts interface for a console. Every message box first lets the progress line
 * make way, then writes the text, with its line breaks made line feeds, to one of the two streams,
 * chosen in order by buttons, icon and title. The dialogs return empty or false, as a cancel
 * would.
 */
#include "cli/ConsolePrompts.h"

#include "core/ErrorBox.h"
#include "core/LineBreaks.h"

#include <QTextStream>

namespace cli {

ConsolePrompts::ConsolePrompts(QTextStream& out, QTextStream& err)
    : m_out(out)
    , m_err(err)
{
}

void ConsolePrompts::makeWay()
{
    if (m_beforeWriting)
        m_beforeWriting();
}

core::MessageAnswer
ConsolePrompts::messageBox(const QString& text, const QString& title, core::MessageButtons buttons, core::MessageIcon icon)
{
    makeWay();
    // A question is printed and answered Yes, so a run never waits on input. This check comes
    // first, so a Yes/No warning is also answered.
    if (buttons == core::MessageButtons::YesNo) {
        m_err << core::withLineFeeds(text) << "\n"
              << "Yes (ossiline-join does not wait for answers)" << Qt::endl;
        return core::MessageAnswer::Yes;
    }
    // An untitled warning, such as one from the settings store, gets the program's name as prefix.
    // An error box keeps its title, and anything else goes to m_out, which with --json is the
    // error stream as well.
    if (icon == core::MessageIcon::Warning && title.isEmpty()) {
        m_err << "ossiline-join: " << core::withLineFeeds(text) << Qt::endl;
        return core::MessageAnswer::Ok;
    }
    if (title == QLatin1String(core::ErrorBoxTitle)) {
        m_err << title << ": " << core::withLineFeeds(text) << Qt::endl;
        return core::MessageAnswer::Ok;
    }
    m_out << core::withLineFeeds(text) << Qt::endl;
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
