#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace core {

// OkPreview: OK and "Preview Joined Drawing", the join's report when it wrote a drawing to look at.
enum class MessageButtons { Ok, YesNo, OkPreview };
enum class MessageIcon { None, Warning };
enum class MessageAnswer { Ok, Yes, No, Preview };

// What an open-file dialog is asked to show.
struct OpenFilesRequest
{
    QString title;
    QString filterDescription; // e.g. "Visio Files (*.v*)"
    QStringList patterns;      // e.g. {"*.v*"}
    bool allowMultiple = true;
};

// Every message box, input box, file dialog, folder browser and "open folder" of the program goes
// through this seam: the program gives it the Qt implementation, tests a scripted one that records
// what was shown and answers as told, so no test ever blocks on a modal dialog.
class Prompts
{
public:
    virtual ~Prompts() = default;

    // Shows a modal message box; an empty title means the application title.
    virtual MessageAnswer messageBox(const QString& text,
                                     const QString& title,
                                     MessageButtons buttons,
                                     MessageIcon icon) = 0;

    // Asks for one line of text; returns an empty text when the user cancels, like an input box.
    virtual QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) = 0;

    // Shows the open-file dialog; returns the chosen full paths in the dialog's order, empty on cancel.
    virtual QStringList openFiles(QWidget* owner, const OpenFilesRequest& request) = 0;

    // Shows the folder browser with initialFolder preselected; returns the chosen folder, empty on cancel.
    virtual QString browseForFolder(QWidget* owner, const QString& prompt, const QString& initialFolder) = 0;

    // Asks the desktop to show a folder in its file manager; false when it could not.
    virtual bool openFolder(const QString& path) = 0;
};

} // namespace core
