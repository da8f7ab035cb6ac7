/*
 * Runs the "Add Visio File(s)" command under a Trap, so each numbered statement that throws is
 * reported and the command goes on with the next one. It sets up the CommonDialog, shows it, and
 * then splits its NUL-separated FileName. A single part is appended as the dialog gave it. With
 * several parts, the first is the folder and each later part is joined to it and normalised before
 * it is appended.
 */
#include "filelist/AddFiles.h"

#include "filelist/CommonDialog.h"
#include "filelist/ListView.h"
#include "files/Paths.h"
#include "core/Prompts.h"
#include "core/Trap.h"

namespace filelist {

void AddVisioFiles(CommonDialog& dialog, ListView& list, core::Prompts& prompts)
{
    core::Trap trap(prompts, QStringLiteral("in Varnetta2021/08/31.Form1.PushButton1_Click "));
    trap(100, [&] { dialog.FileName.clear(); });
    trap(102, [&] { dialog.Flags = 2621953; }); // read-only box checked, multiple selection, explorer, long names
    trap(104, [&] { dialog.DialogTitle = QStringLiteral("Add File(s) - Hold Ctrl to select multiple files"); });
    trap(106, [&] { dialog.Filter = QStringLiteral("Visio Files (*.v*)|*.v*"); });

    // Only the too-small-buffer error is caught here. Any other CommonDialogError is rethrown to
    // the trap, which reports it and goes on to the checks below.
    bool tooManyFiles = false;
    trap(108, [&] {
        try {
            dialog.ShowOpen();
        } catch (const CommonDialogError& error) {
            if (error.number() != CommonDialog::BufferTooSmall)
                throw;
            tooManyFiles = true;
        }
    });
    if (tooManyFiles) {
        prompts.messageBox(
            QStringLiteral("You've selected too many files to add.\r\rPlease try adding via the \"Add All\" button."),
            QString(),
            core::MessageButtons::Ok,
            core::MessageIcon::None);
        return;
    }

    // A test that throws counts as true, so a failure here also ends the command without adding
    // anything.
    if (trap.condition(110, [&] { return dialog.FileName.isEmpty(); }))
        return;
    QStringList parts;
    trap(112, [&] { parts = dialog.FileName.split(QChar(u'\0')); });
    // One part means the dialog returned a single full path, so it is appended without
    // NormalizePath.
    if (trap.condition(114, [&] { return parts.size() == 1; })) {
        QString path;
        trap(116, [&] { path = parts.value(0); });
        trap(118, [&] { list.append(path); });
        return;
    }
    // If this test throws, it counts as true and the loop still runs over whatever parts exist.
    if (!trap.condition(120, [&] { return parts.size() > 1; }))
        return;
    // Index 0 holds the folder. For example, parts "/d", "a/x.vsd" and "y.vsd" yield "/d" +
    // Separator() + "a/x.vsd" and then "/d" + Separator() + "y.vsd".
    for (qsizetype index = 1; index < parts.size(); ++index) {
        QString path;
        trap(128, [&] { path = parts.at(0) + files::Separator() + parts.at(index); });
        trap(130, [&] { path = files::NormalizePath(path); });
        trap(132, [&] { list.append(path); });
    }
}

} // namespace filelist
