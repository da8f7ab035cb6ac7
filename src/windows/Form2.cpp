/*
 * A tip window deleted on close, plus a helper that shows it and reuses the same one while it
 * lives.
 */
#include "windows/Form2.h"

namespace windows {

Form2::Form2(shell::Prompts&, const QString&)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

Form2* showTipWindow(QPointer<Form2>& slot, shell::Prompts& prompts, const QString& applicationPath)
{
    // QPointer becomes null once the window is deleted on close, so a new one is made.
    if (!slot)
        slot = new Form2(prompts, applicationPath);
    slot->show();
    slot->raise();
    slot->activateWindow();
    return slot;
}

} // namespace windows
