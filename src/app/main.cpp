/*
 * Builds the window application's services: prompts shown as Qt dialogs, a settings store that
 * reports its problems in warning boxes, the engine, the join lock and a factory for further
 * engines. It passes them to Form1, runs Form_Load before the window is shown, and then hands
 * control to the Qt event loop until the window closes.
 */
#include "join/JoinLock.h"
#include "core/ApplicationPath.h"
#include "core/DesktopFolder.h"
#include "app/Form1.h"
#include "widgets/QtPrompts.h"
#include "core/SettingsStore.h"
#include "vsdx/model/Engine.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    widgets::QtPrompts prompts;
    core::SettingsStore settings([&prompts](const QString& message) {
        prompts.messageBox(message, QString(), core::MessageButtons::Ok, core::MessageIcon::Warning);
    });
    vsdx::Engine engine;
    join::UserJoinLock joinLock;
    app::Form1 form({prompts,
                       settings,
                       core::applicationPath(QCoreApplication::applicationDirPath()),
                       [] { return core::DesktopFolder(); },
                       engine,
                       joinLock,
                       [] { return std::make_unique<vsdx::Engine>(); }});
    form.Form_Load();
    form.show();
    return QApplication::exec();
}
