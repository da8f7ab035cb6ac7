#pragma once

namespace core {
class PointerHost;
class Prompts;
} // namespace core

namespace filelist {

class ListView;

enum class MoveDirection { Up, Down };

// Move Up / Move Down: re-creates the selected entry one place up or down, selects it, scrolls it
// into view and gives the list the focus. With nothing selected, or at the end it would move past,
// the list only gets the focus. Does nothing while the window is busy or the list is empty.
// Failures are reported in the error box with the command's location text.
void MoveSelected(ListView& list, MoveDirection direction, const core::PointerHost& pointer, core::Prompts& prompts);

// Clear List: removes every entry unless the window is busy.
void ClearList(ListView& list, const core::PointerHost& pointer, core::Prompts& prompts);

// Double-click and the Delete key: removes the selected entry unless the window is busy.
void RemoveSelected(ListView& list, const core::PointerHost& pointer);

// Whether the window shows the hourglass: a folder walk or a join is running.
bool isBusy(const core::PointerHost& pointer);

} // namespace filelist
