#pragma once

#include <QString>

class QWidget;

namespace core {
class PointerHost;
class SettingsStore;
} // namespace core

namespace files {
struct WalkEnvironment;
}

namespace filelist {

class ListView;

inline constexpr const char* ExtensionKey = "Extension";
inline constexpr const char* ExtensionDefault = "vsd";
inline constexpr const char* LastFolderKey = "LastFolder";

// What "Add All Visio Files In Folder" needs besides the list.
struct FolderCommandEnvironment
{
    core::SettingsStore& settings;
    core::PointerHost& pointer; // shows the hourglass while the folder is walked
    QWidget* owner; // owner of the folder browser
    const files::WalkEnvironment& walk; // its prompts serve the command's own questions too
};

// "Add All Visio Files In Folder": asks for an extension (remembered as "Extension") and a folder
// (remembered as "LastFolder"), walks the folder breadth-first and appends every file with that
// extension, folder by folder, skipping names that begin with "~" and hidden files that are not
// read-only. Failures are reported in the error box and the command goes on; the pointer is reset
// at the end in any case.
void AddAllVisioFilesInFolder(ListView& list, const FolderCommandEnvironment& environment);

// Appends the files of folder and of every folder below it that the walk accepts, each dropped or
// chosen folder's tree in walk order, names in listing order.
void AppendFilesOfTree(ListView& list, const QString& folder, const QString& pattern, const files::WalkEnvironment& walk);

} // namespace filelist
