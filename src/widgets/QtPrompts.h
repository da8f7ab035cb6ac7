/*
 * Connects core code's dialog requests to Qt's own dialogs; the class has no state.
 */
#pragma once

#include "core/Prompts.h"

namespace widgets {

// The prompts seam on Qt's own dialogs.
class QtPrompts : public core::Prompts
{
public:
    core::MessageAnswer messageBox(const QString& text, const QString& title, core::MessageButtons buttons, core::MessageIcon icon) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    // Returns the chosen files with native separators, or an empty list when cancelled.
    QStringList openFiles(QWidget* owner, const core::OpenFilesRequest& request) override;
    QString browseForFolder(QWidget* owner, const QString& prompt, const QString& initialFolder) override;
    bool openFolder(const QString& path) override;
};

} // namespace widgets
