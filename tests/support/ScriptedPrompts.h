#pragma once

#include "core/Prompts.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

namespace testsupport {

// One prompt as the program showed it.
struct ShownPrompt
{
    enum class Kind { MessageBox, InputBox, OpenFiles, BrowseForFolder, OpenFolder };
    Kind kind;
    QString text;    // message, input prompt, dialog title, browser prompt, or folder to open
    QString title;   // message or input box title (empty = the application title)
    core::MessageButtons buttons = core::MessageButtons::Ok;
    core::MessageIcon icon = core::MessageIcon::None;
    QString initial; // input default, browser's initial folder
    QStringList patterns;
};

// Records every prompt and answers from queues set up by the test. An empty queue answers as a
// cancel would (Ok/No for message boxes, empty text and lists otherwise).
class ScriptedPrompts : public core::Prompts
{
public:
    core::MessageAnswer messageBox(const QString& text,
                                    const QString& title,
                                    core::MessageButtons buttons,
                                    core::MessageIcon icon) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    QStringList openFiles(QWidget* owner, const core::OpenFilesRequest& request) override;
    QString browseForFolder(QWidget* owner, const QString& prompt, const QString& initialFolder) override;
    bool openFolder(const QString& path) override;

    std::deque<core::MessageAnswer> messageAnswers;
    std::deque<QString> inputAnswers;
    std::deque<QStringList> openFilesAnswers;
    std::deque<QString> folderAnswers;

    std::vector<ShownPrompt> shown;

    // The texts of the message boxes shown so far, in order.
    QStringList messages() const;
    // The message boxes titled "Application Error".
    std::vector<ShownPrompt> errorBoxes() const;
};

} // namespace testsupport
