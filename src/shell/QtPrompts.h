/*
 * Implements the Prompts interface with Qt's own dialogs; main() creates one instance and shares
 * it between the settings store and the main window.
 */
#pragma once

#include "shell/Prompts.h"

namespace shell {

// The prompts seam on Qt's own dialogs.
class QtPrompts : public Prompts
{
public:
    MessageAnswer messageBox(const QString& text, const QString& title, MessageButtons buttons, MessageIcon icon) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    QStringList openFiles(QWidget* owner, const OpenFilesRequest& request) override;
    QString browseForFolder(QWidget* owner, const QString& prompt, const QString& initialFolder) override;
    bool openFolder(const QString& path) override;
};

} // namespace shell
