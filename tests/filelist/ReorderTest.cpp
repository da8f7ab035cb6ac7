/*
 * Checks how the file list is reordered and emptied: the Move Up and Move Down buttons
 * ("PushButton5", "PushButton6"), the "PushButton10" button that empties the list, the Delete key,
 * double clicks and mouse drags that exchange entries. The Reorder fixture refills the form's one
 * list view before each case and sends synthetic key and mouse events straight to the view or its
 * viewport, so no real pointer is needed. Each test then compares the list's paths, its selection,
 * the focused widget and the prompts shown. Several tests set the hourglass pointer to check which
 * actions the busy state blocks: the buttons, keys and double clicks are blocked, while drags are
 * not.
 */
#include "filelist/ListView.h"
#include "app/Form1Fixture.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

using core::MousePointer;

namespace {

class Reorder : public Form1Fixture
{
protected:
    // Clears and refills the view each time, so cases in one loop do not see each other's entries.
    // Positions are 1-based, and a selected value of 0 leaves the list with no selection.
    filelist::ListView& list(const QStringList& entries, int selected = 0)
    {
        loadedForm();
        listView().clearItems();
        listView().appendPaths(entries);
        if (selected > 0)
            listView().select(selected);
        return listView();
    }

    static QStringList abcde()
    {
        return {
            QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E")};
    }

    // Turns each character into its own one-letter entry, for example "ACB" becomes {"A", "C",
    // "B"}, so an expected order reads as a short word.
    static QStringList texts(const char* letters)
    {
        QStringList result;
        for (const char* letter = letters; *letter; ++letter)
            result << QString(QLatin1Char(*letter));
        return result;
    }

    static void key(filelist::ListView& view, Qt::Key keyCode, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&view, keyCode, modifiers);
    }

    // Converts a 1-based list position to the 0-based item index; position 1 is item 0. The point
    // is in viewport coordinates, which is what the mouse helper expects.
    static QPoint centreOf(filelist::ListView& view, int position)
    {
        return view.visualItemRect(view.topLevelItem(position - 1)).center();
    }

    // A move event carries no button of its own but reports the held buttons, while press and
    // double-click events name the left button. The events go to the viewport because the view
    // takes its mouse input there.
    static void mouse(filelist::ListView& view, QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, view.viewport()->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &event);
    }

    // A double click at a point of the viewport, with the press and release before it.
    static void doubleClick(filelist::ListView& view, const QPoint& at)
    {
        // Sends press, release, double click and release in that order, the sequence a real double
        // click produces.
        mouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton);
        mouse(view, QEvent::MouseButtonRelease, at, Qt::NoButton);
        mouse(view, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
        mouse(view, QEvent::MouseButtonRelease, at, Qt::NoButton);
    }

    // Presses on one entry, moves over the others in turn and releases on the last.
    static void drag(filelist::ListView& view, const std::vector<int>& positions)
    {
        // Expects at least one position. Only the first position gets a press and only the last
        // gets the release, so every position in between is visited by moves alone.
        mouse(view, QEvent::MouseButtonPress, centreOf(view, positions.front()), Qt::LeftButton);
        for (size_t i = 1; i < positions.size(); ++i)
            mouse(view, QEvent::MouseMove, centreOf(view, positions[i]), Qt::LeftButton);
        mouse(view, QEvent::MouseButtonRelease, centreOf(view, positions.back()), Qt::NoButton);
    }
};

} // namespace

TEST_F(Reorder, MoveUpAndDownRecreateTheEntryBesideItsNewNeighbours)
{
    struct Case
    {
        const char* name;
        int selected;
        bool up;
        const char* result;
        int selectedAfter; // 0: the selection is left alone
    };
    // Worked case: with "C" at position 3 selected, Move Up gives "ACBDE" and the selection
    // follows to position 2. At the top or bottom edge, the order and the selection stay as they
    // were.
    const Case cases[] = {
        {"up from the middle", 3, true, "ACBDE", 2},
        {"down from the middle", 3, false, "ABDCE", 4},
        {"up from the top", 1, true, "ABCDE", 1},
        {"down from the bottom", 5, false, "ABCDE", 5},
        {"down from the second-to-last", 4, false, "ABCED", 5},
        {"nothing selected", 0, true, "ABCDE", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        filelist::ListView& view = list(abcde(), c.selected);
        view.clearFocus();
        c.up ? click("PushButton5") : click("PushButton6");
        EXPECT_EQ(view.paths(), texts(c.result));
        // value_or(0) turns "nothing selected" into 0, to match selectedAfter.
        EXPECT_EQ(view.selected().value_or(0), c.selectedAfter);
        EXPECT_EQ(form().focusWidget(), &view);
    }
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(Reorder, TheMovedEntryIsScrolledIntoView)
{
    QStringList many;
    for (int i = 1; i <= 200; ++i)
        many << QStringLiteral("/drawings/%1.vsd").arg(i);
    filelist::ListView& view = list(many, 2);
    form().show();
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    click("PushButton5");
    EXPECT_EQ(view.positionAt(centreOf(view, 1)), 1);
    EXPECT_TRUE(view.viewport()->rect().contains(centreOf(view, 1)));
}

TEST_F(Reorder, NothingChangesWhileBusyOrOnAnEmptyList)
{
    filelist::ListView& view = list(abcde(), 3);
    form().show();
    // The hourglass pointer stands for the busy state. Every action below must then leave the list
    // and its selection unchanged.
    form().setMousePointer(MousePointer::Hourglass);
    click("PushButton5");
    click("PushButton6");
    click("PushButton10");
    key(view, Qt::Key_Delete);
    doubleClick(view, centreOf(view, 3));
    EXPECT_EQ(view.paths(), abcde());
    EXPECT_EQ(view.selected(), 3);

    form().setMousePointer(MousePointer::Default);
    list({});
    click("PushButton5");
    click("PushButton6");
    click("PushButton10");
    key(view, Qt::Key_Delete);
    doubleClick(view, QPoint(5, 5));
    EXPECT_EQ(view.count(), 0);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(Reorder, DeleteWithAnyShiftStateAndDoubleClickRemoveTheSelectedEntry)
{
    filelist::ListView& view = list(abcde(), 2);
    // Worked trace: "B" is selected and removed, giving ACDE. Then "A" goes, giving CDE. Backspace
    // and X on "E" change nothing.
    key(view, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(view.paths(), texts("ACDE"));
    view.select(1);
    key(view, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(view.paths(), texts("CDE"));
    view.select(3);
    key(view, Qt::Key_Backspace);
    key(view, Qt::Key_X);
    EXPECT_EQ(view.paths(), texts("CDE"));

    form().show();
    // A double click on position 2 removes "D" from CDE, leaving CE.
    doubleClick(view, centreOf(view, 2));
    EXPECT_EQ(view.paths(), texts("CE"));

    click("PushButton10");
    EXPECT_EQ(view.count(), 0);
}

TEST_F(Reorder, DraggingExchangesEntriesOnePlacePerNeighbour)
{
    struct Case
    {
        const char* name;
        std::vector<int> path;
        const char* result;
    };
    // Each move over a neighbour exchanges the dragged entry with that neighbour. Slowly: A over B
    // gives BAC, then A over C gives BCA. Jumping from 1 straight to 3 exchanges A with C in one
    // step, giving CBA.
    const Case cases[] = {
        {"slowly over each neighbour", {1, 2, 3}, "BCA"},
        {"jumping straight to the third", {1, 3}, "CBA"},
        {"down and back", {1, 2, 3, 2, 1}, "ABC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        filelist::ListView& view = list(texts("ABC"));
        form().show();
        drag(view, c.path);
        EXPECT_EQ(view.paths(), texts(c.result));
        // The dragged entry stays selected at the place where it was released.
        EXPECT_EQ(view.selected(), c.path.back());
    }
}

TEST_F(Reorder, DragDoesNotLookAtTheBusyStateButSkipsEqualTextsAndLostItems)
{
    filelist::ListView& view = list({QStringLiteral("/x.vsd"), QStringLiteral("/x.vsd"), QStringLiteral("/y.vsd")});
    form().show();
    form().setMousePointer(MousePointer::Hourglass);
    // The two entries have equal texts, so passing over the second one exchanges nothing. The next
    // drag, from 2 to 3, does exchange /x.vsd with /y.vsd.
    drag(view, {1, 2});
    EXPECT_EQ(view.paths(),
              (QStringList{QStringLiteral("/x.vsd"), QStringLiteral("/x.vsd"), QStringLiteral("/y.vsd")}));
    drag(view, {2, 3});
    EXPECT_EQ(view.paths(),
              (QStringList{QStringLiteral("/x.vsd"), QStringLiteral("/y.vsd"), QStringLiteral("/x.vsd")}));
    EXPECT_EQ(form().mousePointer(), MousePointer::Hourglass); // the hover reset leaves the hourglass alone
    form().setMousePointer(MousePointer::Default);

    // The dragged entry's item is re-created by Move Down, or the list is cleared and refilled:
    // the drag does nothing until the next item click, and nothing fails.
    view.clearItems();
    view.appendPaths(texts("ABC"));
    // The press starts a drag on "A". Move Down then re-creates that item, so the later move and
    // release find no dragged item and leave BAC as it is.
    mouse(view, QEvent::MouseButtonPress, centreOf(view, 1), Qt::LeftButton);
    click("PushButton6");
    ASSERT_EQ(view.paths(), texts("BAC"));
    mouse(view, QEvent::MouseMove, centreOf(view, 3), Qt::LeftButton);
    mouse(view, QEvent::MouseButtonRelease, centreOf(view, 3), Qt::NoButton);
    EXPECT_EQ(view.paths(), texts("BAC"));

    // Clearing and refilling between the press and the move also drops the dragged item, so BA
    // stays unchanged.
    mouse(view, QEvent::MouseButtonPress, centreOf(view, 1), Qt::LeftButton);
    view.clearItems();
    view.appendPaths(texts("BA"));
    mouse(view, QEvent::MouseMove, centreOf(view, 2), Qt::LeftButton);
    mouse(view, QEvent::MouseButtonRelease, centreOf(view, 2), Qt::NoButton);
    EXPECT_EQ(view.paths(), texts("BA"));

    // Without a press, moves exchange nothing.
    mouse(view, QEvent::MouseMove, centreOf(view, 2), Qt::NoButton);
    EXPECT_EQ(view.paths(), texts("BA"));
}

TEST_F(Reorder, DragShowsTheDragCursorUntilTheRelease)
{
    // Builds a 32-pixel icon and stores it as drag.ico among the program files. The ASSERT stops
    // the test early if this Qt build cannot write the ICO format.
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QByteArray icon;
    QBuffer buffer(&icon);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "ICO"));
    writeProgramFile(QStringLiteral("drag.ico"), icon);

    filelist::ListView& view = list(texts("AB"));
    form().show();
    mouse(view, QEvent::MouseButtonPress, centreOf(view, 1), Qt::LeftButton);
    // While the button is held, the viewport shows a bitmap cursor made from the file. After the
    // release it goes back to the arrow.
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::BitmapCursor);
    mouse(view, QEvent::MouseButtonRelease, centreOf(view, 1), Qt::NoButton);
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(Reorder, AMissingOrBrokenDragCursorStillStartsTheDrag)
{
    // Writes a drag.ico that is not an image. The drag must still exchange the entries without
    // showing any prompt.
    writeProgramFile(QStringLiteral("drag.ico"), "not an icon");
    filelist::ListView& view = list(texts("AB"));
    form().show();
    drag(view, {1, 2});
    EXPECT_EQ(view.paths(), texts("BA"));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(Reorder, DraggingNearTheBottomEdgeScrollsTheList)
{
    QStringList many;
    for (int i = 1; i <= 200; ++i)
        many << QStringLiteral("/drawings/%1.vsd").arg(i);
    filelist::ListView& view = list(many);
    form().show();
    // The last fully visible row touches the bottom edge.
    const int bottomRow = view.positionAt(QPoint(5, view.viewport()->height() - 2));
    ASSERT_GT(bottomRow, 2);
    const int before = view.verticalScrollBar()->value();
    mouse(view, QEvent::MouseButtonPress, centreOf(view, bottomRow - 1), Qt::LeftButton);
    mouse(view, QEvent::MouseMove, QPoint(5, view.viewport()->height() - 2), Qt::LeftButton);
    mouse(view, QEvent::MouseButtonRelease, QPoint(5, view.viewport()->height() - 2), Qt::NoButton);
    EXPECT_GT(view.verticalScrollBar()->value(), before);
    // Entry k starts as /drawings/k.vsd. After the exchange, position bottomRow holds the entry
    // that was pressed at bottomRow - 1, even though the list has scrolled.
    EXPECT_EQ(view.text(bottomRow), QStringLiteral("/drawings/%1.vsd").arg(bottomRow - 1));
}
