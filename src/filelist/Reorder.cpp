/*
 * Carries out the list commands that move, clear and remove entries of a ListView, each refusing
 * to act while the pointer shows the hourglass. The trapped commands number their steps so that a
 * failure names the statement that raised it.
 */
#include "filelist/Reorder.h"

#include "filelist/ListView.h"
#include "core/MousePointer.h"
#include "core/Trap.h"

namespace filelist {

bool isBusy(const core::PointerHost& pointer)
{
    return pointer.mousePointer() == core::MousePointer::Hourglass;
}

void MoveSelected(ListView& list, MoveDirection direction, const core::PointerHost& pointer, core::Prompts& prompts)
{
    const bool up = direction == MoveDirection::Up;
    core::Trap trap(prompts,
                     up ? QStringLiteral("in Varnetta2021/08/31.Form1.PushButton5_Click ")
                        : QStringLiteral("in Varnetta2021/08/31.Form1.PushButton6_Click "));
    if (trap.condition(100, [&] { return isBusy(pointer); }))
        return;
    if (trap.condition(102, [&] { return list.count() == 0; }))
        return;
    int i = 0;
    // An empty selection becomes 0, which the i > 0 test below rejects.
    trap(104, [&] { i = list.selected().value_or(0); });
    const bool canMove = trap.condition(106, [&] { return i > 0 && (up ? i > 1 : i < list.count()); });
    if (canMove) {
        // The entry is re-created between its new neighbours; its old item is removed.
        const int newPosition = up ? i - 1 : i + 1;
        // Moving up from 3, the copy goes in at 2 and the original, pushed to 4, is removed there;
        // moving down from 3, the copy goes in at 5 and the original at 3 is removed, leaving the
        // copy at 4.
        trap(108, [&] { list.insert(up ? i - 1 : i + 2, list.text(i)); });
        trap(110, [&] { list.remove(up ? i + 1 : i); });
        trap(112, [&] { list.select(newPosition); });
        trap(114, [&] { list.makeVisible(newPosition); });
        trap(116, [&] { list.setFocus(); });
    } else {
        trap(118, [&] { list.setFocus(); });
    }
}

void ClearList(ListView& list, const core::PointerHost& pointer, core::Prompts& prompts)
{
    core::Trap trap(prompts, QStringLiteral("in Varnetta2021/08/31.Form1.PushButton10_Click "));
    trap(100, [&] {
        if (!isBusy(pointer))
            list.clearItems();
    });
}

void RemoveSelected(ListView& list, const core::PointerHost& pointer)
{
    if (isBusy(pointer) || list.count() == 0)
        return;
    if (const auto selected = list.selected())
        list.remove(*selected);
}

} // namespace filelist
