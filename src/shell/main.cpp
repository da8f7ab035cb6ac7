/*
 * Builds the program's long-lived services on the stack: prompts, settings, drawing engine and
 * join lock. It hands them to the main window, runs the window's load sequence, shows it and then
 * runs Qt's event loop until the program ends.
 */
#include "join/JoinLock.h"
#include "shell/DesktopFolder.h"
#include "shell/Form1.h"
#include "shell/QtPrompts.h"
#include "shell/SettingsStore.h"
#include "vsdx/Engine.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    shell::QtPrompts prompts;
    // The settings store reports its messages as warning boxes with an OK button. prompts is
    // captured by reference; because it is declared earlier, it is destroyed after settings.
    shell::SettingsStore settings([&prompts](const QString& message) {
        prompts.messageBox(message, QString(), shell::MessageButtons::Ok, shell::MessageIcon::Warning);
    });
    vsdx::Engine engine;
    join::UserJoinLock joinLock;
    shell::Form1 form({prompts,
                       settings,
                       QCoreApplication::applicationDirPath(),
                       [] { return shell::DesktopFolder(); },
                       engine,
                       joinLock});
    // The load sequence runs before show(), so the window appears with its stored settings already
    // applied.
    form.Form_Load();
    form.show();
    return QApplication::exec();
}
