#pragma once

namespace core {
class Prompts;
}

namespace filelist {

class CommonDialog;
class ListView;

// "Add Visio File(s)": shows the open-file dialog and appends the chosen files to the end of the
// list in the dialog's order; several files pass through NormalizePath, a single one is appended as
// the dialog gave it. A selection too long for the dialog's buffer adds nothing and says so. Other
// failures are reported in the error box and the command goes on.
void AddVisioFiles(CommonDialog& dialog, ListView& list, core::Prompts& prompts);

} // namespace filelist
