#pragma once

#include <QString>

class QWidget;

namespace core {
class Prompts;
}

namespace filelist {

// Shows the platform's folder browser (folders only) with initialFolder preselected. Returns the
// chosen folder without a trailing separator, the root with one; empty when the user cancels.
QString BrowseForFolder(core::Prompts& prompts, QWidget* owner, const QString& prompt, const QString& initialFolder);

} // namespace filelist
