#pragma once

#include "core/Prompts.h"

#include <functional>

class QTextStream;

namespace cli {

// The prompts seam on a console: error boxes go to the error stream with the text the window would
// show, other messages to the output stream. Nothing waits for an answer: a Yes/No question is printed
// on the error stream and answered Yes, dialogs give what a cancel gives.
class ConsolePrompts : public core::Prompts
{
public:
    ConsolePrompts(QTextStream& out, QTextStream& err);

    core::MessageAnswer messageBox(const QString& text,
                                    const QString& title,
                                    core::MessageButtons buttons,
                                    core::MessageIcon icon) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    QStringList openFiles(QWidget* owner, const core::OpenFilesRequest& request) override;
    QString browseForFolder(QWidget* owner, const QString& prompt, const QString& initialFolder) override;
    bool openFolder(const QString& path) override;

    // Called before a message is written, so that a progress line updated in place can make way.
    void setBeforeWriting(std::function<void()> beforeWriting) { m_beforeWriting = std::move(beforeWriting); }

private:
    void makeWay();

    QTextStream& m_out;
    QTextStream& m_err;
    std::function<void()> m_beforeWriting;
};

} // namespace cli
