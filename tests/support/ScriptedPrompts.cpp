/*
 * Each prompt method first appends a ShownPrompt to shown, then pops the front of its own answer
 * queue, or returns a fallback when that queue is empty. messages and errorBoxes filter shown
 * afterwards. Tests fill the queues before the code under test runs, in the order its prompts will
 * appear.
 */
#include "support/ScriptedPrompts.h"

#include "core/ErrorBox.h"

namespace testsupport {
namespace {

    // Pops and returns the front answer, so queued answers are used in order; an empty queue
    // returns fallback and stays empty.
    template<typename T>
    T takeOr(std::deque<T>& queue, T fallback)
    {
        if (queue.empty())
            return fallback;
        T front = queue.front();
        queue.pop_front();
        return front;
    }

} // namespace

core::MessageAnswer ScriptedPrompts::messageBox(const QString& text,
                                                 const QString& title,
                                                 core::MessageButtons buttons,
                                                 core::MessageIcon icon)
{
    // The prompt is recorded before answering, so shown lists the box even when no answer was
    // queued.
    shown.push_back({ShownPrompt::Kind::MessageBox, text, title, buttons, icon, {}, {}});
    const auto fallback = buttons == core::MessageButtons::YesNo ? core::MessageAnswer::No : core::MessageAnswer::Ok;
    return takeOr(messageAnswers, fallback);
}

QString ScriptedPrompts::inputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    shown.push_back({ShownPrompt::Kind::InputBox, prompt, title, {}, {}, defaultText, {}});
    return takeOr(inputAnswers, QString());
}

QStringList ScriptedPrompts::openFiles(QWidget*, const core::OpenFilesRequest& request)
{
    // Open-files dialogs store the dialog title in text and the filter description in title.
    shown.push_back({ShownPrompt::Kind::OpenFiles, request.title, request.filterDescription, {}, {}, {}, request.patterns});
    return takeOr(openFilesAnswers, QStringList());
}

QString ScriptedPrompts::browseForFolder(QWidget*, const QString& prompt, const QString& initialFolder)
{
    shown.push_back({ShownPrompt::Kind::BrowseForFolder, prompt, {}, {}, {}, initialFolder, {}});
    return takeOr(folderAnswers, QString());
}

bool ScriptedPrompts::openFolder(const QString& path)
{
    shown.push_back({ShownPrompt::Kind::OpenFolder, path, {}, {}, {}, {}, {}});
    // Opening a folder always reports success and takes no answer from any queue.
    return true;
}

QStringList ScriptedPrompts::messages() const
{
    QStringList texts;
    for (const auto& prompt : shown) {
        if (prompt.kind == ShownPrompt::Kind::MessageBox)
            texts << prompt.text;
    }
    return texts;
}

std::vector<ShownPrompt> ScriptedPrompts::errorBoxes() const
{
    std::vector<ShownPrompt> boxes;
    for (const auto& prompt : shown) {
        // Only message boxes count, and only when their title equals core::ErrorBoxTitle exactly.
        if (prompt.kind == ShownPrompt::Kind::MessageBox && prompt.title == QLatin1String(core::ErrorBoxTitle))
            boxes.push_back(prompt);
    }
    return boxes;
}

} // namespace testsupport
