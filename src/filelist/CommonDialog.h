#pragma once

#include <QObject>
#include <QString>

#include <stdexcept>

class QWidget;

namespace core {
class Prompts;
}

namespace filelist {

// A failure of the open-file dialog, with the dialog's error number.
class CommonDialogError : public std::runtime_error
{
public:
    CommonDialogError(int number, const char* description);
    int number() const { return m_number; }

private:
    int m_number;
};

// The main window's open-file dialog component: set its properties, call ShowOpen, read FileName.
// The dialog itself is the prompts seam's file dialog.
class CommonDialog : public QObject
{
    Q_OBJECT
public:
    // The selected names do not fit into MaxFileSize characters.
    static constexpr int BufferTooSmall = 20476;
    static constexpr int AllowMultiSelect = 512; // the Flags bit that lets the user pick several files

    CommonDialog(core::Prompts& prompts, QWidget* owner);

    // After ShowOpen: empty when cancelled; the full path when one file was chosen; for several,
    // the folder (without a trailing separator unless it is the root), then each name, every part
    // separated from the next by one NUL character.
    QString FileName;
    int Flags = 0;
    QString DialogTitle;
    // "description|pattern" pairs separated by "|", e.g. "Visio Files (*.v*)|*.v*".
    QString Filter;
    int MaxFileSize = 30000;

    // Shows the dialog modally and sets FileName. Throws CommonDialogError(BufferTooSmall) when the
    // result and its closing NUL would not fit into MaxFileSize characters; FileName is then empty.
    void ShowOpen();

private:
    core::Prompts& m_prompts;
    QWidget* m_owner;
};

} // namespace filelist
